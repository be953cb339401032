// The picture keys acting at once on the pictures read from an ffmpeg-made file: set after a
// first picture was read, the next pictures have the new colour space, aspect fitting, border,
// crop or deinterlacing, checked against ffmpeg's own decoding of the same file converted as
// each setting asks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ffmpeg_reference.h"
#include "qovcom/bstr_owner.h"
#include "wmvfile_read_fixture.h"

namespace wmvfile_test {
namespace {

constexpr int kWidth = 176;  // the picture of "video_only.wmv"
constexpr int kHeight = 144;

// ffmpeg's pictures of the file in `pixelFormat` after the filters `filters` (none when empty),
// each `size` bytes.
std::vector<std::string> FfmpegPictures(const std::string& path, const std::string& pixelFormat, size_t size,
                                        const std::string& filters = "") {
  std::vector<std::string> how = {"-fps_mode", "passthrough"};
  if (!filters.empty()) how.insert(how.end(), {"-vf", filters});
  how.insert(how.end(), {"-f", "rawvideo", "-pix_fmt", pixelFormat});
  const std::string all = FfmpegDecode(path, "v", how);
  std::vector<std::string> pictures;
  for (size_t at = 0; at + size <= all.size(); at += size) pictures.push_back(all.substr(at, size));
  return pictures;
}

// The colour bytes of 4-byte pixels (the fourth byte is 0 in ours, 255 in ffmpeg's).
std::string ColourBytes(const std::string& pixels) {
  std::string out;
  for (size_t i = 0; i + 4 <= pixels.size(); i += 4) out.append(pixels, i, 3);
  return out;
}

double Psnr(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    sum += d * d;
  }
  return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / sum);
}

// The best PSNR of `picture` against any of `references`.
double BestPsnr(const std::string& picture, const std::vector<std::string>& references) {
  double best = 0;
  for (const std::string& reference : references) best = std::max(best, Psnr(picture, reference));
  return best;
}

class PictureKeysTest : public WMVFileReadTest {
 protected:
  void SetUp() override {
    WMVFileReadTest::SetUp();
    path_ = Media("video_only.wmv");
    ASSERT_FALSE(path_.empty()) << "ffmpeg could not make the file";
    ASSERT_EQ(OpenPath(file_.Get(), path_), S_OK);
    ASSERT_EQ(in().arrays.width, kWidth);
    ASSERT_EQ(in().arrays.height, kHeight);
  }

