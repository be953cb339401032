#include "dispatch_arguments.h"

#include <type_traits>

namespace qovcom::typelib {

namespace {

static_assert(std::is_trivially_copyable_v<VARIANT>, "a VARIANT argument is passed by value as plain bytes");
static_assert(sizeof(VARIANT) % sizeof(uint64_t) == 0 && alignof(VARIANT) == alignof(uint64_t),
              "the libffi description of VARIANT is a row of 64-bit words");

// VARIANT passed by value: a structure of 64-bit words of the same size and alignment. A
// VARIANT holds both integer and floating members in one union, so the native convention
// classes it like integers (or, past 16 bytes, passes it in memory) as it does these words.
struct VariantFfiType {
  ffi_type type{};
  ffi_type* elements[sizeof(VARIANT) / sizeof(uint64_t) + 1]{};

  VariantFfiType() {
    for (size_t i = 0; i + 1 < std::size(elements); ++i) elements[i] = &ffi_type_uint64;
    elements[std::size(elements) - 1] = nullptr;
    type.size = 0;
    type.alignment = 0;
    type.type = FFI_TYPE_STRUCT;
    type.elements = elements;
  }
};

ffi_type* VariantType() {
  static VariantFfiType variant;
  return &variant.type;
}

// The native type of a scalar passed by value; null for a type that cannot be passed.
ffi_type* ScalarType(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
      return &ffi_type_sint8;
    case VT_UI1:
      return &ffi_type_uint8;
    case VT_I2:
    case VT_BOOL:
      return &ffi_type_sint16;
    case VT_UI2:
      return &ffi_type_uint16;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
      return &ffi_type_sint32;
    case VT_UI4:
    case VT_UINT:
      return &ffi_type_uint32;
    case VT_I8:
      return &ffi_type_sint64;
    case VT_UI8:
      return &ffi_type_uint64;
    case VT_R4:
      return &ffi_type_float;
    case VT_R8:
    case VT_DATE:
      return &ffi_type_double;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return &ffi_type_pointer;
    default:
      return nullptr;
  }
}

// Every member of the value union starts at the same address.
void* ValueAddress(VARIANT& v) { return &v.llVal; }

bool IsPlainScalar(const std::vector<VARTYPE>& layers) {
  return layers.size() == 1 && ScalarType(layers[0]) != nullptr;
}

// A script passes variables as VT_BYREF|VT_VARIANT; inputs read the variant it refers to.
VARIANT& Dereferenced(VARIANT& arg) {
  if (arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal != nullptr) return *arg.pvarVal;
  return arg;
}

// The array an argument holds for a SAFEARRAY(elementType) parameter, directly or by
// reference; false when it holds something else.
bool ArrayOf(const VARIANT& arg, VARTYPE elementType, SAFEARRAY** array, SAFEARRAY*** reference) {
  if (arg.vt == (VT_ARRAY | elementType)) {
    *array = arg.parray;
    *reference = nullptr;
    return true;
  }
  if (arg.vt == (VT_BYREF | VT_ARRAY | elementType) && arg.pparray != nullptr) {
    *array = *arg.pparray;
    *reference = arg.pparray;
    return true;
  }
  return false;
}

HRESULT CoercionFailure(HRESULT hr) { return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH; }

}  // namespace

CallArguments::~CallArguments() {
  for (Slot& slot : slots_) {
    if (slot.ownsValue) VariantClear(&slot.value);
  }
}

HRESULT CallArguments::Build(const MemberModel& member, void* instance, const DISPPARAMS& params,
                             UINT* argErr) {
  instance_ = instance;
  slots_.resize(member.params.size());  // never resized again: values_ points into it
  for (size_t i = 0; i < member.params.size(); ++i) {
    const ParamModel& param = member.params[i];
    Slot& slot = slots_[i];
    if (param.flags & PARAMFLAG_FRETVAL) {
      const HRESULT hr = BuildRetval(slot, param.type);
      if (FAILED(hr)) return hr;
      retval_ = &slot;
      continue;
    }
    // Arguments come last first: parameter i is rgvarg[cArgs - 1 - i] (a put's value, the
    // named DISPID_PROPERTYPUT argument, is rgvarg[0] and the last parameter).
    const UINT argIndex = params.cArgs - 1 - static_cast<UINT>(i);
    VARIANT& arg = params.rgvarg[argIndex];
    const HRESULT hr =
        (param.flags & PARAMFLAG_FOUT) ? BuildOut(slot, param.type, arg) : BuildIn(slot, param.type, arg);
    if (FAILED(hr)) {
      if (argErr) *argErr = argIndex;
      return hr;
    }
  }
  types_.reserve(slots_.size() + 1);
  values_.reserve(slots_.size() + 1);
  types_.push_back(&ffi_type_pointer);
  values_.push_back(&instance_);
  for (Slot& slot : slots_) {
    types_.push_back(slot.ffiType);
    values_.push_back(slot.valueAddress ? slot.valueAddress : &slot.pointer);
  }
  return S_OK;
}

