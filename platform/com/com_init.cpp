// Per-thread COM initialisation counts.
#include "qovcom/combase.h"
#include "com_thread_state.h"

namespace {

constexpr DWORD kKnownCoInitFlags =
    COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY;

struct ThreadComState {
  unsigned count = 0;
  bool apartment = false;  // the model chosen by the first initialisation
};

thread_local ThreadComState t_com;

}  // namespace

namespace qovcom::comreg {

bool ComInitializedOnThisThread() { return t_com.count > 0; }

}  // namespace qovcom::comreg

HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
  if (pvReserved || (dwCoInit & ~kKnownCoInitFlags) != 0) return E_INVALIDARG;
  const bool apartment = (dwCoInit & COINIT_APARTMENTTHREADED) != 0;
  if (t_com.count == 0) {
    t_com.count = 1;
    t_com.apartment = apartment;
    return S_OK;
  }
  if (t_com.apartment != apartment) return RPC_E_CHANGED_MODE;
  ++t_com.count;
  return S_FALSE;
}

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (t_com.count > 0) --t_com.count;
}
