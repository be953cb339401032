// BSTR allocation: one malloc block holding the 4-byte byte count, the characters and a NUL.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "qovcom/oleauto.h"

namespace {

constexpr size_t kPrefixBytes = sizeof(uint32_t);
// Largest byte count that still fits the 32-bit prefix with room for the rounding and the NUL.
constexpr size_t kMaxBytes = std::numeric_limits<uint32_t>::max() - 8;

uint32_t* PrefixOf(BSTR bstr) { return reinterpret_cast<uint32_t*>(bstr) - 1; }

// Allocates room for byteCount bytes plus a whole NUL code unit, even for odd counts, so that a
// reader scanning for the terminator stays inside the block. Copies from source when given,
// zero-fills otherwise.
BSTR AllocateBytes(const void* source, size_t byteCount) {
  if (byteCount > kMaxBytes) return nullptr;
  const size_t evenBytes = (byteCount + 1) & ~size_t{1};
  const size_t total = kPrefixBytes + evenBytes + sizeof(OLECHAR);
  auto* block = static_cast<unsigned char*>(std::malloc(total));
  if (!block) return nullptr;
  const auto stored = static_cast<uint32_t>(byteCount);
  std::memcpy(block, &stored, sizeof stored);
  unsigned char* text = block + kPrefixBytes;
  if (source) {
    std::memcpy(text, source, byteCount);
  } else {
    std::memset(text, 0, byteCount);
  }
  std::memset(text + byteCount, 0, total - kPrefixBytes - byteCount);
  return reinterpret_cast<BSTR>(text);
}

size_t StringLength(const OLECHAR* psz) {
  size_t n = 0;
  while (psz[n] != 0) ++n;
  return n;
}

OLECHAR FoldAscii(OLECHAR c) { return (c >= u'A' && c <= u'Z') ? OLECHAR(c - u'A' + u'a') : c; }

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return AllocateBytes(psz, StringLength(psz) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT len) {
  return AllocateBytes(strIn, size_t{len} * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return AllocateBytes(psz, len); }

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (!pbstr) return FALSE;
  BSTR replacement = nullptr;
  if (psz) {
    replacement = SysAllocString(psz);
    if (!replacement) return FALSE;
  }
  // The old string is freed only after the copy: psz may point into it.
  SysFreeString(*pbstr);
  *pbstr = replacement;
  return TRUE;
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  BSTR replacement = SysAllocStringLen(psz, len);
  if (!replacement) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = replacement;
  return TRUE;
}

UINT SysStringLen(BSTR bstr) { return bstr ? *PrefixOf(bstr) / sizeof(OLECHAR) : 0; }

UINT SysStringByteLen(BSTR bstr) { return bstr ? *PrefixOf(bstr) : 0; }

void SysFreeString(BSTR bstr) {
  if (bstr) std::free(PrefixOf(bstr));
}

HRESULT VarBstrCmp(BSTR left, BSTR right, LCID /*lcid*/, ULONG flags) {
  const UINT leftLen = SysStringLen(left);
  const UINT rightLen = SysStringLen(right);
  const bool ignoreCase = (flags & NORM_IGNORECASE) != 0;
  const UINT common = leftLen < rightLen ? leftLen : rightLen;
  for (UINT i = 0; i < common; ++i) {
    OLECHAR a = left[i];
    OLECHAR b = right[i];
    if (ignoreCase) {
      a = FoldAscii(a);
      b = FoldAscii(b);
    }
    if (a != b) return a < b ? VARCMP_LT : VARCMP_GT;
  }
  if (leftLen == rightLen) return VARCMP_EQ;
  return leftLen < rightLen ? VARCMP_LT : VARCMP_GT;
}
