// WMVFile end to end as a client drives it, through the vtable and late-bound through IDispatch
// by name as a script does: the system profile list, a profile selected by number, CreateFile,
// pictures (WriteVideo, and WriteVideoFast through the vtable) and PCM blocks, CloseFile. The
// file then reads in ffprobe and GStreamer with the profile's codecs, size and rate, the frame
// times and counts of the frame-rate rule and the sound written; OpenFile on the same object
// reads it back picture for picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ffmpeg_fixtures.h"
#include "ffmpeg_reference.h"
#include "qovcom/safe_array_owner.h"
#include "dispatch_args.h"
#include "wmvfile_fixture.h"
#include "wmvfile_media.h"

#if !defined(QOV_XML_DOM_PATH) || !defined(QOV_MLANG_PATH) || !defined(QOV_SYSTEM_PROFILES)
#error "the XML document and MLang modules and the system profile list must be given"
#endif

namespace {

using ffmpeg_fixtures::ProbeRecord;
using wmvfile_test::ArrayRefArg;
using wmvfile_test::IntegerArg;
using wmvfile_test::RealArg;
using wmvfile_test::TextArg;

// The system list's numbers (from 1) of two WMV2 profiles with WMA, both 320x240.
constexpr LONG kLanProfile = 4;    // "Video for LAN (384 Kbps)": 30 frames/s, 44.1 kHz stereo
constexpr LONG kCableProfile = 5;  // "Video for cable modems (256 Kbps)": 15 frames/s, 32 kHz stereo
constexpr int kWidth = 320, kHeight = 240;

// Pixel (B, G, R) of picture `frame`, row y from the top: soft waves drifting with the frame,
// which WMV keeps well, different in every picture.
void PixelOf(int x, int y, int frame, uint8_t bgr[3]) {
  bgr[0] = static_cast<uint8_t>(128 + 90 * std::sin((x + 6 * frame) / 23.0));
  bgr[1] = static_cast<uint8_t>(128 + 90 * std::sin((y + 3 * frame) / 17.0));
  bgr[2] = static_cast<uint8_t>(128 + 60 * std::sin((x + y - 4 * frame) / 31.0));
}

// A {4, width, height} array of bottom-up BGRA, the default array space.
qovcom::SafeArrayOwner Picture(int frame) {
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {kWidth, 0}, {kHeight, 0}};
  qovcom::SafeArrayOwner array(SafeArrayCreate(VT_UI1, 3, bounds));
  auto* bytes = static_cast<uint8_t*>(array.Get()->pvData);
  for (int row = 0; row < kHeight; ++row)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* pixel = bytes + (static_cast<size_t>(row) * kWidth + x) * 4;
      PixelOf(x, kHeight - 1 - row, frame, pixel);
      pixel[3] = 255;
    }
  return array;
}

// PSNR (dB) of a read bottom-up BGRA picture against picture `frame`, over B, G and R.
double PicturePsnr(const uint8_t* read, int frame) {
  double sum = 0;
  for (int row = 0; row < kHeight; ++row)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t want[3];
      PixelOf(x, kHeight - 1 - row, frame, want);
      const uint8_t* got = read + (static_cast<size_t>(row) * kWidth + x) * 4;
      for (int c = 0; c < 3; ++c) sum += (got[c] - want[c]) * double(got[c] - want[c]);
    }
  return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * kWidth * kHeight * 3 / sum);
}

// A block of stereo 16-bit frames of a tone, from sample frame `first` on.
qovcom::SafeArrayOwner Tone(int64_t first, int frames, uint32_t rate) {
  qovcom::SafeArrayOwner array(SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(frames * 2)));
  auto* values = static_cast<int16_t*>(array.Get()->pvData);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < 2; ++c)
      values[i * 2 + c] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * (440 + 220 * c) * double(first + i) / rate));
  return array;
}

std::vector<long long> VideoPacketTimesMs(const std::string& path) {
  std::vector<long long> times;
  for (const ProbeRecord& record : ffmpeg_fixtures::Probe(path, {"-select_streams", "v", "-show_packets"}))
    if (record.section == "packet") times.push_back(std::llround(record.Double("pts_time") * 1000));
  return times;
}

