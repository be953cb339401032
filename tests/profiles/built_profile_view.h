// What a test reads out of a profile document through the runtime itself: the profile's
// version and name, and each stream's number, names, language, bitrate, buffer window and
// media type, with the video settings of a video stream.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qovcom/com_ptr.h"
#include "wmf_media_props.h"
#include "wmf_profile_manager.h"

namespace profile_test {

struct StreamView {
  WORD number = 0;
  std::u16string name;
  std::u16string connection;
  std::u16string language;
  DWORD bitrate = 0;
  DWORD bufferWindow = 0;
  GUID subtype{};
  WAVEFORMATEX wave{};          // audio streams
  VIDEOINFOHEADER video{};      // video streams
  LONGLONG keyFrameSpacing = 0;  // video streams
  DWORD quality = 0;            // video streams
};

struct ProfileView {
  WMT_VERSION version{};
  std::u16string name;
  std::u16string description;
  std::vector<StreamView> streams;
};

template <class Length, class Read>
std::u16string TextOf(Read read) {
  Length length = 0;
  if (FAILED(read(static_cast<WCHAR*>(nullptr), &length))) return u"<failed>";
  std::u16string text(length, u'\0');
  if (FAILED(read(text.data(), &length))) return u"<failed>";
  text.resize(text.find(u'\0'));
  return text;
}

inline StreamView ViewOf(IWMStreamConfig* stream) {
  StreamView view;
  stream->GetStreamNumber(&view.number);
  view.name = TextOf<WORD>([&](WCHAR* b, WORD* n) { return stream->GetStreamName(b, n); });
  view.connection = TextOf<WORD>([&](WCHAR* b, WORD* n) { return stream->GetConnectionName(b, n); });
  stream->GetBitrate(&view.bitrate);
  stream->GetBufferWindow(&view.bufferWindow);
  ComPtr<IWMStreamConfig> self(stream);
  ComPtr<IWMStreamConfig3> third;
  if (SUCCEEDED(self.As(IID_IWMStreamConfig3, &third)))
    view.language = TextOf<WORD>([&](WCHAR* b, WORD* n) { return third->GetLanguage(b, n); });
  ComPtr<IWMMediaProps> props;
  DWORD size = 0;
  if (SUCCEEDED(self.As(IID_IWMMediaProps, &props)) && SUCCEEDED(props->GetMediaType(nullptr, &size))) {
    std::vector<BYTE> block(size);
    auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(block.data());
    if (SUCCEEDED(props->GetMediaType(type, &size))) {
      view.subtype = type->subtype;
      if (type->majortype == WMMEDIATYPE_Audio && type->cbFormat >= sizeof(WAVEFORMATEX))
        std::memcpy(&view.wave, type->pbFormat, sizeof view.wave);
      if (type->majortype == WMMEDIATYPE_Video && type->cbFormat >= sizeof(VIDEOINFOHEADER))
        std::memcpy(&view.video, type->pbFormat, sizeof view.video);
    }
  }
  ComPtr<IWMVideoMediaProps> videoProps;
  if (SUCCEEDED(self.As(IID_IWMVideoMediaProps, &videoProps))) {
    videoProps->GetMaxKeyFrameSpacing(&view.keyFrameSpacing);
    videoProps->GetQuality(&view.quality);
  }
  return view;
}

// The profile of a document; an empty view with a test failure when it does not load.
inline ProfileView ViewOfDocument(const std::u16string& text) {
  ProfileView view;
  ComPtr<IWMProfileManager> manager;
  ComPtr<IWMProfile> profile;
  EXPECT_EQ(WMCreateProfileManager(manager.ReleaseAndGetAddressOf()), S_OK);
  if (!manager || FAILED(manager->LoadProfileByData(text.c_str(), profile.ReleaseAndGetAddressOf()))) {
    ADD_FAILURE() << "the profile document does not load";
    return view;
  }
  profile->GetVersion(&view.version);
  view.name = TextOf<DWORD>([&](WCHAR* b, DWORD* n) { return profile->GetName(b, n); });
  view.description = TextOf<DWORD>([&](WCHAR* b, DWORD* n) { return profile->GetDescription(b, n); });
  DWORD count = 0;
  profile->GetStreamCount(&count);
  for (DWORD index = 0; index < count; ++index) {
    ComPtr<IWMStreamConfig> stream;
    if (SUCCEEDED(profile->GetStream(index, stream.ReleaseAndGetAddressOf()))) view.streams.push_back(ViewOf(stream.Get()));
  }
  return view;
}

// The runtime's constant-bitrate formats of an audio codec, each as its stream configuration
// reports it.
inline std::vector<StreamView> AudioFormatsOf(DWORD codecIndex) {
  std::vector<StreamView> formats;
  ComPtr<IWMProfileManager> manager;
  ComPtr<IWMCodecInfo3> codecInfo;
  EXPECT_EQ(WMCreateProfileManager(manager.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(manager.As(IID_IWMCodecInfo3, &codecInfo), S_OK);
  DWORD count = 0;
  EXPECT_EQ(codecInfo->GetCodecFormatCount(WMMEDIATYPE_Audio, codecIndex, &count), S_OK);
  for (DWORD index = 0; index < count; ++index) {
    ComPtr<IWMStreamConfig> format;
    EXPECT_EQ(codecInfo->GetCodecFormat(WMMEDIATYPE_Audio, codecIndex, index, format.ReleaseAndGetAddressOf()), S_OK);
    if (format) formats.push_back(ViewOf(format.Get()));
  }
  return formats;
}

// The index of the format closest to (rate, channels, bitrate), scored as the choice must
// score: 1000 per channel, whole kilobits, hertz; the lowest index among equal scores.
inline int32_t ExpectedFormat(const std::vector<StreamView>& formats, int32_t rate, int32_t channels,
                              int32_t bitrate) {
  int32_t best = -1;
  long bestScore = 0;
  for (std::size_t index = 0; index < formats.size(); ++index) {
    const auto& format = formats[index];
    const long score = 1000 * std::labs(long{format.wave.nChannels} - channels) +
                       std::labs(long(format.bitrate / 1000) - bitrate / 1000) +
                       std::labs(long(format.wave.nSamplesPerSec) - rate);
    if (best < 0 || score < bestScore) best = static_cast<int32_t>(index), bestScore = score;
  }
  return best;
}

}  // namespace profile_test
