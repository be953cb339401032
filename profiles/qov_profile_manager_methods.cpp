// The members of IQovProfileManager. Each is filled in by the part of the class that owns it.
#include "qov_profile_manager.h"

namespace qovwmv {

HRESULT CQovProfileManager::LoadProfiles(BSTR /*fileName*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::SaveProfiles(BSTR /*fileName*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::AddProfile() { return E_NOTIMPL; }
HRESULT CQovProfileManager::DeleteProfile(LONG /*ProfileIndex*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::UpdateProfile(LONG /*ProfileIndex*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_profileNum(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_profileNum(LONG /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_profileVersion(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_profileVersion(LONG /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_profileName(BSTR* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_profileName(BSTR /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_profileCount(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_videoWidth(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_videoWidth(LONG /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_videoHeight(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_videoHeight(LONG /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_videoFrameRate(double* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_videoFrameRate(double /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_videoBitrate(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_videoBitrate(LONG /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_videoSecPerKey(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_videoSecPerKey(LONG /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_hasVideo(VARIANT_BOOL* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_hasVideo(VARIANT_BOOL /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_audioFrequency(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_audioFrequency(LONG /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_audioChannels(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_audioChannels(LONG /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_audioBitrate(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_audioBitrate(LONG /*newVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::get_hasAudio(VARIANT_BOOL* /*pVal*/) { return E_NOTIMPL; }
HRESULT CQovProfileManager::put_hasAudio(VARIANT_BOOL /*newVal*/) { return E_NOTIMPL; }

}  // namespace qovwmv
