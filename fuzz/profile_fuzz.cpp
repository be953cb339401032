// libFuzzer target: arbitrary bytes, read as UTF-8, as the text of a profile document loaded by
// the profile manager. What loads must save, load again and save to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qovcom/com_ptr.h"
#include "qovcom/utf_text.h"
#include "wmf_profile_manager.h"

namespace {

std::u16string Saved(IWMProfileManager* manager, IWMProfile* profile) {
  DWORD length = 0;
  if (FAILED(manager->SaveProfile(profile, nullptr, &length)) || length == 0) std::abort();
  std::u16string text(length, u'\0');
  if (FAILED(manager->SaveProfile(profile, text.data(), &length))) std::abort();
  text.resize(length - 1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static IWMProfileManager* manager = [] {
    IWMProfileManager* made = nullptr;
    if (FAILED(WMCreateProfileManager(&made))) std::abort();
    return made;
  }();
  const std::u16string text = qovcom::Utf8ToUtf16Lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  ComPtr<IWMProfile> profile;
  if (FAILED(manager->LoadProfileByData(text.c_str(), profile.ReleaseAndGetAddressOf()))) return 0;
  const std::u16string first = Saved(manager, profile.Get());
  ComPtr<IWMProfile> again;
  if (FAILED(manager->LoadProfileByData(first.c_str(), again.ReleaseAndGetAddressOf()))) std::abort();
  if (Saved(manager, again.Get()) != first) std::abort();
  return 0;
}
