// The writer taking its profile from the profile layer: every setting of a profile's streams
// reaching the writer, a file written from a profile built through the profile manager read by
// ffprobe and GStreamer, and profiles the writer cannot take refused with the writer unchanged.
#include "wmf_writer_feed.h"
#include "wmf_writer_profile_from_profile.h"

namespace {

using namespace writer_test;

// Reads the name back through the stream's own config, so a test can compare the writer's copy
// with what the profile holds instead of a literal. The length goes in as the room in the buffer,
// 64 characters with the terminator, so a longer name would not fit.
std::u16string StreamName(IWMProfile* profile, DWORD index) {
  ComPtr<IWMStreamConfig> config;
  EXPECT_EQ(profile->GetStream(index, config.ReleaseAndGetAddressOf()), S_OK);
  WCHAR name[64] = {};
  WORD length = 64;
  EXPECT_EQ(config->GetStreamName(name, &length), S_OK);
  return name;
}

TEST(SetProfile, EverySettingOfTheProfilesStreamsReachesTheWriter) {
  ComPtr<IWMProfileManager> manager = profile_test::NewManager();
  ComPtr<IWMProfile> profile = profile_test::TwoStreamProfile(manager.Get());
  wmf::WriterProfile read;
  ASSERT_EQ(wmf::WriterProfileFromProfile(profile.Get(), read), S_OK);
  EXPECT_EQ(read.name, u"Two & \"streams\" <test>");
  ASSERT_EQ(read.streams.size(), 2u);

  const wmf::WriterStreamSpec& audio = read.streams[0];
  EXPECT_EQ(audio.streamNumber, 1);
  EXPECT_EQ(audio.majorType, WMMEDIATYPE_Audio);
  EXPECT_EQ(audio.streamName, StreamName(profile.Get(), 0));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test:
  // "Audio" followed by anything passes.
  EXPECT_EQ(audio.connectionName.rfind(u"Audio", 0), 0u);
  EXPECT_EQ(audio.language, u"en-us");
  EXPECT_FALSE(audio.vbr);
  EXPECT_GT(audio.bitrate, 0u);

  const wmf::WriterStreamSpec& video = read.streams[1];
  EXPECT_EQ(video.streamNumber, 2);
  EXPECT_EQ(video.majorType, WMMEDIATYPE_Video);
  EXPECT_EQ(video.streamName, u"Video Stream");
  EXPECT_EQ(video.connectionName, u"Video");
  EXPECT_EQ(video.language, u"de-de");
  EXPECT_EQ(video.bitrate, 1000000u);
  EXPECT_EQ(video.bufferWindowMs, 3000u);
  // In units of 100 ns, so 80000000 is 8 seconds between key frames.
  EXPECT_EQ(video.maxKeyFrameSpacing, 80000000u);
  EXPECT_EQ(video.quality, 75u);
  EXPECT_TRUE(video.vbr);
  EXPECT_EQ(video.vbrQuality, 80u);

  // The media types are the streams' own, header and format.
  for (DWORD i = 0; i < 2; ++i) {
    ComPtr<IWMStreamConfig> config;
    ASSERT_EQ(profile->GetStream(i, config.ReleaseAndGetAddressOf()), S_OK);
    // The header below is a view into this block and its format bytes are read through pbFormat,
    // so the block has to stay alive until the last comparison.
    const std::vector<uint8_t> block = profile_test::MediaTypeOf(config.Get());
    const auto* header = reinterpret_cast<const WM_MEDIA_TYPE*>(block.data());
    const wmf::MediaTypeBlock& copied = read.streams[i].mediaType;
    EXPECT_EQ(copied.subtype(), header->subtype);
    EXPECT_EQ(copied.formattype(), header->formattype);
    // Compares the format bytes by value and length; equal GUIDs alone would not show a format
    // that was cut short or left out.
    EXPECT_EQ(copied.format(), std::vector<uint8_t>(header->pbFormat, header->pbFormat + header->cbFormat));
  }
}

TEST(SetProfile, AProfileBuiltThroughTheManagerWritesAFileBothReadersAccept) {
  if (!ffmpeg_fixtures::HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  ffmpeg_fixtures::TempDir dir;
  const std::string path = dir.File("built.wmv");
  ComPtr<IWMProfileManager> manager = profile_test::NewManager();
  ComPtr<IWMProfile> profile = profile_test::TwoStreamProfile(manager.Get());
  ComPtr<IWMWriter> writer;
  ASSERT_EQ(WMCreateWriter(nullptr, writer.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(writer->SetProfile(profile.Get()), S_OK);
  profile.Reset();  // the writer keeps what it needs

  const std::vector<InputFormat> inputs = InputFormats(writer.Get());
  ASSERT_EQ(inputs.size(), 2u);
  ASSERT_FALSE(inputs[0].video);
  ASSERT_TRUE(inputs[1].video);
  EXPECT_EQ(inputs[1].width, 640);
  EXPECT_EQ(inputs[1].height, 480);
  EXPECT_EQ(inputs[1].frameDuration, 333667);
  ASSERT_EQ(Begin(writer.Get(), path), S_OK);
  const std::vector<int> written = WriteFromInputTypes(writer.Get(), inputs, 1.0);
  // Pictures start every 333667 units of 100 ns. The 30th starts at 29 * 333667 = 9676343, inside
  // the one second asked for, and a 31st would start at 10010010, past it.
  ASSERT_EQ(written[1], 30);

  const std::vector<ffmpeg_fixtures::ProbeRecord> streams = ffmpeg_fixtures::ProbeStreams(path);
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0].Get("codec_name"), "wmav2");
  EXPECT_EQ(streams[0].Int("sample_rate"), inputs[0].rate);
  EXPECT_EQ(streams[0].Int("channels"), inputs[0].channels);
  EXPECT_EQ(streams[1].Get("codec_name"), "wmv2");
  EXPECT_EQ(streams[1].Int("width"), 640);
  EXPECT_EQ(streams[1].Int("height"), 480);
  EXPECT_EQ(wmf_test::ProbeOf(path, "packet", 1).size(), 30u);
  // The codec is lossy, so the first picture is held to a likeness and not to equal bytes: 30 dB
  // allows a mean squared error of about 65 per 8-bit sample. SmoothPicture makes its rows
  // bottom-up, so they are turned before the comparison.
  EXPECT_GE(Psnr8(wmf_test::FfmpegPictures(path).substr(0, 640 * 480 * 3), wmf_test::TopDown(SmoothPicture(640, 480, 0), 640, 480)),
            30);

  // Skipped only here, so that the ffprobe checks above still count on a machine without
  // GStreamer.
  if (!HaveGStreamer()) GTEST_SKIP() << "GStreamer is not installed";
  const std::string report = Discover(path);
  EXPECT_EQ(Count(report, "video #"), 1) << report;
  EXPECT_EQ(Count(report, "audio #"), 1) << report;
  const std::string decoded = dir.File("pictures.raw");
  ASSERT_TRUE(GstDecode(path, "video_0", "video/x-raw,format=BGR", decoded));
  // A row of 640 * 3 = 1920 bytes is already a multiple of 4, so no padding enters the sum: 921600
  // bytes a picture, 27648000 for all 30.
  EXPECT_EQ(ReadBytes(decoded).size(), 640u * 480 * 3 * 30);
}

// A profile of another implementation: only the methods every profile must answer, a stream
// whose media type may be missing or claim a format longer than the block it fills, the rest
// E_NOTIMPL.
class ForeignStream : public IWMStreamConfig, public IWMMediaProps {
 public:
  ForeignStream(WORD number, wmf::MediaTypeBlock type, DWORD overstatedBy = 0)
      : number_(number), type_(std::move(type)), overstatedBy_(overstatedBy) {}
  // Both bases lead to IUnknown, so that request is always answered through IWMStreamConfig, which
  // keeps one identity for the object. IWMMediaProps is refused when there is no type, which is
  // how a stream without a media type shows itself to the caller.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IWMStreamConfig) *out = static_cast<IWMStreamConfig*>(this);
    else if (iid == IID_IWMMediaProps && !type_.empty()) *out = static_cast<IWMMediaProps*>(this);
    else return *out = nullptr, E_NOINTERFACE;
    return S_OK;
  }
  // The counts are constants and nothing is ever deleted: the tests keep these objects on the
  // stack, declared before the writer so that they outlive it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // An untyped stream still calls itself audio, so it is the missing media type that sets it apart
  // and not an odd stream type.
  HRESULT GetStreamType(GUID* type) override { return *type = type_.empty() ? WMMEDIATYPE_Audio : type_.majortype(), S_OK; }
  HRESULT GetStreamNumber(WORD* number) override { return *number = number_, S_OK; }
  HRESULT GetBitrate(DWORD* bitrate) override { return *bitrate = 0, S_OK; }
  HRESULT GetType(GUID* type) override { return *type = type_.majortype(), S_OK; }
  HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override {
    const HRESULT hr = type_.CopyTo(type, size);
    // Only a filled header is changed; a call with a null type, which asks for the size, passes
    // through as it is. The size returned stays true while cbFormat claims more, so a reader that
    // trusts cbFormat would run past the block.
    if (type && SUCCEEDED(hr)) type->cbFormat += overstatedBy_;
    return hr;
  }
  HRESULT SetMediaType(WM_MEDIA_TYPE*) override { return E_NOTIMPL; }

 private:
  WORD number_;
  wmf::MediaTypeBlock type_;
  DWORD overstatedBy_;
};

// Borrows its streams: the pointers are not owned and must stay valid as long as the profile is
// used.
class ForeignProfile : public IWMProfile {
 public:
  explicit ForeignProfile(std::vector<ForeignStream*> streams, HRESULT countResult = S_OK)
      : streams_(std::move(streams)), countResult_(countResult) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid != IID_IUnknown && iid != IID_IWMProfile) return *out = nullptr, E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // The count is written even when the result is a failure, so a caller that looks at the count
  // and ignores the result would carry on with a plausible number.
  HRESULT GetStreamCount(DWORD* count) override { return *count = static_cast<DWORD>(streams_.size()), countResult_; }
  // Hands out the pointer without AddRef, which works only because ForeignStream does not count
  // its references.
  HRESULT GetStream(DWORD index, IWMStreamConfig** config) override {
    if (index >= streams_.size()) return E_INVALIDARG;
    *config = streams_[index];
    return S_OK;
  }

