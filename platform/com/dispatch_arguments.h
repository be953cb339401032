// The arguments of one vtable call built from DISPPARAMS: each argument coerced to or checked
// against its declared type, out and retval storage, and the libffi description of the call.
#pragma once

#include <ffi.h>

#include <vector>

#include "qovcom/dispatch.h"
#include "typelib_model.h"

namespace qovcom::typelib {

class CallArguments {
 public:
  CallArguments() = default;
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;
  // Frees the coerced copies (never the caller's variants).
  ~CallArguments();

  // Builds the arguments of member for the object instance from params, whose cArgs equals
  // the member's parameters without the retval. On failure returns DISP_E_TYPEMISMATCH,
  // DISP_E_OVERFLOW or DISP_E_BADVARTYPE and stores the rgvarg index of the argument in
  // *argErr (when argErr is not null).
  HRESULT Build(const MemberModel& member, void* instance, const DISPPARAMS& params, UINT* argErr);

  // The call's argument types and value addresses, the object pointer first.
  ffi_type** types() { return types_.data(); }
  void** values() { return values_.data(); }
  unsigned count() const { return static_cast<unsigned>(types_.size()); }

  // After a successful call: hands the retval to *result (VT_EMPTY when the member has none),
  // or frees it when result is null.
  void DeliverResult(VARIANT* result);

 private:
  // Storage of one parameter; the call reads the argument at valueAddress, or, when that is
  // null, the pointer in pointer.
  struct Slot {
    ffi_type* ffiType = &ffi_type_pointer;
    void* valueAddress = nullptr;
    VARIANT value{};                   // a coerced or copied argument, or the retval
    bool ownsValue = false;            // value must be cleared after the call
    void* pointer = nullptr;           // the pointer passed for pointer and array parameters
    SAFEARRAY* arrayHolder = nullptr;  // target of a SAFEARRAY(T)* input
  };

  HRESULT BuildRetval(Slot& slot, const TypeModel& type);
  HRESULT BuildOut(Slot& slot, const TypeModel& type, const VARIANT& arg);
  HRESULT BuildIn(Slot& slot, const TypeModel& type, VARIANT& arg);

  std::vector<Slot> slots_;
  std::vector<ffi_type*> types_;
  std::vector<void*> values_;
  void* instance_ = nullptr;
  Slot* retval_ = nullptr;
};

}  // namespace qovcom::typelib
