// GUID with the published field layout, and the identifier aliases.
#pragma once

#include <cstring>

#include "wintypes.h"

// The fields pack without padding (4 + 2 + 2 + 8 = 16 bytes), which the bytewise comparison below
// relies on; a gap would let equal identifiers compare unequal.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
// IID and CLSID are aliases of GUID, so this also compares an interface identifier with a class
// identifier without a compile error.
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