// The pictures GStreamer's asfdemux and decoder give, as BGR bytes; empty when it fails.
std::string GstPictures(const std::string& path, const std::string& out) {
  const std::string command = "gst-launch-1.0 -q filesrc location=" + ffmpeg_fixtures::ShellQuote(path) +
                              " ! asfdemux name=d d.video_0 ! queue ! decodebin ! videoconvert ! video/x-raw,format=BGR"
                              " ! filesink location=" + ffmpeg_fixtures::ShellQuote(out) + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream file(out, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

enum class Binding { kVtable, kDispatch };

// The members a client calls, through the binding under test.
class EndToEndTest : public wmvfile_test::RegistryTest, public ::testing::WithParamInterface<Binding> {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    RegisterWMVFileModule();
    RegisterComponents();
    ASSERT_EQ(wmvfile_test::RegisterModule(QOV_XML_DOM_PATH), S_OK);
    ASSERT_EQ(wmvfile_test::RegisterModule(QOV_MLANG_PATH), S_OK);
    CLSID classId{};
    ASSERT_EQ(CLSIDFromProgID(u"QovWMVFile.WMVFile", &classId), S_OK);
    ASSERT_EQ(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IWMVFile,
                               reinterpret_cast<void**>(file_.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(file_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch_.ReleaseAndGetAddressOf())), S_OK);
    const char* windir = std::getenv("WINDIR");
    savedWindir_ = windir ? windir : "";
    setenv("WINDIR", std::filesystem::path(QOV_SYSTEM_PROFILES).parent_path().c_str(), 1);
  }
  void TearDown() override {
    if (savedWindir_.empty()) unsetenv("WINDIR");
    else setenv("WINDIR", savedWindir_.c_str(), 1);
    dispatch_.Reset();
    file_.Reset();
    RegistryTest::TearDown();
  }
  bool late() const { return GetParam() == Binding::kDispatch; }

  // Calls a member by name with its arguments in order (DISPPARAMS takes them reversed).
  HRESULT Call(const char16_t* name, std::vector<VARIANT> args, VARIANT* result = nullptr) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = dispatch_->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
    if (SUCCEEDED(hr)) {
      std::vector<VARIANT> reversed(args.rbegin(), args.rend());
      DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
      UINT argError = 0;
      hr = dispatch_->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, result, nullptr, &argError);
    }
    for (VARIANT& arg : args)
      if (!(arg.vt & VT_BYREF)) VariantClear(&arg);
    return hr;
  }
  HRESULT WithName(const std::string& path, HRESULT (IWMVFile::*member)(BSTR), const char16_t* name) {
    if (late()) return Call(name, {TextArg(path)});
    BSTR text = SysAllocStringUtf8(path);
    const HRESULT hr = (file_.Get()->*member)(text);
    SysFreeString(text);
    return hr;
  }
  HRESULT LoadSystemProfiles() { return WithName("", &IWMVFile::LoadWMVProfileFile, u"LoadWMVProfileFile"); }
  HRESULT SelectProfile(LONG number) {
    return late() ? Call(u"SetWMVProfileNum", {IntegerArg(number)}) : file_->SetWMVProfileNum(number);
  }
  HRESULT SetPictureRate(double rate) {
    return late() ? Call(u"SetVideoArrayFormat", {IntegerArg(kWidth), IntegerArg(kHeight), RealArg(rate)})
                  : file_->SetVideoArrayFormat(kWidth, kHeight, rate);
  }
  HRESULT Create(const std::string& path) { return WithName(path, &IWMVFile::CreateFile, u"CreateFile"); }
  HRESULT Open(const std::string& path) { return WithName(path, &IWMVFile::OpenFile, u"OpenFile"); }
  HRESULT Close() { return late() ? Call(u"CloseFile", {}) : file_->CloseFile(); }
  // Picture `frame`: by name through WriteVideo; through the vtable by WriteVideoFast for odd
  // frames, so that both calls feed one file.
  HRESULT WritePicture(int frame) {
    qovcom::SafeArrayOwner picture = Picture(frame);
    SAFEARRAY* array = picture.Get();
    if (late()) return Call(u"WriteVideo", {ArrayRefArg(VT_UI1, &array)});
    return frame % 2 ? file_->WriteVideoFast(reinterpret_cast<BYTE*>(array)) : file_->WriteVideo(&array);
  }
  HRESULT WriteSound(int64_t first, int frames, uint32_t rate) {
    qovcom::SafeArrayOwner block = Tone(first, frames, rate);
    SAFEARRAY* array = block.Get();
    return late() ? Call(u"WriteAudio", {ArrayRefArg(VT_I2, &array)}) : file_->WriteAudio(&array);
  }
  // A LONG property by name or through its getter.
  LONG Property(const char16_t* name, HRESULT (IWMVFile::*getter)(LONG*)) {
    LONG value = -12345;
    if (late()) {
      VARIANT result;
      VariantInit(&result);
      EXPECT_EQ(Call(name, {}, &result), S_OK);
      EXPECT_EQ(VariantChangeType(&result, &result, 0, VT_I4), S_OK);
      value = result.lVal;
    } else {
      EXPECT_EQ((file_.Get()->*getter)(&value), S_OK);
    }
    return value;
  }
  // The next picture as the object reads it; empty at the end.
  qovcom::SafeArrayOwner ReadPicture() {
    SAFEARRAY* array = nullptr;
    if (late()) {
      VARIANT result;
      VariantInit(&result);
      if (SUCCEEDED(Call(u"ReadVideo", {}, &result)) && result.vt == (VT_ARRAY | VT_UI1)) array = result.parray;
      else VariantClear(&result);
    } else if (FAILED(file_->ReadVideo(&array))) {
      array = nullptr;
    }
    return qovcom::SafeArrayOwner(array);
  }

  ComPtr<IWMVFile> file_;
  ComPtr<IDispatch> dispatch_;
  std::string savedWindir_;
  ffmpeg_fixtures::TempDir dir_;
};

