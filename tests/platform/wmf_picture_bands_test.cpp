// A picture decoded on the caller's thread goes out unconverted: its sample read a band of rows
// at a time gives the picture its bytes give, at sizes that convert in bands (with and without
// a shorter last band) and at sizes that are converted whole; the bands come bottom row first,
// in order, each row once. Such a sample also outlives its reader.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstring>

#include "wmf_picture_sample.h"
#include "wmf_test_support.h"

namespace {

using namespace wmf_test;

// Keeps this thread on the CPU it runs on, so that readers opened meanwhile decode on it rather
// than ahead on a worker; the CPUs allowed before come back at the end.
class OnOneCpu {
 public:
  OnOneCpu() {
    CPU_ZERO(&before_);
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OnOneCpu() { sched_setaffinity(0, sizeof before_, &before_); }
  OnOneCpu(const OnOneCpu&) = delete;
  OnOneCpu& operator=(const OnOneCpu&) = delete;

 private:
  cpu_set_t before_;
};

// The rows handed over, laid out as the sample's bytes.
class Collected final : public wmf::PictureBandReader {
 public:
  Collected(size_t stride, int32_t height) : stride_(stride), picture_(stride * height), height_(height) {}
  void Read(const uint8_t* rows, size_t stride, int32_t firstRow, int32_t rowCount) override {
    EXPECT_EQ(stride, stride_);
    EXPECT_EQ(firstRow, nextRow_);
    if (stride != stride_ || firstRow != nextRow_ || rowCount <= 0 || rowCount > height_ - firstRow) {
      broken_ = true;
      return;
    }
    std::memcpy(picture_.data() + stride * firstRow, rows, stride * rowCount);
    nextRow_ = firstRow + rowCount;
    ++bands_;
  }
  // The whole picture, when every row came once and in order.
  bool Complete() const { return !broken_ && nextRow_ == height_; }
  const std::vector<uint8_t>& picture() const { return picture_; }
  int bands() const { return bands_; }

 private:
  size_t stride_;
  std::vector<uint8_t> picture_;
  int32_t height_;
  int32_t nextRow_ = 0;
  int bands_ = 0;
  bool broken_ = false;
};

// A reader of the file with only its video selected; null when it cannot be opened.
ComPtr<IWMSyncReader> OpenVideoAlone(const std::string& path, WORD& video) {
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  if (!reader) return nullptr;
  video = StreamOfOutput(reader.Get(), OutputOfType(reader.Get(), WMMEDIATYPE_Video));
  SelectOnly(reader.Get(), video);
  return reader;
}

// The next picture sample of `video` and its bands; what GetNextSample answered, or
// E_NOINTERFACE when the sample has no bands.
HRESULT NextPicture(IWMSyncReader* reader, WORD video, ComPtr<INSSBuffer>& sample, ComPtr<IPictureBands>& bands) {
  QWORD time = 0, duration = 0;
  DWORD flags = 0;
  const HRESULT hr = reader->GetNextSample(video, sample.ReleaseAndGetAddressOf(), &time, &duration, &flags, nullptr,
                                           nullptr);
  if (hr != S_OK) return hr;
  return sample->QueryInterface(IID_IPictureBands, reinterpret_cast<void**>(bands.ReleaseAndGetAddressOf()));
}

TEST(WmfPictureBands, BandsGiveTheSamplesBytes) {
  // Whether the pictures convert in more than one band: 4:2:0 pictures of whole 8-pixel groups
  // and even height do, in bands of about 96 KiB of rows (320x240: 100, 100 and 40 rows; 1080p:
  // 16 rows, the last 8); the others are converted whole and handed over as one band.
  const struct {
    const char* fixture;
    bool banded;
  } cases[] = {{"wmv1_wmav1", true}, {"wmv1_1080p", true}, {"long_gop", false}, {"odd_size", false},
               {"even_odd_size", false}};
  for (const auto& [fixture, banded] : cases) {
    {
      SCOPED_TRACE(fixture);
      const std::string path = Fixture(fixture);
      ASSERT_FALSE(path.empty());
      const OnOneCpu oneCpu;
      WORD video = 0;
      const ComPtr<IWMSyncReader> reader = OpenVideoAlone(path, video);
      ASSERT_TRUE(reader);
      size_t pictures = 0;
      for (;;) {
        ComPtr<INSSBuffer> sample;
        ComPtr<IPictureBands> bands;
        const HRESULT hr = NextPicture(reader.Get(), video, sample, bands);
        if (hr == NS_E_NO_MORE_SAMPLES) break;
        ASSERT_EQ(hr, S_OK);
        SCOPED_TRACE("picture " + std::to_string(pictures));
        int32_t width = 0, height = 0;
        ASSERT_EQ(bands->GetPictureSize(&width, &height), S_OK);
        Collected collected(wmf::Rgb24Stride(static_cast<uint32_t>(width)), height);
        ASSERT_EQ(bands->ReadBands(collected), S_OK);
        ASSERT_TRUE(collected.Complete());
        EXPECT_EQ(collected.bands() > 1, banded);
        // The bytes are made only now, after the bands, by the whole-picture conversion.
        BYTE* bytes = nullptr;
        DWORD length = 0;
        ASSERT_EQ(sample->GetBufferAndLength(&bytes, &length), S_OK);
        ASSERT_EQ(length, collected.picture().size());
        ASSERT_EQ(0, std::memcmp(bytes, collected.picture().data(), length));
        // Once made, the bands come from the bytes.
        Collected again(wmf::Rgb24Stride(static_cast<uint32_t>(width)), height);
        ASSERT_EQ(bands->ReadBands(again), S_OK);
        ASSERT_TRUE(again.Complete());
        ASSERT_TRUE(again.picture() == collected.picture());
        ++pictures;
      }
      EXPECT_GE(pictures, 5u);
    }
  }
}

// Taken as 32-bit pixels, a picture that converts in bands is written straight from its
// planes with its bytes' colours; any other picture is left to its bands, with nothing
// written; and once the bytes are made, they are what serves.
TEST(WmfPictureBands, FourBytePixelsAreTheSamplesBytes) {
  const struct {
    const char* fixture;
    bool written;
  } cases[] = {{"wmv1_wmav1", true}, {"wmv1_1080p", true}, {"long_gop", true}, {"odd_size", false},
               {"even_odd_size", false}};
  for (const auto& [fixture, written] : cases) {
    SCOPED_TRACE(fixture);
    const std::string path = Fixture(fixture);
    ASSERT_FALSE(path.empty());
    const OnOneCpu oneCpu;
    WORD video = 0;
    const ComPtr<IWMSyncReader> reader = OpenVideoAlone(path, video);
    ASSERT_TRUE(reader);
    for (int picture = 0; picture < 5; ++picture) {
      SCOPED_TRACE("picture " + std::to_string(picture));
      ComPtr<INSSBuffer> sample;
      ComPtr<IPictureBands> bands;
      ASSERT_EQ(NextPicture(reader.Get(), video, sample, bands), S_OK);
      int32_t width = 0, height = 0;
      ASSERT_EQ(bands->GetPictureSize(&width, &height), S_OK);
      const ptrdiff_t stride = 4 * static_cast<ptrdiff_t>(width);
      std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height, 0xEE);
      EXPECT_EQ(bands->ReadAsBgra(nullptr, stride), E_INVALIDARG);
      EXPECT_EQ(bands->ReadAsBgra(pixels.data(), stride - 1), E_INVALIDARG);
      ASSERT_EQ(bands->ReadAsBgra(pixels.data(), stride), written ? S_OK : S_FALSE);
      if (!written) {
        ASSERT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t byte) { return byte == 0xEE; }));
        continue;
      }
      BYTE* bytes = nullptr;
      DWORD length = 0;
      ASSERT_EQ(sample->GetBufferAndLength(&bytes, &length), S_OK);
      ASSERT_EQ(length, wmf::Rgb24Stride(static_cast<uint32_t>(width)) * static_cast<uint32_t>(height));
      ASSERT_TRUE(Widened(bytes, width, height) == pixels);
      EXPECT_EQ(bands->ReadAsBgra(pixels.data(), stride), S_FALSE);
    }
  }
}

