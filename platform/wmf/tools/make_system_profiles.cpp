// Writes the system profile list file WMSysPr9.prx: a set of profiles for the codecs this
// runtime encodes (several picture sizes, frame rates and bitrates, audio-only and video-only
// ones too), each built through the profile manager from the codec list and saved as its
// profile document, framed as a profile list: "<PRX>", CR LF, the documents, CR LF, "</PRX>",
// every LF stored as CR LF, each character as one byte.
//
// Usage: make_system_profiles OUTPUT
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qovcom/com_ptr.h"
#include "wmf_media_props.h"
#include "wmf_profile_manager.h"

namespace {

// Rate and channel count must match a codec format exactly, while kbps merely steers the choice to
// the nearest bitrate. kbps counts thousands of bits per second, unlike VideoChoice::bitrate,
// which is in plain bits per second.
struct AudioChoice {
  DWORD rate;
  WORD channels;
  DWORD kbps;
};
struct VideoChoice {
  // Passed to GetCodecFormat as the codec index, so the values depend on the order of the
  // runtime's video codec list.
  DWORD codec;  // 0 "Windows Media Video V7", 1 "Windows Media Video V8"
  LONG width, height;
  double frameRate;
  DWORD bitrate;
  DWORD keyFrameSeconds;
};
// A choice whose flag is false is never read, which is why the table can leave it as {}.
struct SystemProfile {
  const char* name;
  const char* description;
  bool hasVideo;
  VideoChoice video;
  bool hasAudio;
  AudioChoice audio;
};

// Profiles are written in table order. The names and descriptions are plain text, not derived from
// the numbers beside them, so change both together. Video and audio bitrates share the advertised
// total: in the first entry 1350000 + 128000 = 1478000 bits per second, under 1500 Kbps.
const SystemProfile kProfiles[] = {
    {"Video for broadband (1500 Kbps)", "640x480, 30 fps video; 128 kbps, 44 kHz, stereo audio", true,
     {1, 640, 480, 30.0, 1350000, 5}, true, {44100, 2, 128}},
    {"Video for broadband (768 Kbps)", "640x480, 25 fps video; 64 kbps, 44 kHz, stereo audio", true,
     {1, 640, 480, 25.0, 700000, 5}, true, {44100, 2, 64}},
    {"Video for DVD-size pictures (2 Mbps)", "720x480, 29.97 fps video; 192 kbps, 48 kHz, stereo audio", true,
     {1, 720, 480, 29.97, 1800000, 5}, true, {48000, 2, 192}},
    {"Video for LAN (384 Kbps)", "320x240, 30 fps video; 48 kbps, 44 kHz, stereo audio", true,
     {1, 320, 240, 30.0, 330000, 8}, true, {44100, 2, 48}},
    {"Video for cable modems (256 Kbps)", "320x240, 15 fps video; 48 kbps, 32 kHz, stereo audio", true,
     {1, 320, 240, 15.0, 200000, 8}, true, {32000, 2, 48}},
    {"Video for pocket devices (150 Kbps)", "208x160, 15 fps video; 32 kbps, 32 kHz, stereo audio", true,
     {1, 208, 160, 15.0, 115000, 8}, true, {32000, 2, 32}},
    {"Video V7 for ISDN (100 Kbps)", "240x176, 15 fps video; 32 kbps, 22 kHz, stereo audio", true,
     {0, 240, 176, 15.0, 65000, 10}, true, {22050, 2, 32}},
    {"Video V7 for dial-up modems (56 Kbps)", "176x144, 15 fps video; 24 kbps, 16 kHz, mono audio", true,
     {0, 176, 144, 15.0, 30000, 10}, true, {16000, 1, 24}},
    {"Video only for broadband (500 Kbps)", "320x240, 30 fps video without audio", true,
     {1, 320, 240, 30.0, 500000, 5}, false, {}},
    {"Video V7 only for LAN (1 Mbps)", "640x480, 25 fps video without audio", true,
     {0, 640, 480, 25.0, 1000000, 5}, false, {}},
    {"Audio for CD quality (128 Kbps)", "128 kbps, 44 kHz, stereo audio", false, {}, true, {44100, 2, 128}},
    {"Audio for high quality (192 Kbps)", "192 kbps, 48 kHz, stereo audio", false, {}, true, {48000, 2, 192}},
    {"Audio for FM radio quality (64 Kbps)", "64 kbps, 44 kHz, stereo audio", false, {}, true, {44100, 2, 64}},
    {"Audio for voice (32 Kbps)", "32 kbps, 22 kHz, mono audio", false, {}, true, {22050, 1, 32}},
    {"Audio for dial-up modems (24 Kbps)", "24 kbps, 8 kHz, mono audio", false, {}, true, {8000, 1, 24}},
};

constexpr DWORD kBufferWindow = 5000;  // ms
constexpr DWORD kVideoQuality = 75;

// Ends the process from any depth. Profile building finishes before main opens the output, so a
// failure reported here leaves an existing output file as it was.
[[noreturn]] void Fail(const char* what, HRESULT hr) {
  std::fprintf(stderr, "make_system_profiles: %s failed (0x%08X)\n", what, static_cast<unsigned>(hr));
  std::exit(1);
}
void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) Fail(what, hr);
}