// One second at 25 frames/s with its sound through the LAN profile (30 frames/s): the file has
// the pictures' rate, not the profile's. What ffprobe, GStreamer and the object itself read.
TEST_P(EndToEndTest, WritesASystemProfileFileThatEveryReaderReads) {
  constexpr int kPictures = 25;
  constexpr uint32_t kRate = 44100;
  constexpr int kBlock = 1764;  // a picture's length of sound
  const std::string path = dir_.File("lan.wmv");
  ASSERT_EQ(LoadSystemProfiles(), S_OK);
  ASSERT_EQ(SelectProfile(kLanProfile), S_OK);
  ASSERT_EQ(SetPictureRate(25), S_OK);
  ASSERT_EQ(Create(path), S_OK);
  for (int i = 0; i < kPictures; ++i) {
    ASSERT_EQ(WritePicture(i), S_OK) << i;
    ASSERT_EQ(WriteSound(int64_t{i} * kBlock, kBlock, kRate), S_OK) << i;
  }
  ASSERT_EQ(Close(), S_OK);

  const wmvfile_test::ProbedFile probed = wmvfile_test::ProbeFile(path);
  EXPECT_EQ(probed.video.Get("codec_name"), "wmv2");
  EXPECT_EQ(probed.video.Int("width"), kWidth);
  EXPECT_EQ(probed.video.Int("height"), kHeight);
  EXPECT_EQ(probed.video.Get("r_frame_rate"), "25/1");
  EXPECT_EQ(probed.audio.Get("codec_name"), "wmav2");
  EXPECT_EQ(probed.audio.Int("sample_rate"), kRate);
  EXPECT_EQ(probed.audio.Int("channels"), 2);
  const std::vector<long long> times = VideoPacketTimesMs(path);
  ASSERT_EQ(times.size(), static_cast<size_t>(kPictures));
  EXPECT_EQ(std::vector<long long>(times.begin(), times.begin() + 5), (std::vector<long long>{0, 40, 80, 120, 160}));
  // The second of sound written, with at most the WMA encoder's delay and padding besides.
  const double soundFrames = static_cast<double>(wmvfile_test::FfmpegPcm(path).size()) / 2;
  EXPECT_GE(soundFrames, kRate);
  EXPECT_LE(soundFrames, kRate + 4 * 2048);

  std::string report;
  ASSERT_EQ(ffmpeg_fixtures::Run({"gst-discoverer-1.0", "-v", path}, &report), 0);
  for (const char* wanted : {"wmvversion=(int)2", "wmaversion=(int)2", "Width: 320", "Height: 240",
                             "Frame rate: 25/1", "Duration: 0:00:01"})
    EXPECT_NE(report.find(wanted), std::string::npos) << wanted << " in\n" << report;
  EXPECT_EQ(GstPictures(path, dir_.File("gst.bgr")).size(), size_t{kWidth} * kHeight * 3 * kPictures);

  // The same object reads it back, picture for picture, every one within 25 dB of what was
  // given (the profile's 330 kbit/s on moving waves).
  ASSERT_EQ(Open(path), S_OK);
  EXPECT_EQ(Property(u"videoFramesCount", &IWMVFile::get_videoFramesCount), kPictures);
  EXPECT_EQ(Property(u"videoWidth", &IWMVFile::get_videoWidth), kWidth);
  for (int i = 0; i < kPictures; ++i) {
    qovcom::SafeArrayOwner picture = ReadPicture();
    ASSERT_TRUE(picture.Get()) << "picture " << i;
    ASSERT_EQ(picture.Get()->rgsabound[0].cElements * picture.Get()->rgsabound[1].cElements *
                  picture.Get()->rgsabound[2].cElements,
              4u * kWidth * kHeight);
    EXPECT_GE(PicturePsnr(static_cast<const uint8_t*>(picture.Get()->pvData), i), 25.0) << "picture " << i;
  }
  EXPECT_EQ(Property(u"videoCurrentFrame", &IWMVFile::get_videoCurrentFrame), kPictures);
  EXPECT_EQ(Close(), S_OK);
}

