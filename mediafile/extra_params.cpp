// The table of stored keys, the lookup of both tables and the conversions of stored values.
#include "extra_params.h"

#include "qovcom/variant_owner.h"

namespace qovwmv {

namespace {

using Access = ParamAccess;
using Effect = PictureEffect;
using Fields = ExtraParamFields;

// The three kinds of field, each a captureless lambda turned into its function pointer.
constexpr StoredParam::Int32Field Int(StoredParam::Int32Field field) { return field; }
// Naming the kind fixes which alternative of the field variant an entry holds. TypeOf,
// StoreParamValue and ReadParamValue all choose by that alternative, so the wrapper must agree
// with the type of the member the lambda returns.
constexpr StoredParam::BoolField Bool(StoredParam::BoolField field) { return field; }
constexpr StoredParam::DoubleField Double(StoredParam::DoubleField field) { return field; }

// Every stored key: its name, access, field and the converter setting it reaches.
const std::array<StoredParam, 34> kStoredParams = {{
    // The picture keys.
    {u"ColorSpace", Access::kGetOnly, Int([](Fields& f) -> int32_t& { return f.picture.colorSpace; })},
    {u"ArrayColorSpace", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.picture.arrayColorSpace; }),
     Effect::kArrayColorSpace},
    {u"AspectRatioExist", Access::kGetOnly,
     Bool([](Fields& f) -> VARIANT_BOOL& { return f.picture.file.aspectRatioExist; })},
    {u"AspectRatioX", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.picture.file.aspectRatioX; }),
     Effect::kFileAspect},
    {u"AspectRatioY", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.picture.file.aspectRatioY; }),
     Effect::kFileAspect},
    {u"ArrayAspectRatioX", Access::kGetSet,
     Int([](Fields& f) -> int32_t& { return f.picture.file.arrayAspectRatioX; }), Effect::kArrayAspect},
    {u"ArrayAspectRatioY", Access::kGetSet,
     Int([](Fields& f) -> int32_t& { return f.picture.file.arrayAspectRatioY; }), Effect::kArrayAspect},
    {u"BorderGrayScale", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.picture.borderGrayScale; }),
     Effect::kBorderGray},
    {u"CropScale", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.picture.cropScale; }),
     Effect::kCropScale},
    {u"DeinterlaceEnabled", Access::kGetSet,
     Bool([](Fields& f) -> VARIANT_BOOL& { return f.picture.file.deinterlaceEnabled; }),
     Effect::kDeinterlace},
    {u"DeinterlaceMethod", Access::kGetSet,
     Int([](Fields& f) -> int32_t& { return f.picture.deinterlaceMethod; }), Effect::kDeinterlaceMethod},
    // The encoding keys, stored only.
    {u"CurrentVideoCodec", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.currentVideoCodec; })},
    {u"CurrentAudioCodec", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.currentAudioCodec; })},
    {u"CurrentAudioFormat", Access::kGetSet,
     Int([](Fields& f) -> int32_t& { return f.encoding.currentAudioFormat; })},
    {u"HasVideo", Access::kGetSet, Bool([](Fields& f) -> VARIANT_BOOL& { return f.encoding.hasVideo; })},
    {u"HasAudio", Access::kGetSet, Bool([](Fields& f) -> VARIANT_BOOL& { return f.encoding.hasAudio; })},
    {u"VideoHasSMPTE", Access::kGetSet,
     Bool([](Fields& f) -> VARIANT_BOOL& { return f.encoding.videoHasSMPTE; })},
    {u"AudioHasSMPTE", Access::kGetSet,
     Bool([](Fields& f) -> VARIANT_BOOL& { return f.encoding.audioHasSMPTE; })},
    {u"VideoBufferWindow", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoBufferWindow; })},
    {u"AudioBufferWindow", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.audioBufferWindow; })},
    {u"VideoFormat", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoFormat; })},
    {u"VideoBitrate", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoBitrate; })},
    {u"VideoQuality", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoQuality; })},
    {u"VideoIsVBR", Access::kGetSet, Bool([](Fields& f) -> VARIANT_BOOL& { return f.encoding.videoIsVBR; })},
    {u"VideoModeIndex", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoModeIndex; })},
    {u"VideoVBRQuality", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoVBRQuality; })},
    {u"VideoMaxBitrate", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoMaxBitrate; })},
    {u"VideoMaxBuffer", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoMaxBuffer; })},
    {u"videoWidth", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoWidth; })},
    {u"videoHeight", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoHeight; })},
    {u"videoFrameRate", Access::kGetSet,
     Double([](Fields& f) -> double& { return f.encoding.videoFrameRate; })},
    {u"VideoKeyInterval", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoKeyInterval; })},
    {u"VideoLanguage", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.videoLanguage; })},
    {u"AudioLanguage", Access::kGetSet, Int([](Fields& f) -> int32_t& { return f.encoding.audioLanguage; })},
}};

