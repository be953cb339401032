// The methods of IQovProfileManager: the list file (load, save), deleting a stored profile,
// and building profiles into a new last slot or in place of a stored one.
#include <new>
#include <string>
#include <vector>

#include "profile_builder.h"
#include "profile_list_reader.h"
#include "profile_list_writer.h"
#include "profile_streams.h"
#include "qov_profile_manager.h"
#include "qovcom/com_ptr.h"
#include "qovcom/utf_text.h"
#include "wmf_profile_manager.h"

namespace qovwmv {

namespace {

// The runtime's own rewrite of one stored text; absent when the runtime cannot write it. False
// when the text does not load.
bool RewrittenProfileText(IWMProfileManager* manager, const ProfileEntry& slot, std::optional<std::u16string>* text) {
  text->reset();
  if (!slot.profileText) return false;
  ComPtr<IWMProfile> profile;
  if (FAILED(manager->LoadProfileByData(slot.profileText->c_str(), profile.ReleaseAndGetAddressOf()))) return false;
  std::u16string written;
  if (SUCCEEDED(SavedProfileText(manager, profile.Get(), &written))) *text = std::move(written);
  return true;
}

}  // namespace

HRESULT CQovProfileManager::LoadProfiles(BSTR fileName) { return ReadProfileListFile(fileName, &list_); }

HRESULT CQovProfileManager::SaveProfiles(BSTR fileName) {
  try {
    // The name exactly as given: one with a NUL inside or an unpaired surrogate names no file.
    const std::u16string name = fileName ? std::u16string(fileName, SysStringLen(fileName)) : std::u16string();
    const std::optional<std::string> path =
        name.find(u'\0') == std::u16string::npos ? qovcom::Utf16ToUtf8(name.c_str()) : std::nullopt;
    if (!path || path->empty()) return S_FALSE;
    ComPtr<IWMProfileManager> manager;
    if (FAILED(WMCreateProfileManager(manager.ReleaseAndGetAddressOf()))) return S_FALSE;
    std::vector<std::u16string> texts;
    for (int32_t index = 0; index < list_.count; ++index) {
      std::optional<std::u16string> text;
      if (!RewrittenProfileText(manager.Get(), list_.slots[static_cast<std::size_t>(index)], &text)) return S_FALSE;
      if (text) texts.push_back(std::move(*text));
    }
    return ReplaceFileContents(*path, ProfileListFileBytes(texts)) ? S_OK : S_FALSE;
  } catch (const std::bad_alloc&) {
    return S_FALSE;
  }
}

HRESULT CQovProfileManager::DeleteProfile(LONG ProfileIndex) {
  if (ProfileIndex < 0 || ProfileIndex >= list_.count) return S_OK;
  try {
    // Each slot takes a copy of the next one; the slot behind the shortened list keeps its own.
    for (LONG index = ProfileIndex; index < list_.count - 1; ++index)
      list_.slots[static_cast<std::size_t>(index)] = list_.slots[static_cast<std::size_t>(index) + 1];
  } catch (const std::bad_alloc&) {
    return S_FALSE;
  }
  --list_.count;
  return S_OK;
}

HRESULT CQovProfileManager::AddProfile() {
  // A full list takes no more: nothing is built or written past the slots.
  if (list_.count >= kMaxStoredProfiles) return S_FALSE;
  const HRESULT hr = BuildInto(list_.count);
  if (hr == S_OK) ++list_.count;
  return hr;
}

HRESULT CQovProfileManager::UpdateProfile(LONG ProfileIndex) {
  // An index outside the slots is no failure; a slot behind the list may be filled.
  if (ProfileIndex < 0 || ProfileIndex >= kMaxStoredProfiles) return S_OK;
  return BuildInto(ProfileIndex);
}

HRESULT CQovProfileManager::BuildInto(int32_t slotIndex) {
  try {
    return BuildProfile(&pending_, &codecs_, &list_.slots[static_cast<std::size_t>(slotIndex)]);
  } catch (const std::bad_alloc&) {
    return S_FALSE;
  }
}

}  // namespace qovwmv