// The frame-rate rule on a system profile: at equal rates one frame a picture (at 30 frames/s,
// the last stamped at 266 ms), pictures at half the file rate are repeated, at twice it every
// other one is dropped; ffprobe and the object count the frames it gives, and the object reads
// the pictures of the file back at its own rate.
TEST_P(EndToEndTest, ArrayRatesRepeatOrDropPictures) {
  struct Case {
    LONG profile;
    double fileRate, arrayRate;
    int pictures;
    std::vector<long long> timesMs;
  };
  const Case cases[] = {
      {kLanProfile, 30, 30, 9, {0, 33, 66, 100, 133, 166, 200, 233, 266}},
      {kLanProfile, 30, 15, 4, {0, 33, 66, 100, 133, 166, 200, 233}},
      {kCableProfile, 15, 30, 8, {0, 66, 133, 200}},
  };
  ASSERT_EQ(LoadSystemProfiles(), S_OK);
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrayRate);
    const std::string path = dir_.File("rate" + std::to_string(number++) + ".wmv");
    ASSERT_EQ(SelectProfile(c.profile), S_OK);
    ASSERT_EQ(SetPictureRate(c.fileRate), S_OK);
    ASSERT_EQ(Create(path), S_OK);
    ASSERT_EQ(SetPictureRate(c.arrayRate), S_OK);
    for (int i = 0; i < c.pictures; ++i) ASSERT_EQ(WritePicture(i), S_OK) << i;
    EXPECT_EQ(Property(u"videoFramesCount", &IWMVFile::get_videoFramesCount), static_cast<LONG>(c.timesMs.size()));
    ASSERT_EQ(Close(), S_OK);
    EXPECT_EQ(VideoPacketTimesMs(path), c.timesMs);
    ASSERT_EQ(Open(path), S_OK);
    EXPECT_EQ(Property(u"videoFramesCount", &IWMVFile::get_videoFramesCount), static_cast<LONG>(c.timesMs.size()));
    if (c.fileRate == c.arrayRate) {
      // Read back at the file's own rate, each picture comes once, in its place, though its
      // stamps are whole milliseconds and the frame time is not (100 ms is picture 3).
      for (int i = 0; i < c.pictures; ++i) {
        qovcom::SafeArrayOwner picture = ReadPicture();
        ASSERT_TRUE(picture.Get()) << "picture " << i;
        const auto* bytes = static_cast<const uint8_t*>(picture.Get()->pvData);
        EXPECT_GE(PicturePsnr(bytes, i), 25.0) << "picture " << i;
        if (i > 0) {
          EXPECT_GT(PicturePsnr(bytes, i), PicturePsnr(bytes, i - 1)) << "picture " << i;
        }
      }
    }
    ASSERT_EQ(Close(), S_OK);
  }
}

INSTANTIATE_TEST_SUITE_P(Bindings, EndToEndTest, ::testing::Values(Binding::kVtable, Binding::kDispatch),
                         [](const ::testing::TestParamInfo<Binding>& info) {
                           return std::string(info.param == Binding::kVtable ? "Vtable" : "Dispatch");
                         });

}  // namespace
