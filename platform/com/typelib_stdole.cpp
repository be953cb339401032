// The standard library "stdole": the description of IUnknown and IDispatch that every
// automation interface derives from, loaded once per process.
#include "type_lib.h"
#include "typelib_parser.h"

namespace qovcom::typelib {

namespace {

constexpr const char* kStdoleDescription = R"(
library stdole {
  uuid {00020430-0000-0000-C000-000000000046};
  version 2.0;
  lcid 0;
  helpstring "OLE Automation";

  interface IUnknown {
    uuid {00000000-0000-0000-C000-000000000046};
    flags hidden;
    method QueryInterface dispid 0x60000000 restricted ([in] void* riid, [out] void** ppvObj);
    method AddRef dispid 0x60000001 restricted () returns UI4;
    method Release dispid 0x60000002 restricted () returns UI4;
  }

  interface IDispatch {
    uuid {00020400-0000-0000-C000-000000000046};
    flags restricted;
    base IUnknown;
    method GetTypeInfoCount dispid 0x60010000 restricted ([out] UINT* pctinfo);
    method GetTypeInfo dispid 0x60010001 restricted ([in] UINT itinfo, [in] UI4 lcid, [out] void** pptinfo);
    method GetIDsOfNames dispid 0x60010002 restricted ([in] void* riid, [in] void* rgszNames,
        [in] UINT cNames, [in] UI4 lcid, [out] I4* rgdispid);
    method Invoke dispid 0x60010003 restricted ([in] I4 dispidMember, [in] void* riid, [in] UI4 lcid,
        [in] UI2 wFlags, [in] void* pdispparams, [out] VARIANT* pvarResult, [out] void* pexcepinfo,
        [out] UINT* puArgErr);
  }
}
)";

}  // namespace

CTypeLib* StdoleLibrary() {
  // Built once and never released: every loaded library links to it.
  static CTypeLib* const library = []() -> CTypeLib* {
    try {
      return new CTypeLib(ParseDescription(kStdoleDescription, nullptr), nullptr);
    } catch (...) {
      return nullptr;
    }
  }();
  return library;
}

}  // namespace qovcom::typelib