 private:
  std::vector<ForeignStream*> streams_;
  HRESULT countResult_;
};

TEST(SetProfile, AnotherImplementationsProfileNeedsOnlyItsStreamsAndTypes) {
  // Stream number 3 on the only stream: the input is still found at index 0 below, as inputs go by
  // position and not by stream number.
  ForeignStream pcm(3, PcmSpec(3, 22050, 1).mediaType);
  ForeignProfile profile({&pcm});
  ComPtr<IWMWriter> writer;
  ASSERT_EQ(WMCreateWriter(nullptr, writer.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(writer->SetProfile(&profile), S_OK);
  const std::vector<InputFormat> inputs = InputFormats(writer.Get());
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].rate, 22050u);
  EXPECT_EQ(inputs[0].channels, 1);
}

TEST(SetProfile, ProfilesTheWriterCannotTakeLeaveItAsItWas) {
  ComPtr<IWMProfileManager> manager = profile_test::NewManager();
  ComPtr<IWMProfile> empty;
  ASSERT_EQ(manager->CreateEmptyProfile(WMT_VER_9_0, empty.ReleaseAndGetAddressOf()), S_OK);
  // A WMV stream larger than the encoder takes; the profile layer itself allows it.
  ComPtr<IWMProfile> huge;
  ASSERT_EQ(manager->CreateEmptyProfile(WMT_VER_9_0, huge.ReleaseAndGetAddressOf()), S_OK);
  {
    ComPtr<IWMStreamConfig> config;
    ASSERT_EQ(huge->CreateNewStream(WMMEDIATYPE_Video, config.ReleaseAndGetAddressOf()), S_OK);
    // The size is the only thing meant to be refused; codec, rate and bitrate are ordinary.
    wmf::WriterStreamSpec spec = WmvSpec(1, kWmv2, 6000, 4000, 25, 1000000);
    WM_MEDIA_TYPE header = spec.mediaType.Header();
    ComPtr<IWMMediaProps> props;
    ASSERT_EQ(config.As(IID_IWMMediaProps, &props), S_OK);
    ASSERT_EQ(props->SetMediaType(&header), S_OK);
    ASSERT_EQ(config->SetStreamNumber(1), S_OK);
    ASSERT_EQ(config->SetBitrate(1000000), S_OK);
    ASSERT_EQ(huge->AddStream(config.Get()), S_OK);
  }
  ForeignStream untyped(1, wmf::MediaTypeBlock());
  ForeignStream mp3(1, AudioSpec(1, WMMEDIASUBTYPE_MP3, 0x55, 44100, 2, 16, 16000).mediaType);
  // Two objects with the same number, each a type the writer takes by itself, so only the
  // repetition can be the cause of a refusal.
  ForeignStream pcm(1, PcmSpec(1, 8000, 1).mediaType), pcmAgain(1, PcmSpec(1, 8000, 1).mediaType);
  ForeignStream overstated(1, PcmSpec(1, 8000, 1).mediaType, 4096);
  // The failing profile holds a good stream, which leaves the result of GetStreamCount as the only
  // reason to refuse it.
  ForeignProfile noType({&untyped}), lying({&overstated}), noCodec({&mp3}), repeated({&pcm, &pcmAgain}), failing({&pcm}, E_UNEXPECTED);

  // The expected codes tell the causes apart: E_INVALIDARG for a faulty set of streams,
  // NS_E_INVALID_OUTPUT_FORMAT for a stream that cannot be produced, and the profile's own error
  // passed on unchanged.
  struct Case {
    const char* name;
    IWMProfile* profile;
    HRESULT expected;
  } cases[] = {
      {"null", nullptr, E_POINTER},
      {"no streams", empty.Get(), E_INVALIDARG},
      {"picture too large", huge.Get(), NS_E_INVALID_OUTPUT_FORMAT},
      {"no media type", &noType, NS_E_INVALID_OUTPUT_FORMAT},
      {"a format beyond its block", &lying, NS_E_INVALID_OUTPUT_FORMAT},
      {"a codec the writer lacks", &noCodec, NS_E_INVALID_OUTPUT_FORMAT},
      {"a stream number twice", &repeated, E_INVALIDARG},
      {"the stream count fails", &failing, E_UNEXPECTED},
  };
  ComPtr<IWMWriter> writer;
  ASSERT_EQ(WMCreateWriter(nullptr, writer.ReleaseAndGetAddressOf()), S_OK);
  // One writer goes through all the cases, so anything a refused profile left behind would show in
  // the input count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(writer->SetProfile(c.profile), c.expected);
    DWORD count = 0;
    EXPECT_EQ(writer->GetInputCount(&count), NS_E_INVALID_REQUEST);  // still no profile
  }
  ComPtr<IWMProfile> good = profile_test::TwoStreamProfile(manager.Get());
  ASSERT_EQ(writer->SetProfile(good.Get()), S_OK);
  // The same cases again, now with a profile in place that each refusal must leave alone. The
  // count is not enough: the profile with a repeated number has two streams as well, but both are
  // sound, so the width of 640 proves the good one is still there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(writer->SetProfile(c.profile), c.expected);
    const std::vector<InputFormat> inputs = InputFormats(writer.Get());
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1].width, 640);
  }

  // Nor does a profile change while a file is being written.
  ffmpeg_fixtures::TempDir dir;
  ASSERT_EQ(Begin(writer.Get(), dir.File("busy.wmv")), S_OK);
  // This profile was accepted above, so only the open file can be the reason for the refusal.
  // EndWriting must then still succeed, though no sample was written.
  EXPECT_EQ(writer->SetProfile(good.Get()), NS_E_INVALID_REQUEST);
  EXPECT_EQ(writer->EndWriting(), S_OK);
}

}  // namespace
