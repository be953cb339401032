// What the profile layer's tests share: a profile manager, loading and saving documents as
// UTF-8 text, and a profile with one WMA stream and one WMV stream built through the interfaces.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qovcom/com_ptr.h"
#include "qovcom/utf_text.h"
#include "wmf_media_props.h"
#include "wmf_profile_manager.h"
#include "wmf_results.h"

namespace profile_test {

// The helpers that return a value use EXPECT, because gtest's ASSERT macros return without one and
// so fit only void functions. A failed call is recorded and the code runs on.
inline ComPtr<IWMProfileManager> NewManager() {
  ComPtr<IWMProfileManager> manager;
  EXPECT_EQ(WMCreateProfileManager(manager.ReleaseAndGetAddressOf()), S_OK);
  return manager;
}

inline ComPtr<IWMCodecInfo3> CodecInfoOf(const ComPtr<IWMProfileManager>& manager) {
  ComPtr<IWMCodecInfo3> info;
  EXPECT_EQ(manager.As(IID_IWMCodecInfo3, &info), S_OK);
  return info;
}

// The result of LoadProfileByData on UTF-8 text.
inline HRESULT Load(IWMProfileManager* manager, const std::string& text, ComPtr<IWMProfile>* profile) {
  const std::u16string wide = qovcom::Utf8ToUtf16Lossy(text);
  ComPtr<IWMProfile> loaded;
  // LoadProfileByData takes no length, so the end of the text is the terminating zero that c_str()
  // supplies.
  const HRESULT hr = manager->LoadProfileByData(wide.c_str(), loaded.ReleaseAndGetAddressOf());
  // The result is handed over on failure too, replacing whatever the caller held, so that a test
  // can check that a failed load gives no profile. A caller that needs only the code may pass
  // null.
  if (profile) *profile = loaded;
  return hr;
}

// SaveProfile's text as UTF-8, through the two-call protocol.
inline std::string Save(IWMProfileManager* manager, IWMProfile* profile) {
  DWORD length = 0;
  EXPECT_EQ(manager->SaveProfile(profile, nullptr, &length), S_OK);
  std::u16string text(length, u'\0');
  EXPECT_EQ(manager->SaveProfile(profile, text.data(), &length), S_OK);
  EXPECT_EQ(text.back(), u'\0');
  // The length counts the terminating zero, so here it is an ordinary last character of the
  // string. Left in, it would make comparisons with literals fail.
  text.pop_back();
  return qovcom::Utf16ToUtf8Lossy(text);
}

// Format `format` of codec `codec` as a stream configuration.
inline ComPtr<IWMStreamConfig> CodecFormat(IWMCodecInfo3* info, REFGUID type, DWORD codec, DWORD format) {
  ComPtr<IWMStreamConfig> config;
  EXPECT_EQ(info->GetCodecFormat(type, codec, format, config.ReleaseAndGetAddressOf()), S_OK);
  return config;
}

inline std::vector<uint8_t> MediaTypeOf(IUnknown* config) {
  ComPtr<IWMMediaProps> props;
  EXPECT_EQ(config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf())), S_OK);
  DWORD size = 0;
  EXPECT_EQ(props->GetMediaType(nullptr, &size), S_OK);
  // The size covers the structure and the format bytes behind it, and pbFormat points into this
  // same block. Returning the vector keeps its storage, so that pointer stays valid; in a copy of
  // the vector it would still point into the old block.
  std::vector<uint8_t> block(size);
  EXPECT_EQ(props->GetMediaType(reinterpret_cast<WM_MEDIA_TYPE*>(block.data()), &size), S_OK);
  return block;
}

