// The stream-configuration helpers against the profile layer: the two uncompressed tables,
// media type blocks, enumeration settings, the four stream builders and stream languages
// through the registered MLang module.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "qovcom/combase.h"
#include "qovcom/com_ptr.h"
#include "stream_config_helpers.h"
#include "wmf_object_counts.h"
#include "wmf_profile_manager.h"
#include "wmf_results.h"

#ifndef QOV_MLANG_PATH
#error "QOV_MLANG_PATH must name the built MLang module"
#endif

namespace {

using qovwmv::MediaTypeBlockPtr;

// A temporary registry with the MLang module registered (or not), COM initialised, and a
// profile to build streams in.
class StreamHelpersTest : public ::testing::Test {
 protected:
  // The order matters: the registry variable must point into the temporary directory before the
  // MLang module registers itself, so that the streams' later language lookups find it there. The
  // fatal assertions end the setup at the first step that fails.
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    // An unset TMPDIR and one set to nothing both give /tmp. The string must be writable, because
    // mkdtemp replaces the six X characters in place, and the finished name is read back from it.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qov-streams-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    setenv("QOVCOM_REGISTRY", (directory_ + "/registry").c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    void* module = dlopen(QOV_MLANG_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr);
    // RTLD_LOCAL keeps the module's symbols out of the global lookup, so its registration function
    // is fetched by name and called through a pointer.
    auto registerServer = reinterpret_cast<DllRegisterServerFunction>(dlsym(module, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), S_OK);
    // The baseline is read before the manager exists. The manager, its codec interface, the
    // profile and whatever a test makes must therefore all be gone when TearDown compares.
    objectsBefore_ = wmf::ObjectCounts().Objects();
    ASSERT_EQ(WMCreateProfileManager(manager_.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(manager_.As(IID_IWMCodecInfo3, &info_), S_OK);
    ASSERT_EQ(manager_->CreateEmptyProfile(WMT_VER_9_0, profile_.ReleaseAndGetAddressOf()), S_OK);
  }
  // The three members are released before the count, or they would show up as leaks themselves,
  // and before COM is shut down. Smart pointers local to a test body are gone by then, because the
  // body returns before TearDown runs.
  void TearDown() override {
    profile_.Reset();
    info_.Reset();
    manager_.Reset();
    EXPECT_EQ(wmf::ObjectCounts().Objects(), objectsBefore_) << "an object was not released";
    CoUninitialize();
    unsetenv("QOVCOM_REGISTRY");
    // With an error code passed in, remove_all reports a failed cleanup there instead of throwing,
    // and the test result does not depend on it.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // Asks for the size first, then fills a buffer of that size. The result points into the caller's
  // storage, so it holds only while that vector lives and is not resized; two types that are
  // compared need two vectors.
  static WM_MEDIA_TYPE* TypeOf(IWMStreamConfig* config, std::vector<uint8_t>& storage) {
    ComPtr<IWMMediaProps> props;
    EXPECT_EQ(config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf())), S_OK);
    DWORD size = 0;
    EXPECT_EQ(props->GetMediaType(nullptr, &size), S_OK);
    storage.assign(size, 0);
    EXPECT_EQ(props->GetMediaType(reinterpret_cast<WM_MEDIA_TYPE*>(storage.data()), &size), S_OK);
    return reinterpret_cast<WM_MEDIA_TYPE*>(storage.data());
  }
  static std::u16string LanguageOf(IWMStreamConfig* config) {
    ComPtr<IWMStreamConfig3> stream;
    EXPECT_EQ(config->QueryInterface(IID_IWMStreamConfig3, reinterpret_cast<void**>(stream.ReleaseAndGetAddressOf())), S_OK);
    WCHAR text[32] = {};
    // On the way in, the length is the room in the buffer, counted in characters and not bytes.
    WORD length = 32;
    EXPECT_EQ(stream->GetLanguage(text, &length), S_OK);
    return text;
  }
  // A 4-byte property of the stream, or nothing when it was never written.
  static std::optional<DWORD> PropertyOf(IWMStreamConfig* config, const WCHAR* name) {
    ComPtr<IWMPropertyVault> vault;
    EXPECT_EQ(config->QueryInterface(IID_IWMPropertyVault, reinterpret_cast<void**>(vault.ReleaseAndGetAddressOf())), S_OK);
    WMT_ATTR_DATATYPE type{};
    DWORD value = 0, size = sizeof value;
    // Any result other than S_OK counts as not written. A property stored as 0 still comes back as
    // a value, which lets the tests tell "_VBRENABLED" written as FALSE from one that is missing.
    if (vault->GetPropertyByName(name, &type, reinterpret_cast<BYTE*>(&value), &size) != S_OK) return std::nullopt;
    return value;
  }