// A picture sample keeps what it needs: read only after its reader is closed and released, it
// still gives its picture, by bands and by bytes alike.
TEST(WmfPictureBands, ASampleOutlivesItsReader) {
  const std::string path = Fixture("wmv1_1080p");
  ASSERT_FALSE(path.empty());
  const std::vector<Sample> expected = [&] {
    const ComPtr<IWMSyncReader> reader = OpenReader(path);
    return reader ? ReadAll(reader.Get(), StreamOfOutput(reader.Get(), OutputOfType(reader.Get(), WMMEDIATYPE_Video)))
                  : std::vector<Sample>{};
  }();
  ASSERT_GE(expected.size(), 2u);
  ComPtr<INSSBuffer> first, second;
  {
    const OnOneCpu oneCpu;
    ComPtr<IWMSyncReader> reader = OpenReader(path);
    ASSERT_TRUE(reader);
    const WORD video = StreamOfOutput(reader.Get(), OutputOfType(reader.Get(), WMMEDIATYPE_Video));
    QWORD time = 0, duration = 0;
    DWORD flags = 0;
    ASSERT_EQ(reader->GetNextSample(video, first.ReleaseAndGetAddressOf(), &time, &duration, &flags, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(reader->GetNextSample(video, second.ReleaseAndGetAddressOf(), &time, &duration, &flags, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(reader->Close(), S_OK);
  }
  ComPtr<IPictureBands> bands;
  ASSERT_EQ(first->QueryInterface(IID_IPictureBands, reinterpret_cast<void**>(bands.ReleaseAndGetAddressOf())), S_OK);
  int32_t width = 0, height = 0;
  ASSERT_EQ(bands->GetPictureSize(&width, &height), S_OK);
  Collected collected(wmf::Rgb24Stride(static_cast<uint32_t>(width)), height);
  ASSERT_EQ(bands->ReadBands(collected), S_OK);
  ASSERT_TRUE(collected.Complete());
  EXPECT_TRUE(collected.picture() == expected[0].bytes);
  BYTE* bytes = nullptr;
  DWORD length = 0;
  ASSERT_EQ(second->GetBufferAndLength(&bytes, &length), S_OK);
  EXPECT_TRUE(std::vector<uint8_t>(bytes, bytes + length) == expected[1].bytes);
}

}  // namespace
