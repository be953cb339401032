// The extra parameters of WMVFile: settings reached by name, their values carried in VARIANTs.
//
// Two tables hold every key. Stored keys name a field of the picture or encoding settings, with
// its type (int32, VARIANT_BOOL or double), whether a client may set it, and which converter
// setting it reaches when it changes. Computed keys are read-only views worked out at each get,
// most of them over the codec catalogue. Keys match case-sensitively, code unit by code unit.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "qovcom/oleauto.h"
#include "wmvfile_state.h"

namespace qovwmv {

class CodecCatalog;

// The settings the stored keys name.
struct ExtraParamFields {
  PictureSettings& picture;
  EncodingSettings& encoding;
};

// The converter setting a stored key reaches when it is set.
enum class PictureEffect {
  kNone,               // stored only
  kArrayColorSpace,    // the array side's colour space, strides and frame arrays
  kFileAspect,         // the file side's aspect terms
  kArrayAspect,        // the array side's aspect terms
  kBorderGray,         // the border's grey level, corrected to 0..255
  kCropScale,          // the crop percentage of aspect fitting
  kDeinterlace,        // deinterlacing on or off
  kDeinterlaceMethod,  // the deinterlace method
};

enum class ParamAccess { kGetOnly, kGetSet };

struct StoredParam {
  using Int32Field = int32_t& (*)(ExtraParamFields&);
  using BoolField = VARIANT_BOOL& (*)(ExtraParamFields&);
  using DoubleField = double& (*)(ExtraParamFields&);

  std::u16string_view name;
  ParamAccess access;
  std::variant<Int32Field, BoolField, DoubleField> field;
  PictureEffect effect = PictureEffect::kNone;
};

// What the computed keys read.
struct CatalogView {
  const CodecCatalog* catalog;  // null counts as an empty catalogue
  const EncodingSettings& encoding;
  HRESULT& lastResult;  // takes the result of each GUID-to-text conversion
};

struct ComputedParam {
  std::u16string_view name;
  // Writes the key's type and value into `out` without clearing what it held.
  void (*read)(const CatalogView& view, VARIANT* out);
};

// The key a table holds under `name`, or null; a null name matches nothing.
template <class Param, size_t count>
const Param* FindParam(const std::array<Param, count>& table, BSTR name) {
  if (!name) return nullptr;
  const std::u16string_view wanted(name, SysStringLen(name));
  const auto found = std::find_if(table.begin(), table.end(), [&](const Param& param) { return param.name == wanted; });
  return found == table.end() ? nullptr : &*found;
}

// The key of each table named `name`, or null.
const StoredParam* FindStoredParam(BSTR name);
const ComputedParam* FindComputedParam(BSTR name);

// The value of `param` from `value`, converted to the key's type and stored; false, nothing
// stored, when the value cannot be copied or converted. Booleans are stored as VARIANT_TRUE
// for any value that converts to true.
bool StoreParamValue(const StoredParam& param, ExtraParamFields& fields, const VARIANT& value);
// Writes the key's type and value into `out` without clearing what it held.
void ReadParamValue(const StoredParam& param, ExtraParamFields& fields, VARIANT* out);

// The typed writes into a VARIANT that the readers share; none clears what `out` held.
void PutInt32(VARIANT* out, int32_t value);
void PutBool(VARIANT* out, bool value);
// A new BSTR copy of `text` (embedded NULs kept; null stays null).
void PutText(VARIANT* out, std::u16string_view text);

}  // namespace qovwmv