// The VARIANT type of a field.
VARTYPE TypeOf(const StoredParam& param) {
  // Depends on the order of the alternatives in the field variant: 32-bit integer first, then
  // boolean, then double. Reordering them, or adding a kind, means changing this switch as well.
  switch (param.field.index()) {
    case 0: return VT_I4;
    case 1: return VT_BOOL;
    default: return VT_R8;
  }
}

}  // namespace

const StoredParam* FindStoredParam(BSTR name) { return FindParam(kStoredParams, name); }

// Copies the value, converts the copy to the field's type and only then writes the field, so a
// false return leaves the old value in place. Neither the access nor the effect of the entry is
// looked at here: refusing a write to a get-only key such as "ColorSpace", and passing a new value
// on to the converter, are up to the caller.
bool StoreParamValue(const StoredParam& param, ExtraParamFields& fields, const VARIANT& value) {
  // The owner frees the copy on each way out, including a failed conversion.
  qovcom::VariantOwner local;
  // A value that cannot be copied (an unknown type, no memory) is no value at all.
  if (FAILED(VariantCopy(local.Out(), &value))) return false;
  // Needs no VariantClear: it stays empty when the conversion fails and otherwise holds an
  // integer, a boolean or a double, none of which owns memory.
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, &local.Get(), 0, TypeOf(param)))) return false;
  // After a successful conversion vt equals TypeOf(param), so each std::get names the alternative
  // the field really holds; a mismatch would throw std::bad_variant_access.
  switch (converted.vt) {
    case VT_I4: std::get<StoredParam::Int32Field>(param.field)(fields) = converted.lVal; break;
    case VT_BOOL:
      // Brings the flag to exactly VARIANT_TRUE or VARIANT_FALSE. The profile builder compares
      // hasVideo, hasAudio and videoIsVBR with VARIANT_TRUE, which is -1, so a stored 1 would not
      // count as set there.
      std::get<StoredParam::BoolField>(param.field)(fields) = converted.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    default: std::get<StoredParam::DoubleField>(param.field)(fields) = converted.dblVal; break;
  }
  return true;
}

// Takes the fields as non-const only because the accessors return writable references; nothing is
// changed through them. The previous content of out is overwritten without being cleared, so it
// must not own a string or an object when it comes in. The same holds for the Put functions below.
void ReadParamValue(const StoredParam& param, ExtraParamFields& fields, VARIANT* out) {
  if (const auto* field = std::get_if<StoredParam::Int32Field>(&param.field)) {
    PutInt32(out, (*field)(fields));
  } else if (const auto* flag = std::get_if<StoredParam::BoolField>(&param.field)) {
    out->vt = VT_BOOL;
    // Copied as it stands, since StoreParamValue has already normalised what clients store.
    out->boolVal = (*flag)(fields);
  } else {
    out->vt = VT_R8;
    out->dblVal = std::get<StoredParam::DoubleField>(param.field)(fields);
  }
}

void PutInt32(VARIANT* out, int32_t value) {
  out->vt = VT_I4;
  out->lVal = value;
}

void PutBool(VARIANT* out, bool value) {
  out->vt = VT_BOOL;
  // Maps true to VARIANT_TRUE, which is -1; assigning the bool directly would store 1.
  out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void PutText(VARIANT* out, std::u16string_view text) {
  out->vt = VT_BSTR;
  // Allocates a new string that whoever receives the VARIANT frees, usually with VariantClear. The
  // length is passed explicitly, so the view needs no terminating NUL and characters after an
  // embedded NUL are kept.
  out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

}  // namespace qovwmv