// Widens char by char without decoding, so the table's strings must stay ASCII.
std::u16string Wide(const char* text) { return std::u16string(text, text + std::strlen(text)); }

// Returns header and format as one block. pbFormat points into that block, so the vector must
// outlive any use of the pointer, and a copy of the vector would still point into the first one.
std::vector<uint8_t> MediaTypeOf(IWMStreamConfig* config) {
  ComPtr<IWMMediaProps> props;
  Check(config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf())), "media props");
  DWORD size = 0;
  // With a null type the call reports the block's size, which the second call then needs as its
  // buffer size.
  Check(props->GetMediaType(nullptr, &size), "GetMediaType");
  std::vector<uint8_t> block(size);
  Check(props->GetMediaType(reinterpret_cast<WM_MEDIA_TYPE*>(block.data()), &size), "GetMediaType");
  return block;
}

// The codec format of the wanted rate and channels whose bitrate is nearest the wanted one.
ComPtr<IWMStreamConfig> AudioFormat(IWMCodecInfo3* info, const AudioChoice& wanted) {
  DWORD count = 0;
  Check(info->GetCodecFormatCount(WMMEDIATYPE_Audio, 0, &count), "GetCodecFormatCount");
  ComPtr<IWMStreamConfig> best;
  // Larger than any possible distance, so the first format with matching rate and channels is
  // taken.
  double bestDistance = 1e18;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IWMStreamConfig> format;
    Check(info->GetCodecFormat(WMMEDIATYPE_Audio, 0, i, format.ReleaseAndGetAddressOf()), "GetCodecFormat");
    const std::vector<uint8_t> block = MediaTypeOf(format.Get());
    WAVEFORMATEX wave;
    // Copies the 18 fixed bytes and leaves out the codec data behind them; the choice needs
    // nothing from it.
    std::memcpy(&wave, reinterpret_cast<const WM_MEDIA_TYPE*>(block.data())->pbFormat, sizeof wave);
    if (wave.nSamplesPerSec != wanted.rate || wave.nChannels != wanted.channels) continue;
    // Compared in bits per second: a format of 16005 bytes per second gives 128040, which is 40
    // away from a wanted 128 kbps.
    const double distance = std::fabs(wave.nAvgBytesPerSec * 8.0 - wanted.kbps * 1000.0);
    // The strict comparison keeps the earlier format when two are equally near.
    if (distance < bestDistance) best = format, bestDistance = distance;
  }
  // Without an exact match of rate and channels the tool stops, so callers never receive a null
  // stream.
  if (!best) Fail("finding an audio format", E_FAIL);
  return best;
}

// Sets no bitrate: the stream keeps that of the codec format found, which may differ from
// wanted.kbps.
void AddAudio(IWMProfile* profile, IWMCodecInfo3* info, const AudioChoice& wanted, WORD number) {
  ComPtr<IWMStreamConfig> stream = AudioFormat(info, wanted);
  ComPtr<IWMStreamConfig3> languages;
  Check(stream.As(IID_IWMStreamConfig3, &languages), "IWMStreamConfig3");
  Check(stream->SetStreamNumber(number), "SetStreamNumber");
  Check(stream->SetStreamName(u"Audio Stream"), "SetStreamName");
  Check(stream->SetBufferWindow(kBufferWindow), "SetBufferWindow");
  Check(languages->SetLanguage(u"en-us"), "SetLanguage");
  Check(profile->AddStream(stream.Get()), "AddStream (audio)");
}

