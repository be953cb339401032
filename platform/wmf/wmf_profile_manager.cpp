#include "wmf_profile_manager.h"

#include "qovcom/com_object.h"
#include "wmf_object_counts.h"

namespace wmf {
namespace {

class ProfileManager : public IWMProfileManager {
 public:
  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_IWMProfileManager) return static_cast<IWMProfileManager*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  HRESULT CreateEmptyProfile(WMT_VERSION /*version*/, IWMProfile** /*profile*/) override { return E_NOTIMPL; }
  HRESULT LoadProfileByData(const WCHAR* /*profileText*/, IWMProfile** /*profile*/) override { return E_NOTIMPL; }
  HRESULT SaveProfile(IWMProfile* /*profile*/, WCHAR* /*text*/, DWORD* /*length*/) override { return E_NOTIMPL; }
};

}  // namespace
}  // namespace wmf

HRESULT WMCreateProfileManager(IWMProfileManager** manager) {
  if (!manager) return E_POINTER;
  return qovcom::CreateComInstance<wmf::ProfileManager>(wmf::ObjectCounts(), nullptr, IID_IWMProfileManager,
                                                        reinterpret_cast<void**>(manager));
}