  void SetKey(const char16_t* name, LONG number) {
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = number;
    qovcom::BstrOwner key = qovcom::BstrOwner::FromText(name);
    ASSERT_EQ(file_->SetAdditionalParam(key.Get(), value), S_OK);
  }
  LONG GetInt(const char16_t* name) {
    VARIANT value;
    VariantInit(&value);
    qovcom::BstrOwner key = qovcom::BstrOwner::FromText(name);
    EXPECT_EQ(file_->GetAdditionalParam(key.Get(), &value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    return value.lVal;
  }

  // The next picture as ReadVideo gives it, with its bytes per pixel; empty when none came.
  std::string ReadPicture(int* bytesPerPixel = nullptr) {
    Array picture;
    EXPECT_EQ(file_->ReadVideo(picture.Out()), S_OK);
    if (!picture.get() || picture.get()->cDims != 3) return {};
    EXPECT_EQ(picture.get()->rgsabound[1].cElements, static_cast<ULONG>(kWidth));
    EXPECT_EQ(picture.get()->rgsabound[0].cElements, static_cast<ULONG>(kHeight));
    if (bytesPerPixel) *bytesPerPixel = static_cast<int>(picture.get()->rgsabound[2].cElements);
    return std::string(reinterpret_cast<const char*>(picture.bytes()), picture.Total());
  }

  // ffmpeg's pictures as bottom-up BGRA colour bytes, the default array picture; `filters` act first.
  std::vector<std::string> BottomUpBgr(const std::string& filters = "") {
    std::vector<std::string> pictures =
        FfmpegPictures(path_, "bgra", kWidth * kHeight * 4, filters.empty() ? "vflip" : filters + ",vflip");
    for (std::string& picture : pictures) picture = ColourBytes(picture);
    return pictures;
  }

  // After a first picture in the default colour space, the key `name` := `number`; then the
  // next pictures.
  std::vector<std::string> PicturesAfterSetting(const char16_t* name, LONG number, int count, int* bytesPerPixel) {
    EXPECT_FALSE(ReadPicture().empty());
    SetKey(name, number);
    std::vector<std::string> pictures;
    for (int i = 0; i < count; ++i) pictures.push_back(ReadPicture(bytesPerPixel));
    return pictures;
  }

  std::string path_;
};

struct SpaceCase {
  const char* name;
  int32_t code;
  int bytesPerPixel;       // of the array picture
  std::string pixelFormat;  // ffmpeg's; empty: nothing converts into it
  bool bottomUp;
  bool exact;              // packed RGB: byte for byte; planar: within a PSNR bound
};

class ArrayColorSpaceTest : public PictureKeysTest, public ::testing::WithParamInterface<SpaceCase> {};

// Each colour space set while reading: the next pictures come in it, at its size; the RGB ones
// are ffmpeg's pictures byte for byte, the 4:2:0 ones close to ffmpeg's (the two converters round
// differently), with the planes in their order; a layout no conversion reaches gives arrays of
// its size left as made.
TEST_P(ArrayColorSpaceTest, NextPicturesComeInTheNewColourSpace) {
  const SpaceCase& c = GetParam();
  int bytesPerPixel = 0;
  const std::vector<std::string> delivered = PicturesAfterSetting(u"ArrayColorSpace", c.code, 5, &bytesPerPixel);
  EXPECT_EQ(bytesPerPixel, c.bytesPerPixel);
  EXPECT_EQ(GetInt(u"ArrayColorSpace"), c.code);
  if (c.pixelFormat.empty()) {
    for (const std::string& picture : delivered) EXPECT_EQ(picture, std::string(picture.size(), '\0'));
    return;
  }
  const int ffmpegBytes = c.pixelFormat == "bgra" ? 4 : 3;
  const size_t size = c.exact ? static_cast<size_t>(kWidth) * kHeight * ffmpegBytes : kWidth * kHeight * 3 / 2;
  std::vector<std::string> references = FfmpegPictures(path_, c.pixelFormat, size, c.bottomUp ? "vflip" : "");
  ASSERT_FALSE(references.empty());
  if (c.exact) {
    std::map<std::string, size_t> indexOf;
    for (size_t k = 0; k < references.size(); ++k) indexOf.emplace(ffmpegBytes == 4 ? ColourBytes(references[k]) : references[k], k);
    for (const std::string& picture : delivered) {
      ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth) * kHeight * ffmpegBytes);
      EXPECT_TRUE(indexOf.count(ffmpegBytes == 4 ? ColourBytes(picture) : picture)) << "none of ffmpeg's pictures";
    }
    return;
  }
  // YV12 holds V before U: ffmpeg's I420 pictures with the chroma planes swapped.
  const size_t luma = static_cast<size_t>(kWidth) * kHeight, chroma = luma / 4;
  std::vector<std::string> swapped = references;
  for (std::string& picture : swapped) picture = picture.substr(0, luma) + picture.substr(luma + chroma) + picture.substr(luma, chroma);
  const bool vFirst = frameconv::LayoutCode(c.code) == frameconv::ColorSpace::YV12;
  for (const std::string& picture : delivered) {
    ASSERT_EQ(picture.size(), luma * 2);
    const std::string planes = picture.substr(0, luma + 2 * chroma);
    const double right = BestPsnr(planes, vFirst ? swapped : references);
    const double wrong = BestPsnr(planes, vFirst ? references : swapped);
    EXPECT_GE(right, 38.0);
    EXPECT_GT(right, wrong + 5);
    RecordProperty("psnr_db", std::to_string(right));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ArrayColorSpaceTest,
    ::testing::Values(SpaceCase{"BgraBottomUp", static_cast<int32_t>(0x80000040), 4, "bgra", true, true},
                      SpaceCase{"BgraTopDown", 0x40, 4, "bgra", false, true},
                      SpaceCase{"BgrBottomUp", static_cast<int32_t>(0x80000200), 3, "bgr24", true, true},
                      SpaceCase{"BgrTopDown", 0x200, 3, "bgr24", false, true},
                      SpaceCase{"I420", 0x2, 2, "yuv420p", false, false},
                      SpaceCase{"I420BottomUp", static_cast<int32_t>(0x80000002), 2, "yuv420p", true, false},
                      SpaceCase{"YV12", 0x4, 2, "yuv420p", false, false},
                      SpaceCase{"Yuy2Unconverted", 0x8, 2, "", false, false},
                      SpaceCase{"Rgb555Unconverted", 0x400, 2, "", false, false}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return info.param.name; });

// Columns (or rows) at either edge of a bottom-up BGR picture in which every byte is `gray`.
using Border = GrayEdges;

Border GrayColumns(const std::string& picture, uint8_t gray) {
  auto columnGray = [&](int x) {
    for (int y = 0; y < kHeight; ++y)
      for (int b = 0; b < 3; ++b)
        if (static_cast<uint8_t>(picture[(static_cast<size_t>(y) * kWidth + x) * 3 + b]) != gray) return false;
    return true;
  };
  Border border;
  while (border.first < kWidth && columnGray(border.first)) ++border.first;
  while (border.last < kWidth && columnGray(kWidth - 1 - border.last)) ++border.last;
  return border;
}

Border GrayRows(const std::string& picture, uint8_t gray) { return GrayRowsOf(picture, kWidth, kHeight, gray); }

// The file's 176:144 picture shown on an array of 22:9 display aspect keeps its aspect: 88
// columns of picture between two borders of the grey level; shown with a file aspect of 16:9
// on an array of 176:144, 99 rows between two borders. The grey level takes effect with the
// next picture, a level beyond 255 is 0; a crop scale of 100 fills the array (the picture
// scaled and cropped), one of 150 reads back as given and crops nothing.
TEST_F(PictureKeysTest, AspectTermsBorderAndCropActAtOnce) {
  ASSERT_EQ(file_->put_ResizingMode(3), S_OK);  // super-sampling, as ffmpeg's area scaling
  ASSERT_FALSE(ReadPicture().empty());
  // Opening set the file side: the reader's bottom-up BGR, the picture's size as its aspect.
  EXPECT_EQ(GetInt(u"ColorSpace"), static_cast<int32_t>(0x80000200));
  EXPECT_EQ(GetInt(u"AspectRatioX"), kWidth);
  EXPECT_EQ(GetInt(u"AspectRatioY"), kHeight);
  SetKey(u"BorderGrayScale", 77);
  SetKey(u"ArrayAspectRatioX", 22);
  SetKey(u"ArrayAspectRatioY", 9);
  const Border pillars = GrayColumns(ColourBytes(ReadPicture()), 77);
  EXPECT_NEAR(pillars.first + pillars.last, kWidth - 88, 2);
  EXPECT_NEAR(pillars.first, pillars.last, 1);
  // The picture between the borders is ffmpeg's scaled to 88 x 144.
  {
    const std::string picture = ColourBytes(ReadPicture());
    const std::vector<std::string> scaled = BottomUpBgr("scale=88:144:flags=area,pad=176:144:44:0:0x4D4D4D");
    // The two scalers put the edges at the same places but filter them differently.
    EXPECT_GE(BestPsnr(picture, scaled), 22.0);
    RecordProperty("pillarbox_psnr_db", std::to_string(BestPsnr(picture, scaled)));
  }

  SetKey(u"BorderGrayScale", 200);
  const Border lighter = GrayColumns(ColourBytes(ReadPicture()), 200);
  EXPECT_EQ(lighter.first, pillars.first);
  EXPECT_EQ(lighter.last, pillars.last);
  SetKey(u"BorderGrayScale", 300);
  EXPECT_EQ(GetInt(u"BorderGrayScale"), 0);
  EXPECT_EQ(GrayColumns(ColourBytes(ReadPicture()), 0).first, pillars.first);

  SetKey(u"CropScale", 150);
  EXPECT_EQ(GetInt(u"CropScale"), 150);
  EXPECT_EQ(in().frameConverter->cropScale, 0);
  EXPECT_EQ(GrayColumns(ColourBytes(ReadPicture()), 0).first, pillars.first);
  SetKey(u"CropScale", 100);
  ASSERT_EQ(file_->put_ResizingMode(1), S_OK);  // linear, as ffmpeg's bilinear scaling up
  {
    const std::string filled = ColourBytes(ReadPicture());
    EXPECT_EQ(GrayColumns(filled, 0).first, 0);
    EXPECT_EQ(GrayRows(filled, 0).first, 0);
    // 176 columns, so 288 rows of which the middle 144 show.
    const std::vector<std::string> cropped = BottomUpBgr("scale=176:288:flags=bilinear,crop=176:144");
    EXPECT_GE(BestPsnr(filled, cropped), 25.0);
    RecordProperty("cropped_psnr_db", std::to_string(BestPsnr(filled, cropped)));
  }
  SetKey(u"CropScale", 0);

  SetKey(u"ArrayAspectRatioX", kWidth);
  SetKey(u"ArrayAspectRatioY", kHeight);
  EXPECT_EQ(GrayColumns(ColourBytes(ReadPicture()), 0).first, 0);
  SetKey(u"AspectRatioX", 16);
  SetKey(u"AspectRatioY", 9);
  const Border letterbox = GrayRows(ColourBytes(ReadPicture()), 0);
  EXPECT_NEAR(letterbox.first + letterbox.last, kHeight - 99, 2);
  EXPECT_NEAR(letterbox.first, letterbox.last, 1);
}

// The deinterlace methods on bottom-up rows of BGR bytes, as the file-side picture holds them.
std::string Deinterlaced(const std::string& picture, int method) {
  const size_t rowBytes = static_cast<size_t>(kWidth) * 3;
  auto at = [&](int row, size_t i) { return static_cast<uint8_t>(picture[static_cast<size_t>(row) * rowBytes + i]); };
  std::string out = picture;
  for (int row = 0; row < kHeight; ++row) {
    for (size_t i = 0; i < rowBytes; ++i) {
      uint8_t value = at(row, i);
      if (method == 0) {
        if (row == 0) value = static_cast<uint8_t>((at(0, i) >> 1) + (at(1, i) >> 1));
        else if (row == kHeight - 1) value = static_cast<uint8_t>((at(row - 1, i) >> 1) + (at(row, i) >> 1));
        else value = static_cast<uint8_t>((at(row - 1, i) >> 2) + (at(row, i) >> 1) + (at(row + 1, i) >> 2));
      } else if (row % 2 == 1 && row < kHeight - 1) {
        value = static_cast<uint8_t>((at(row - 1, i) >> 1) + (at(row + 1, i) >> 1));
      }
      out[static_cast<size_t>(row) * rowBytes + i] = static_cast<char>(value);
    }
  }
  return out;
}

// Deinterlacing switched on from the integer 1 (stored as true) blends the rows of the next
// pictures; method 1 then rebuilds the odd rows instead; switched off, pictures are ffmpeg's again.
TEST_F(PictureKeysTest, DeinterlacingActsAtOnceWithEitherMethod) {
  const std::vector<std::string> plain = BottomUpBgr();
  ASSERT_FALSE(plain.empty());
  std::map<std::string, int> plainIndex, blended, rebuilt;
  for (size_t k = 0; k < plain.size(); ++k) {
    plainIndex.emplace(plain[k], static_cast<int>(k));
    blended.emplace(Deinterlaced(plain[k], 0), static_cast<int>(k));
    rebuilt.emplace(Deinterlaced(plain[k], 1), static_cast<int>(k));
  }
  int bytesPerPixel = 0;
  for (const std::string& picture : PicturesAfterSetting(u"DeinterlaceEnabled", 1, 3, &bytesPerPixel))
    EXPECT_TRUE(blended.count(ColourBytes(picture))) << "not one of ffmpeg's pictures blended";
  VARIANT enabled;
  VariantInit(&enabled);
  qovcom::BstrOwner key = qovcom::BstrOwner::FromText(u"DeinterlaceEnabled");
  ASSERT_EQ(file_->GetAdditionalParam(key.Get(), &enabled), S_OK);
  EXPECT_EQ(enabled.vt, VT_BOOL);
  EXPECT_EQ(enabled.boolVal, VARIANT_TRUE);

  SetKey(u"DeinterlaceMethod", 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rebuilt.count(ColourBytes(ReadPicture()))) << "not one of ffmpeg's pictures rebuilt";
  SetKey(u"DeinterlaceEnabled", 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(plainIndex.count(ColourBytes(ReadPicture()))) << "not one of ffmpeg's pictures";
}

}  // namespace
}  // namespace wmvfile_test