// A version 9 profile with WMA format 0 as stream 1 (language en-us) and WMV V8 at 640 × 480,
// VBR quality 80, key frames 8 s apart, as stream 2 (connection "Video", language de-de).
inline ComPtr<IWMProfile> TwoStreamProfile(IWMProfileManager* manager) {
  ComPtr<IWMCodecInfo3> info;
  EXPECT_EQ(manager->QueryInterface(IID_IWMCodecInfo3, reinterpret_cast<void**>(info.ReleaseAndGetAddressOf())), S_OK);
  ComPtr<IWMProfile> profile;
  EXPECT_EQ(manager->CreateEmptyProfile(WMT_VER_9_0, profile.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(profile->SetName(u"Two & \"streams\" <test>"), S_OK);
  EXPECT_EQ(profile->SetDescription(u"A profile for tests"), S_OK);

  ComPtr<IWMStreamConfig> audio = CodecFormat(info.Get(), WMMEDIATYPE_Audio, 0, 0);
  ComPtr<IWMStreamConfig3> audio3;
  EXPECT_EQ(audio.As(IID_IWMStreamConfig3, &audio3), S_OK);
  EXPECT_EQ(audio->SetStreamNumber(1), S_OK);
  EXPECT_EQ(audio->SetStreamName(u"Audio Stream"), S_OK);
  EXPECT_EQ(audio3->SetLanguage(u"en-us"), S_OK);
  EXPECT_EQ(profile->AddStream(audio.Get()), S_OK);

  ComPtr<IWMStreamConfig> video;
  // The audio stream above is a codec format taken whole, while this one comes from
  // CreateNewStream and receives an edited copy of a codec's media type.
  EXPECT_EQ(profile->CreateNewStream(WMMEDIATYPE_Video, video.ReleaseAndGetAddressOf()), S_OK);
  // The configuration is a temporary, released at the end of this statement, so the edits below
  // work on the copied block alone.
  std::vector<uint8_t> type = MediaTypeOf(CodecFormat(info.Get(), WMMEDIATYPE_Video, 1, 0).Get());
  auto* header = reinterpret_cast<WM_MEDIA_TYPE*>(type.data());
  auto* videoInfo = reinterpret_cast<VIDEOINFOHEADER*>(header->pbFormat);
  videoInfo->rcSource = videoInfo->rcTarget = {0, 0, 640, 480};
  videoInfo->bmiHeader.biWidth = 640;
  videoInfo->bmiHeader.biHeight = 480;
  videoInfo->dwBitRate = 1000000;
  // Counted in units of 100 nanoseconds: 333667 is 33.3667 ms a frame, or about 29.97 frames a
  // second.
  videoInfo->AvgTimePerFrame = 333667;
  ComPtr<IWMVideoMediaProps> props;
  EXPECT_EQ(video.As(IID_IWMVideoMediaProps, &props), S_OK);
  EXPECT_EQ(props->SetMediaType(header), S_OK);
  EXPECT_EQ(props->SetQuality(75), S_OK);
  EXPECT_EQ(props->SetMaxKeyFrameSpacing(80000000), S_OK);
  ComPtr<IWMPropertyVault> vault;
  EXPECT_EQ(video.As(IID_IWMPropertyVault, &vault), S_OK);
  // BOOL is a 4-byte integer, which matches the size of 4 passed below; a C++ bool would usually
  // be too short.
  BOOL on = TRUE;
  DWORD quality = 80;
  EXPECT_EQ(vault->SetProperty(u"_VBRENABLED", WMT_TYPE_BOOL, reinterpret_cast<BYTE*>(&on), 4), S_OK);
  EXPECT_EQ(vault->SetProperty(u"_VBRQUALITY", WMT_TYPE_DWORD, reinterpret_cast<BYTE*>(&quality), 4), S_OK);
  ComPtr<IWMStreamConfig3> video3;
  EXPECT_EQ(video.As(IID_IWMStreamConfig3, &video3), S_OK);
  EXPECT_EQ(video3->SetLanguage(u"de-de"), S_OK);
  EXPECT_EQ(video->SetStreamNumber(2), S_OK);
  EXPECT_EQ(video->SetStreamName(u"Video Stream"), S_OK);
  EXPECT_EQ(video->SetConnectionName(u"Video"), S_OK);
  // The document holds the stream's bitrate apart from the dwBitRate in the video header, so both
  // are set, here to the same 1000000.
  EXPECT_EQ(video->SetBitrate(1000000), S_OK);
  EXPECT_EQ(video->SetBufferWindow(3000), S_OK);
  EXPECT_EQ(profile->AddStream(video.Get()), S_OK);
  return profile;
}

}  // namespace profile_test