  std::string directory_;
  long objectsBefore_ = 0;
  ComPtr<IWMProfileManager> manager_;
  ComPtr<IWMCodecInfo3> info_;
  ComPtr<IWMProfile> profile_;
};

// The sampled audio entries fit a layout of four per rate, in the order mono 8, stereo 8, mono 16
// and stereo 16 bits. Index 9 is 2 * 4 + 1, the stereo 8-bit entry of the third rate, 12000. Nine
// rates give the 36 entries.
TEST(StreamHelperTables, UncompressedAudioAndVideoTables) {
  DWORD count = 0;
  ASSERT_EQ(qovwmv::RawAudioFormatCount(&count), S_OK);
  EXPECT_EQ(count, 36u);
  const struct {
    DWORD index, rate;
    WORD channels, bits;
  } audio[] = {{0, 8000, 1, 8}, {3, 8000, 2, 16}, {30, 44100, 1, 16}, {35, 48000, 2, 16}, {9, 12000, 2, 8}};
  for (const auto& entry : audio) {
    DWORD rate = 0;
    WORD channels = 0, bits = 0;
    ASSERT_EQ(qovwmv::RawAudioFormatAt(entry.index, &rate, &channels, &bits), S_OK);
    EXPECT_EQ(rate, entry.rate) << entry.index;
    EXPECT_EQ(channels, entry.channels) << entry.index;
    EXPECT_EQ(bits, entry.bits) << entry.index;
  }
  // The sevens are markers. Index 36 is the first one past the table, and the rate must still be 7
  // after the refusal, so a failed lookup leaves it alone.
  DWORD rate = 7;
  WORD channels = 7, bits = 7;
  EXPECT_EQ(qovwmv::RawAudioFormatAt(36, &rate, &channels, &bits), E_INVALIDARG);
  EXPECT_EQ(rate, 7u);
  EXPECT_EQ(qovwmv::RawAudioFormatAt(0, nullptr, &channels, &bits), E_POINTER);

  GUID subtype{};
  DWORD compression = 0;
  WORD bitCount = 0;
  ASSERT_EQ(qovwmv::RawVideoFormatAt(1, &subtype, &compression, &bitCount), S_OK);
  EXPECT_EQ(subtype, WMMEDIASUBTYPE_RGB24);
  EXPECT_EQ(compression, 0u);
  EXPECT_EQ(bitCount, 24);
  ASSERT_EQ(qovwmv::RawVideoFormatAt(8, &subtype, &compression, &bitCount), S_OK);
  // For this format the first GUID field equals the compression code. Its bytes run from the
  // lowest up: 0x59, 0x56, 0x59, 0x55.
  EXPECT_EQ(subtype, (GUID{0x55595659, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}));
  EXPECT_EQ(compression, 0x55595659u);  // "YVYU"
  EXPECT_EQ(bitCount, 16);
  ASSERT_EQ(qovwmv::RawVideoFormatAt(0, &subtype, &compression, &bitCount), S_OK);
  EXPECT_EQ(subtype, (GUID{0xE436EB7C, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}));
  // The valid indexes are 0 to 8, so 9 is the first one refused.
  EXPECT_EQ(qovwmv::RawVideoFormatAt(9, &subtype, &compression, &bitCount), E_INVALIDARG);
}

TEST(StreamHelperTypes, PcmBlocksAndDuplicates) {
  WM_MEDIA_TYPE* made = nullptr;
  ASSERT_EQ(qovwmv::BuildPcmAudioType(&made, 44100, 2, 16), S_OK);
  // The owner takes over the raw pointer, which leaves "made" free to receive the next block
  // further down.
  MediaTypeBlockPtr pcm(made);
  const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(pcm->pbFormat);
  // The format lies directly behind the media type in the same block, so the two are freed
  // together. For 2 channels of 16 bits a sample frame is 2 * 16 / 8 = 4 bytes, and a second takes
  // 44100 * 4 = 176400.
  EXPECT_EQ(pcm->pbFormat, reinterpret_cast<BYTE*>(pcm.Get() + 1));
  EXPECT_EQ(pcm->cbFormat, 18u);
  EXPECT_EQ(pcm->lSampleSize, 4u);
  EXPECT_EQ(pcm->subtype, WMMEDIASUBTYPE_PCM);
  EXPECT_EQ(wave->nBlockAlign, 4);
  EXPECT_EQ(wave->nAvgBytesPerSec, 176400u);
  EXPECT_EQ(wave->cbSize, 0);
  ASSERT_EQ(qovwmv::BuildPcmAudioType(&made, 8000, 1, 8), S_OK);
  MediaTypeBlockPtr narrow(made);
  EXPECT_EQ(reinterpret_cast<const WAVEFORMATEX*>(narrow->pbFormat)->nAvgBytesPerSec, 8000u);

  WM_MEDIA_TYPE* copy = nullptr;
  ASSERT_EQ(qovwmv::DuplicateMediaType(&copy, pcm.Get()), S_OK);
  MediaTypeBlockPtr duplicate(copy);
  // The copy must point at its own format bytes. A pointer taken over unchanged would still lead
  // into the source block and dangle once that is freed.
  EXPECT_EQ(duplicate->pbFormat, reinterpret_cast<BYTE*>(duplicate.Get() + 1));
  EXPECT_EQ(std::memcmp(duplicate->pbFormat, pcm->pbFormat, 18), 0);
  EXPECT_EQ(qovwmv::DuplicateMediaType(nullptr, pcm.Get()), E_POINTER);
  // A missing source and a missing destination give different codes: E_NOTIMPL here, E_POINTER
  // above.
  EXPECT_EQ(qovwmv::DuplicateMediaType(&copy, nullptr), E_NOTIMPL);
  // A format size without a format is refused rather than read through a null pointer.
  WM_MEDIA_TYPE formatless = *pcm.Get();
  formatless.pbFormat = nullptr;
  EXPECT_EQ(qovwmv::DuplicateMediaType(&copy, &formatless), E_INVALIDARG);
  EXPECT_EQ(qovwmv::BuildPcmAudioType(nullptr, 8000, 1, 8), E_POINTER);
}

TEST(StreamHelperTypes, RawVideoBlocks) {
  // Builds an RGB24-labelled type with the given numbers and returns the result code. The block is
  // freed on return unless the caller passes an owner, which then drops the block it held before.
  const auto build = [](WORD bits, LONG width, LONG height, double rate, DWORD compression = 0, const BYTE* extra = nullptr,
                        DWORD extraLength = 0, MediaTypeBlockPtr* out = nullptr) {
    WM_MEDIA_TYPE* made = nullptr;
    const HRESULT hr = qovwmv::BuildRawVideoType(&made, WMMEDIASUBTYPE_RGB24, compression, bits, extra, extraLength, rate,
                                                 width, height);
    MediaTypeBlockPtr block(made);
    if (out) *out = std::move(block);
    return hr;
  };
  MediaTypeBlockPtr block;
  ASSERT_EQ(build(24, 320, 240, 30.0, 0, nullptr, 0, &block), S_OK);
  auto* video = reinterpret_cast<VIDEOINFOHEADER*>(block->pbFormat);
  // The format is a bare VIDEOINFOHEADER of 88 bytes. One picture takes 320 * 240 * 3 = 230400
  // bytes, and 230400 * 8 * 30 gives the bitrate of 55296000. The frame time is in units of 100
  // ns: 10000000 / 30 is 333333 after rounding.
  EXPECT_EQ(block->cbFormat, 88u);
  EXPECT_EQ(block->lSampleSize, 230400u);
  EXPECT_EQ(video->bmiHeader.biSizeImage, 230400u);
  EXPECT_EQ(video->dwBitRate, 55296000u);
  EXPECT_EQ(video->AvgTimePerFrame, 333333);
  EXPECT_EQ(video->bmiHeader.biHeight, 240);
  EXPECT_EQ(video->rcTarget.right, 320);
  ASSERT_EQ(build(24, 320, 240, 29.97, 0, nullptr, 0, &block), S_OK);
  EXPECT_EQ(reinterpret_cast<VIDEOINFOHEADER*>(block->pbFormat)->AvgTimePerFrame, 333667);
  // A top-down picture holds as many bytes as the bottom-up one.
  ASSERT_EQ(build(24, 320, -240, 30.0, 0, nullptr, 0, &block), S_OK);
  EXPECT_EQ(block->lSampleSize, 230400u);
  // A bitrate beyond 32 bits is held at the largest one.
  ASSERT_EQ(build(32, 8192, 8192, 1000.0, 0, nullptr, 0, &block), S_OK);
  // One picture here is 8192 * 8192 * 32 = 2147483648 bits. A thousand of them a second is far
  // past 4294967295, and a plain 32-bit product would wrap to a small number.
  EXPECT_EQ(reinterpret_cast<VIDEOINFOHEADER*>(block->pbFormat)->dwBitRate, 0xFFFFFFFFu);

  // At 12 bits a pixel an odd width is refused, while the even 322 passes.
  EXPECT_EQ(build(12, 321, 240, 30.0), E_INVALIDARG);
  EXPECT_EQ(build(12, 322, 240, 30.0), S_OK);
  EXPECT_EQ(build(24, 0, 240, 30.0), E_INVALIDARG);
  EXPECT_EQ(build(24, 320, 0, 30.0), E_INVALIDARG);
  EXPECT_EQ(build(24, 320, 240, 0.0), E_INVALIDARG);
  const BYTE masks[12] = {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  // Compression 3 at 16 bits needs 12 bytes of masks, so none at all and 11 bytes are both
  // refused. With all 12 the format grows to 88 + 12 = 100 bytes, and the masks start right behind
  // the header.
  EXPECT_EQ(build(16, 320, 240, 30.0, 3), E_INVALIDARG);
  EXPECT_EQ(build(16, 320, 240, 30.0, 3, masks, 11), E_INVALIDARG);
  ASSERT_EQ(build(16, 320, 240, 30.0, 3, masks, 12, &block), S_OK);
  EXPECT_EQ(block->cbFormat, 100u);
  EXPECT_EQ(std::memcmp(block->pbFormat + 88, masks, 12), 0);
  // An 8-bit picture needs a full palette of 256 entries of 4 bytes, 1024 in all; 1000 bytes are
  // too few.
  std::vector<BYTE> palette(1024, 7);
  EXPECT_EQ(build(8, 320, 240, 30.0, 0, palette.data(), 1000), E_INVALIDARG);
  EXPECT_EQ(build(8, 320, 240, 30.0, 0, palette.data(), 1024), S_OK);
  // With nothing needed the extra arguments are ignored.
  EXPECT_EQ(build(24, 320, 240, 30.0, 0, palette.data(), 5), S_OK);
}

TEST_F(StreamHelpersTest, EnumerationSettingsFollowTheCodec) {
  EXPECT_EQ(qovwmv::ConfigureCodecEnumeration(nullptr, WMMEDIATYPE_Audio, 0, FALSE, 0), E_INVALIDARG);
  // The audio codec has no VBR setting: switching it off is no failure, asking for it is.
  EXPECT_EQ(qovwmv::ConfigureCodecEnumeration(info_.Get(), WMMEDIATYPE_Audio, 0, FALSE, 0), S_OK);
  EXPECT_EQ(qovwmv::ConfigureCodecEnumeration(info_.Get(), WMMEDIATYPE_Audio, 0, TRUE, 1), NS_E_UNSUPPORTED_PROPERTY);
  EXPECT_EQ(qovwmv::ConfigureCodecEnumeration(info_.Get(), WMMEDIATYPE_Video, 0, TRUE, 1), S_OK);
  // The video codec takes VBR with a last argument of 1 but not of 2. NewCodecVideoStream meets
  // the same E_INVALIDARG when mode 3 is asked for with VBR on.
  EXPECT_EQ(qovwmv::ConfigureCodecEnumeration(info_.Get(), WMMEDIATYPE_Video, 0, TRUE, 2), E_INVALIDARG);

  IWMCodecInfo3* acquired = nullptr;
  ASSERT_EQ(qovwmv::AcquireCodecInfo(&acquired), S_OK);
  ASSERT_NE(acquired, nullptr);
  // A pointer that already holds an interface is kept and gains a reference, where a null one is
  // filled. The caller owes one Release in both cases, hence the two below.
  IWMCodecInfo3* again = acquired;
  ASSERT_EQ(qovwmv::AcquireCodecInfo(&again), S_OK);
  EXPECT_EQ(again, acquired);
  again->Release();
  acquired->Release();
  EXPECT_EQ(qovwmv::AcquireCodecInfo(nullptr), E_POINTER);
}

TEST_F(StreamHelpersTest, RawStreams) {
  ComPtr<IWMStreamConfig> audio;
  ASSERT_EQ(qovwmv::NewRawAudioStream(audio.ReleaseAndGetAddressOf(), profile_.Get(), 44100, 2, 16, 1033), S_OK);
  DWORD bitrate = 0, window = 7;
  EXPECT_EQ(audio->GetBitrate(&bitrate), S_OK);
  EXPECT_EQ(audio->GetBufferWindow(&window), S_OK);
  // The bitrate of raw audio is its data rate in bits: 44100 * 2 * 16 = 1411200. The window starts
  // at 7 so that the 0 read back is known to come from the stream.
  EXPECT_EQ(bitrate, 1411200u);
  EXPECT_EQ(window, 0u);
  // Languages go in as numeric identifiers and come out as names: 1033 is "en-us", and 1031 below
  // is "de-de".
  EXPECT_EQ(LanguageOf(audio.Get()), u"en-us");
  EXPECT_EQ(PropertyOf(audio.Get(), u"_VBRENABLED"), DWORD{FALSE});
  DWORD count = 9;
  EXPECT_EQ(profile_->GetStreamCount(&count), S_OK);
  EXPECT_EQ(count, 0u) << "a builder does not add its stream";

  ComPtr<IWMStreamConfig> video;
  ASSERT_EQ(qovwmv::NewRawVideoStream(video.ReleaseAndGetAddressOf(), profile_.Get(), WMMEDIASUBTYPE_RGB24, 0, 24,
                                      nullptr, 0, 320, 240, 30.0, 1031),
            S_OK);
  EXPECT_EQ(video->GetBitrate(&bitrate), S_OK);
  EXPECT_EQ(bitrate, 55296000u);
  EXPECT_EQ(LanguageOf(video.Get()), u"de-de");
  std::vector<uint8_t> storage;
  EXPECT_EQ(TypeOf(video.Get(), storage)->lSampleSize, 230400u);

  // One pointer serves all the refused calls. It must stay null after each failure it is checked
  // for, and a stream left behind by a builder that failed halfway would show in TearDown's count.
  ComPtr<IWMStreamConfig> refused;
  EXPECT_EQ(qovwmv::NewRawVideoStream(refused.ReleaseAndGetAddressOf(), profile_.Get(), WMMEDIASUBTYPE_I420,
                                      WMMEDIASUBTYPE_I420.Data1, 12, nullptr, 0, 321, 240, 30.0, 1033),
            E_INVALIDARG);
  EXPECT_EQ(refused.Get(), nullptr);
  // The audio format is the one accepted above, so only the unknown language can be the cause. A
  // language that cannot be resolved fails the whole builder.
  EXPECT_EQ(qovwmv::NewRawAudioStream(refused.ReleaseAndGetAddressOf(), profile_.Get(), 44100, 2, 16, 0x7FFF),
            E_INVALIDARG);
  EXPECT_EQ(refused.Get(), nullptr);
  EXPECT_EQ(qovwmv::NewRawAudioStream(refused.ReleaseAndGetAddressOf(), nullptr, 44100, 2, 16, 1033), E_INVALIDARG);
  EXPECT_EQ(qovwmv::NewRawAudioStream(nullptr, profile_.Get(), 44100, 2, 16, 1033), E_POINTER);
}

// With null for the codec information the builder gets its own and must release it again. The
// result is compared with format 2 of codec 0 as the fixture's own interface lists it: same
// bitrate and same format bytes, but with the requested window of 3000.
TEST_F(StreamHelpersTest, CodecAudioStreamWithATemporaryCodecInfo) {
  ComPtr<IWMStreamConfig> audio;
  ASSERT_EQ(qovwmv::NewCodecAudioStream(audio.ReleaseAndGetAddressOf(), nullptr, profile_.Get(), 3000, 0, 2, FALSE, 0,
                                        1033),
            S_OK);
  ComPtr<IWMStreamConfig> format;
  ASSERT_EQ(info_->GetCodecFormat(WMMEDIATYPE_Audio, 0, 2, format.ReleaseAndGetAddressOf()), S_OK);
  DWORD expected = 0, bitrate = 0, window = 0;
  EXPECT_EQ(format->GetBitrate(&expected), S_OK);
  EXPECT_EQ(audio->GetBitrate(&bitrate), S_OK);
  EXPECT_EQ(audio->GetBufferWindow(&window), S_OK);
  EXPECT_EQ(bitrate, expected);
  EXPECT_EQ(window, 3000u);
  std::vector<uint8_t> a, b;
  const WM_MEDIA_TYPE* built = TypeOf(audio.Get(), a);
  const WM_MEDIA_TYPE* listed = TypeOf(format.Get(), b);
  ASSERT_EQ(built->cbFormat, listed->cbFormat);
  EXPECT_EQ(std::memcmp(built->pbFormat, listed->pbFormat, built->cbFormat), 0);

  // Added and saved, it carries its language and its default connection name.
  ASSERT_EQ(audio->SetStreamNumber(1), S_OK);
  ASSERT_EQ(profile_->AddStream(audio.Get()), S_OK);
  DWORD length = 0;
  // The first call, without a buffer, only reports the length the text needs; the second fills a
  // string of that size.
  ASSERT_EQ(manager_->SaveProfile(profile_.Get(), nullptr, &length), S_OK);
  std::u16string text(length, u'\0');
  ASSERT_EQ(manager_->SaveProfile(profile_.Get(), text.data(), &length), S_OK);
  // The default name ends in the language identifier in hexadecimal: 1033 is 0x409.
  EXPECT_NE(text.find(u"inputname=\"Audio409\""), std::u16string::npos);
  EXPECT_NE(text.find(u"rfc1766langid=\"en-us\""), std::u16string::npos);

  ComPtr<IWMStreamConfig> refused;
  EXPECT_EQ(qovwmv::NewCodecAudioStream(refused.ReleaseAndGetAddressOf(), info_.Get(), profile_.Get(), 3000, 0, 0, TRUE,
                                        1, 1033),
            NS_E_UNSUPPORTED_PROPERTY);
  // Format 999 is beyond the codec's list, which gives E_INVALIDARG, unlike the unsupported
  // property reported for VBR just above.
  EXPECT_EQ(qovwmv::NewCodecAudioStream(refused.ReleaseAndGetAddressOf(), info_.Get(), profile_.Get(), 3000, 0, 999,
                                        FALSE, 0, 1033),
            E_INVALIDARG);
  EXPECT_EQ(refused.Get(), nullptr);
}

TEST_F(StreamHelpersTest, CodecVideoStreamModes) {
  // Only the VBR flag, the mode and the maximum buffer vary between the builds. The rest is fixed,
  // including a VBR quality of 70 and a maximum bitrate of 1200000, so a property that is absent
  // was left out because of the mode and not for want of a value.
  const auto build = [&](BOOL vbr, DWORD mode, DWORD maxBuffer, ComPtr<IWMStreamConfig>* out) {
    return qovwmv::NewCodecVideoStream(out->ReleaseAndGetAddressOf(), info_.Get(), profile_.Get(), 1, 500000, 3000, 640,
                                       480, 25.0, 90, 8, vbr, mode, 70, 1200000, maxBuffer, 1033);
  };
  ComPtr<IWMStreamConfig> stream;
  ASSERT_EQ(build(FALSE, 0, 0, &stream), S_OK);
  std::vector<uint8_t> storage;
  const WM_MEDIA_TYPE* type = TypeOf(stream.Get(), storage);
  const auto* video = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
  EXPECT_EQ(type->subtype, WMMEDIASUBTYPE_WMV2);
  EXPECT_EQ(video->dwBitRate, 500000u);
  EXPECT_EQ(video->rcSource.right, 640);
  EXPECT_EQ(video->rcTarget.bottom, 480);
  EXPECT_EQ(video->bmiHeader.biWidth, 640);
  EXPECT_EQ(video->bmiHeader.biHeight, 480);
  EXPECT_EQ(video->AvgTimePerFrame, 400000);
  ComPtr<IWMVideoMediaProps> props;
  ASSERT_EQ(stream.As(IID_IWMVideoMediaProps, &props), S_OK);
  LONGLONG spacing = 0;
  DWORD quality = 0;
  EXPECT_EQ(props->GetMaxKeyFrameSpacing(&spacing), S_OK);
  EXPECT_EQ(props->GetQuality(&quality), S_OK);
  // The key frame distance of 8 seconds is stored in units of 100 ns, 8 * 10000000 = 80000000. The
  // frame time of 400000 above is 10000000 / 25 in the same units.
  EXPECT_EQ(spacing, 80000000);
  EXPECT_EQ(quality, 90u);
  // The ordinary quality of 90 is set in every mode shown here, but mode 0 does not write the
  // separate VBR quality.
  EXPECT_EQ(PropertyOf(stream.Get(), u"_VBRQUALITY"), std::nullopt);

  // Mode 1 writes the VBR quality after "_VBRENABLED", whatever the flag says.
  ASSERT_EQ(build(FALSE, 1, 0, &stream), S_OK);
  EXPECT_EQ(PropertyOf(stream.Get(), u"_VBRENABLED"), DWORD{FALSE});
  EXPECT_EQ(PropertyOf(stream.Get(), u"_VBRQUALITY"), 70u);
  ASSERT_EQ(build(TRUE, 1, 0, &stream), S_OK);
  EXPECT_EQ(PropertyOf(stream.Get(), u"_VBRENABLED"), DWORD{TRUE});
  // Mode 2 writes the maximum bitrate, and the maximum buffer only when it is not 0.
  ASSERT_EQ(build(FALSE, 2, 0, &stream), S_OK);
  EXPECT_EQ(PropertyOf(stream.Get(), u"_RMAX"), 1200000u);
  EXPECT_EQ(PropertyOf(stream.Get(), u"_BMAX"), std::nullopt);
  ASSERT_EQ(build(FALSE, 2, 10000, &stream), S_OK);
  EXPECT_EQ(PropertyOf(stream.Get(), u"_BMAX"), 10000u);
  ASSERT_EQ(build(FALSE, 3, 10000, &stream), S_OK);
  // Mode 3 without VBR is accepted, and the maximum bitrate that was passed is not written.
  EXPECT_EQ(PropertyOf(stream.Get(), u"_RMAX"), std::nullopt);
  // Two-pass VBR is what these codecs do not do: the enumeration refuses it.
  ComPtr<IWMStreamConfig> refused;
  EXPECT_EQ(build(TRUE, 3, 0, &refused), E_INVALIDARG);
  EXPECT_EQ(refused.Get(), nullptr);

  // Mode 4 is refused before anything is made.
  const long objects = wmf::ObjectCounts().Objects();
  EXPECT_EQ(build(FALSE, 4, 0, &refused), E_FAIL);
  EXPECT_EQ(refused.Get(), nullptr);
  // The stream from the last successful build is still held and counts on both sides, so equal
  // numbers mean that the refused call left nothing behind.
  EXPECT_EQ(wmf::ObjectCounts().Objects(), objects);
}

TEST_F(StreamHelpersTest, LanguageNeedsTheRegisteredLookup) {
  ComPtr<IWMStreamConfig> stream;
  ASSERT_EQ(profile_->CreateNewStream(WMMEDIATYPE_Audio, stream.ReleaseAndGetAddressOf()), S_OK);
  // 2052 is the identifier of "zh-cn". This call must succeed first, so that the stream has a
  // language the failing call below could damage.
  EXPECT_EQ(qovwmv::ApplyStreamLanguage(stream.Get(), 2052), S_OK);
  EXPECT_EQ(LanguageOf(stream.Get()), u"zh-cn");
  unsetenv("QOVCOM_REGISTRY");
  // Nothing was registered under this second path. The lookup has to consult the registry again on
  // this call: a class remembered from the first call would let it succeed.
  setenv("QOVCOM_REGISTRY", (directory_ + "/empty-registry").c_str(), 1);
  EXPECT_EQ(qovwmv::ApplyStreamLanguage(stream.Get(), 1033), REGDB_E_CLASSNOTREG);
  // The failed call leaves the earlier language in place instead of clearing it.
  EXPECT_EQ(LanguageOf(stream.Get()), u"zh-cn");
}

}  // namespace