namespace wmvfile_test {
namespace {

// Set while no file is open, the colour space and array aspect are only stored; the next opening
// hands them to the converter.
TEST_F(PictureKeysTest, SettingsMadeWhileClosedReachTheConverterAtOpening) {
  ASSERT_EQ(file_->CloseFile(), S_OK);
  SetKey(u"ArrayColorSpace", 0x200);
  SetKey(u"ArrayAspectRatioX", 22);
  SetKey(u"ArrayAspectRatioY", 9);
  SetKey(u"BorderGrayScale", 77);
  EXPECT_EQ(in().frameConverter->targetFormat.colorSpace, static_cast<int32_t>(0x80000040));
  ASSERT_EQ(OpenPath(file_.Get(), path_), S_OK);
  int bytesPerPixel = 0;
  const std::string picture = ReadPicture(&bytesPerPixel);
  EXPECT_EQ(bytesPerPixel, 3);
  // Top-down BGR: the border columns are grey whichever way the rows run.
  const Border pillars = GrayColumns(picture, 77);
  EXPECT_NEAR(pillars.first + pillars.last, kWidth - 88, 2);
}

// Terms of every sign and size, crop scales and methods out of range: the reads go on, each
// giving a picture of the array's size.
TEST_F(PictureKeysTest, HostileTermsStillGiveWholePictures) {
  struct Terms {
    LONG x, y;
  };
  const Terms terms[] = {{-4, 3}, {4, -3}, {std::numeric_limits<LONG>::max(), 1}, {1, std::numeric_limits<LONG>::max()},
                         {std::numeric_limits<LONG>::min(), -1}, {0, 0}};
  SetKey(u"DeinterlaceMethod", 7);
  SetKey(u"DeinterlaceEnabled", 1);
  // One picture for each pair of terms on each side (the file holds 25), the crop scale cycling.
  const LONG crops[] = {-5, 0, 50, 100, 101};
  size_t step = 0;
  for (const char16_t* side : {u"Array", u""}) {
    for (const Terms& term : terms) {
      SetKey(u"CropScale", crops[step++ % std::size(crops)]);
      SetKey((std::u16string(side) + u"AspectRatioX").c_str(), term.x);
      SetKey((std::u16string(side) + u"AspectRatioY").c_str(), term.y);
      EXPECT_EQ(ReadPicture().size(), static_cast<size_t>(kWidth) * kHeight * 4);
    }
  }
}

}  // namespace
}  // namespace wmvfile_test