// Takes the codec's first format as a template, edits its media type inside the block, and hands
// it back with SetMediaType before the stream joins the profile.
void AddVideo(IWMProfile* profile, IWMCodecInfo3* info, const VideoChoice& wanted, WORD number) {
  ComPtr<IWMStreamConfig> stream;
  Check(info->GetCodecFormat(WMMEDIATYPE_Video, wanted.codec, 0, stream.ReleaseAndGetAddressOf()), "GetCodecFormat");
  std::vector<uint8_t> block = MediaTypeOf(stream.Get());
  auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(block.data());
  auto* video = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
  video->rcSource = video->rcTarget = {0, 0, wanted.width, wanted.height};
  video->bmiHeader.biWidth = wanted.width;
  video->bmiHeader.biHeight = wanted.height;
  video->dwBitRate = wanted.bitrate;
  // Frame time in 100-ns units, truncated: 30 fps gives 333333 and 29.97 fps gives 333667.
  video->AvgTimePerFrame = static_cast<REFERENCE_TIME>(10000000.0 / wanted.frameRate);
  ComPtr<IWMVideoMediaProps> props;
  Check(stream.As(IID_IWMVideoMediaProps, &props), "IWMVideoMediaProps");
  Check(props->SetMediaType(type), "SetMediaType");
  Check(props->SetQuality(kVideoQuality), "SetQuality");
  // Widened before multiplying, since a 32-bit product would wrap from 430 seconds on; 5 seconds
  // become 50000000 units.
  Check(props->SetMaxKeyFrameSpacing(LONGLONG{wanted.keyFrameSeconds} * 10000000), "SetMaxKeyFrameSpacing");
  ComPtr<IWMStreamConfig3> languages;
  Check(stream.As(IID_IWMStreamConfig3, &languages), "IWMStreamConfig3");
  Check(languages->SetLanguage(u"en-us"), "SetLanguage");
  Check(stream->SetStreamNumber(number), "SetStreamNumber");
  Check(stream->SetStreamName(u"Video Stream"), "SetStreamName");
  // The same value as dwBitRate in the video header above; keep the two equal.
  Check(stream->SetBitrate(wanted.bitrate), "SetBitrate");
  Check(stream->SetBufferWindow(kBufferWindow), "SetBufferWindow");
  // Must come last, because the profile takes a copy and later changes to the stream would not
  // reach it.
  Check(profile->AddStream(stream.Get()), "AddStream (video)");
}

// Appends `text` as one byte per code unit, every LF as CR LF.
void AppendListText(std::string& out, std::u16string_view text) {
  // Expects bare LF line ends, as an existing CR LF would become CR CR LF. Characters above U+00FF
  // lose their high byte.
  for (const char16_t unit : text) {
    if (unit == u'\n') out.push_back('\r');
    out.push_back(static_cast<char>(unit & 0xFF));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_system_profiles OUTPUT\n");
    return 2;
  }
  ComPtr<IWMProfileManager> manager;
  Check(WMCreateProfileManager(manager.ReleaseAndGetAddressOf()), "WMCreateProfileManager");
  ComPtr<IWMCodecInfo3> info;
  Check(manager.As(IID_IWMCodecInfo3, &info), "IWMCodecInfo3");

  // The whole list is gathered in memory and written once every profile has succeeded.
  std::string file;
  AppendListText(file, u"<PRX>\n");
  for (const SystemProfile& entry : kProfiles) {
    ComPtr<IWMProfile> profile;
    Check(manager->CreateEmptyProfile(WMT_VER_9_0, profile.ReleaseAndGetAddressOf()), "CreateEmptyProfile");
    Check(profile->SetName(Wide(entry.name).c_str()), "SetName");
    Check(profile->SetDescription(Wide(entry.description).c_str()), "SetDescription");
    if (entry.hasAudio) AddAudio(profile.Get(), info.Get(), entry.audio, 1);
    // Numbers run from 1 without a gap: video is stream 2 behind audio, or stream 1 alone.
    if (entry.hasVideo) AddVideo(profile.Get(), info.Get(), entry.video, entry.hasAudio ? 2 : 1);
    DWORD length = 0;
    Check(manager->SaveProfile(profile.Get(), nullptr, &length), "SaveProfile");
    std::u16string text(length, u'\0');
    Check(manager->SaveProfile(profile.Get(), text.data(), &length), "SaveProfile");
    // The length includes the terminating NUL, which must not end up between the documents.
    text.resize(length - 1);
    AppendListText(file, text);
  }
  AppendListText(file, u"\n</PRX>");

  // Binary mode, because the line ends are already CR LF and a text mode could expand them again.
  FILE* out = std::fopen(argv[1], "wb");
  // The result of fclose counts too, since buffered bytes may fail to reach the disk only at that
  // point.
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "make_system_profiles: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