// The retval is written by the member into storage of ours: the result VARIANT's own value.
HRESULT CallArguments::BuildRetval(Slot& slot, const TypeModel& type) {
  const TypeModel target = type.Pointee();
  if (target.layers == std::vector<VARTYPE>{VT_VARIANT}) {
    slot.value.vt = VT_EMPTY;
    slot.pointer = &slot.value;
  } else if (target.layers.size() == 2 && target.layers[0] == VT_SAFEARRAY) {
    slot.value.vt = static_cast<VARTYPE>(VT_ARRAY | target.layers[1]);
    slot.value.parray = nullptr;
    slot.pointer = &slot.value.parray;
  } else if (IsPlainScalar(target.layers)) {
    slot.value.vt = target.layers[0];
    slot.value.llVal = 0;
    slot.pointer = ValueAddress(slot.value);
  } else {
    return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

// An out parameter that is not the retval writes into the caller's variable: the argument
// must refer to a variable of exactly the declared type.
HRESULT CallArguments::BuildOut(Slot& slot, const TypeModel& type, const VARIANT& arg) {
  const TypeModel target = type.Pointee();
  if (target.layers == std::vector<VARTYPE>{VT_VARIANT}) {
    if (arg.vt != (VT_BYREF | VT_VARIANT)) return DISP_E_TYPEMISMATCH;
  } else if (target.layers.size() == 2 && target.layers[0] == VT_SAFEARRAY) {
    if (arg.vt != (VT_BYREF | VT_ARRAY | target.layers[1])) return DISP_E_TYPEMISMATCH;
  } else if (IsPlainScalar(target.layers)) {
    if (arg.vt != (VT_BYREF | target.layers[0])) return DISP_E_TYPEMISMATCH;
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  slot.pointer = arg.byref;
  return S_OK;
}

HRESULT CallArguments::BuildIn(Slot& slot, const TypeModel& type, VARIANT& original) {
  const std::vector<VARTYPE>& layers = type.layers;
  VARIANT& arg = Dereferenced(original);

  // VARIANT by value: the caller's variant itself (the member must not free it).
  if (layers == std::vector<VARTYPE>{VT_VARIANT}) {
    slot.value = arg;
    slot.ffiType = VariantType();
    slot.valueAddress = &slot.value;
    return S_OK;
  }
  // A scalar: taken as it is when it has the declared type, else coerced into a copy of ours.
  if (IsPlainScalar(layers)) {
    slot.ffiType = ScalarType(layers[0]);
    slot.valueAddress = ValueAddress(slot.value);
    if (arg.vt == layers[0]) {
      slot.value = arg;
      return S_OK;
    }
    const HRESULT hr = VariantChangeType(&slot.value, &arg, 0, layers[0]);
    if (FAILED(hr)) return CoercionFailure(hr);
    slot.ownsValue = true;
    return S_OK;
  }
  SAFEARRAY* array = nullptr;
  SAFEARRAY** reference = nullptr;
  // SAFEARRAY(T) by value: the descriptor.
  if (layers.size() == 2 && layers[0] == VT_SAFEARRAY) {
    if (!ArrayOf(arg, layers[1], &array, &reference)) return DISP_E_TYPEMISMATCH;
    slot.pointer = array;
    return S_OK;
  }
  if (!type.IsPointer()) return DISP_E_TYPEMISMATCH;
  const TypeModel target = type.Pointee();
  // SAFEARRAY(T)* input: the caller's array variable, or a holder of ours for an array
  // passed by value.
  if (target.layers.size() == 2 && target.layers[0] == VT_SAFEARRAY) {
    if (!ArrayOf(arg, target.layers[1], &array, &reference)) return DISP_E_TYPEMISMATCH;
    slot.arrayHolder = array;
    slot.pointer = reference ? reference : &slot.arrayHolder;
    return S_OK;
  }
  // UI1* input: frame arrays pass their SAFEARRAY descriptor in place of the byte pointer.
  // Only a byte array is accepted: the method reads an array descriptor behind the pointer,
  // so a reference to a single byte would make it read past that byte.
  if (target.layers == std::vector<VARTYPE>{VT_UI1}) {
    if (ArrayOf(arg, VT_UI1, &array, &reference)) {
      slot.pointer = array;
      return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
  }
  // VARIANT* input: the variant the caller refers to, or the argument itself.
  if (target.layers == std::vector<VARTYPE>{VT_VARIANT}) {
    slot.pointer = &arg;
    return S_OK;
  }
  // T* input: the caller's variable, or a coerced copy of ours.
  if (IsPlainScalar(target.layers)) {
    const VARTYPE vt = target.layers[0];
    if (arg.vt == (VT_BYREF | vt)) {
      slot.pointer = arg.byref;
      return S_OK;
    }
    if (arg.vt == vt) {
      slot.value = arg;
    } else {
      const HRESULT hr = VariantChangeType(&slot.value, &arg, 0, vt);
      if (FAILED(hr)) return CoercionFailure(hr);
      slot.ownsValue = true;
    }
    slot.pointer = ValueAddress(slot.value);
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

void CallArguments::DeliverResult(VARIANT* result) {
  if (retval_ == nullptr) {
    if (result) VariantInit(result);
    return;
  }
  if (result) {
    *result = retval_->value;
  } else {
    VariantClear(&retval_->value);
  }
  retval_->value.vt = VT_EMPTY;
}

}  // namespace qovcom::typelib
