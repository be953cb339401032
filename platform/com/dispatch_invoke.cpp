#include "dispatch_invoke.h"

#include <ffi.h>

#include <new>

#include "dispatch_arguments.h"
#include "qovcom/errorinfo.h"
#include "qovcom/typeinfo.h"

namespace qovcom::typelib {

namespace {

constexpr WORD kAllDispatchFlags =
    DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;

// The member with this dispid whose kind the flags ask for (a get and a put share a dispid);
// null when none fits.
const MemberModel* MatchMember(const TypeModelEntry& type, MEMBERID memid, WORD flags) {
  for (const MemberModel& member : type.members) {
    if (member.dispid == memid && (member.kind & flags) != 0) return &member;
  }
  return nullptr;
}

size_t ArgumentCount(const MemberModel& member) {
  size_t count = member.params.size();
  if (count > 0 && (member.params.back().flags & PARAMFLAG_FRETVAL)) --count;
  return count;
}

// Turns the error record a failing member published into *excepInfo. Without a place to put
// it, the record is handed back to the thread and the member's own result stands.
HRESULT ReportFailure(HRESULT memberResult, EXCEPINFO* excepInfo) {
  IErrorInfo* record = nullptr;
  if (GetErrorInfo(0, &record) != S_OK || record == nullptr) return memberResult;
  if (excepInfo == nullptr) {
    SetErrorInfo(0, record);
    record->Release();
    return memberResult;
  }
  *excepInfo = EXCEPINFO{};
  excepInfo->scode = memberResult;
  record->GetSource(&excepInfo->bstrSource);
  record->GetDescription(&excepInfo->bstrDescription);
  record->GetHelpFile(&excepInfo->bstrHelpFile);
  record->GetHelpContext(&excepInfo->dwHelpContext);
  record->Release();
  return DISP_E_EXCEPTION;
}

}  // namespace

HRESULT InvokeMember(const TypeModelEntry& type, void* instance, MEMBERID memid, WORD flags,
                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) {
  if (instance == nullptr || params == nullptr) return E_INVALIDARG;
  if ((flags & kAllDispatchFlags) == 0 || (flags & ~kAllDispatchFlags) != 0) return E_INVALIDARG;
  if (params->cArgs > 0 && params->rgvarg == nullptr) return E_INVALIDARG;
  if (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr) return E_INVALIDARG;
  if (params->cNamedArgs > params->cArgs) return E_INVALIDARG;

  const MemberModel* member = MatchMember(type, memid, flags);
  // Only an interface has a vtable to call; a dispatch interface's members are reached
  // through its own object's Invoke.
  if (member == nullptr || type.kind != TKIND_INTERFACE) return DISP_E_MEMBERNOTFOUND;
  if (member->result.layers != std::vector<VARTYPE>{VT_HRESULT}) return DISP_E_MEMBERNOTFOUND;

  const bool isPut = member->kind == INVOKE_PROPERTYPUT || member->kind == INVOKE_PROPERTYPUTREF;
  if (params->cNamedArgs > 0 &&
      (!isPut || params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)) {
    return DISP_E_NONAMEDARGS;
  }
  if (params->cArgs != ArgumentCount(*member)) return DISP_E_BADPARAMCOUNT;

  try {
    CallArguments arguments;
    const HRESULT built = arguments.Build(*member, instance, *params, argErr);
    if (FAILED(built)) return built;

    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, arguments.count(), &ffi_type_sint32, arguments.types()) !=
        FFI_OK) {
      return E_UNEXPECTED;
    }
    const size_t slot =
        static_cast<size_t>(type.vtableBaseSlots) + static_cast<size_t>(member - type.members.data());
    void* const* vtable = *static_cast<void* const* const*>(instance);
    void (*function)() = reinterpret_cast<void (*)()>(vtable[slot]);

    // A record left from an earlier failure must not be taken for this member's.
    SetErrorInfo(0, nullptr);
    ffi_arg returned = 0;
    ffi_call(&cif, function, &returned, arguments.values());
    const HRESULT hr = static_cast<HRESULT>(static_cast<int32_t>(returned));
    if (FAILED(hr)) return ReportFailure(hr, excepInfo);
    arguments.DeliverResult(result);
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace qovcom::typelib

HRESULT DispGetIDsOfNames(ITypeInfo* ptinfo, LPOLESTR* rgszNames, UINT cNames, DISPID* rgdispid) {
  if (ptinfo == nullptr) return E_INVALIDARG;
  return ptinfo->GetIDsOfNames(rgszNames, cNames, rgdispid);
}

HRESULT DispInvoke(void* thisObject, ITypeInfo* ptinfo, DISPID dispidMember, WORD wFlags, DISPPARAMS* pparams,
                   VARIANT* pvarResult, EXCEPINFO* pexcepinfo, UINT* puArgErr) {
  if (thisObject == nullptr || ptinfo == nullptr || pparams == nullptr) return E_INVALIDARG;
  return ptinfo->Invoke(thisObject, dispidMember, wFlags, pparams, pvarResult, pexcepinfo, puArgErr);
}
