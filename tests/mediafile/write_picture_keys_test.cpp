// The picture keys acting at once on the pictures written: set between two WriteVideo calls,
// the next picture is read in the new array colour space, or fitted to the file's aspect with
// borders of the grey level, or cropped to fill it; checked on ffmpeg's decoding of the raw
// RGB24 file a custom profile writes, which keeps every byte.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "end_to_end_fixture.h"

namespace wmvfile_test {
namespace {

constexpr int kWidth = 64, kHeight = 48;

// One array colour space: its code, bytes a pixel, and whether its rows run bottom-up.
struct ArraySpace {
  const char* name;
  int32_t code;
  int bytesPerPixel;
  bool bottomUp;
};

// Picture `frame` (PixelOf's hashed pattern) as a {bytes, width, height} array in `space`.
qovcom::SafeArrayOwner PictureIn(const ArraySpace& space, int frame) {
  const SAFEARRAYBOUND bounds[3] = {
      {static_cast<ULONG>(space.bytesPerPixel), 0}, {kWidth, 0}, {kHeight, 0}};
  qovcom::SafeArrayOwner array(SafeArrayCreate(VT_UI1, 3, bounds));
  auto* bytes = static_cast<uint8_t*>(array.Get()->pvData);
  for (int row = 0; row < kHeight; ++row)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* pixel = bytes + (static_cast<size_t>(row) * kWidth + x) * space.bytesPerPixel;
      PixelOf(x, space.bottomUp ? kHeight - 1 - row : row, frame, false, pixel);
      if (space.bytesPerPixel == 4) pixel[3] = 255;
    }
  return array;
}

class WritePictureKeysTest : public EndToEndTest {
 protected:
  // Selects a custom profile of raw RGB24 pictures at 10 a second and creates `path` with it.
  void CreateRawFile(const std::string& path) {
    ASSERT_EQ(SetFlag(u"HasAudio", false), S_OK);
    ASSERT_EQ(SetFlag(u"HasVideo", true), S_OK);
    ASSERT_EQ(SetNumber(u"CurrentVideoCodec", 0), S_OK);
    ASSERT_EQ(SetNumber(u"VideoFormat", 1), S_OK);
    ASSERT_EQ(SetNumber(u"videoWidth", kWidth), S_OK);
    ASSERT_EQ(SetNumber(u"videoHeight", kHeight), S_OK);
    ASSERT_EQ(SetReal(u"videoFrameRate", 10), S_OK);
    ASSERT_EQ(file()->SetWMVProfileNum(1001), S_OK);
    in().arrays.frameRate = 10;
    ASSERT_EQ(Create(path), S_OK);
  }

  // ffmpeg's pictures of the file, BGR rows as stored (bottom row first).
  static std::vector<std::string> StoredPictures(const std::string& path) {
    const std::string all = DecodedBgr(path);
    const size_t size = static_cast<size_t>(kWidth) * kHeight * 3;
    std::vector<std::string> pictures;
    for (size_t at = 0; at + size <= all.size(); at += size) pictures.push_back(all.substr(at, size));
    return pictures;
  }
};

TEST_F(WritePictureKeysTest, ArrayColorSpaceChangesTheNextPicture) {
  const ArraySpace spaces[] = {
      {"BgraBottomUp", static_cast<int32_t>(0x80000040), 4, true},
      {"BgrTopDown", 0x200, 3, false},
      {"BgraTopDown", 0x40, 4, false},
      {"BgrBottomUp", static_cast<int32_t>(0x80000200), 3, true},
  };
  const std::string path = dir_.File("spaces.wmv");
  CreateRawFile(path);
  for (int frame = 0; frame < static_cast<int>(std::size(spaces)); ++frame) {
    ASSERT_EQ(SetNumber(u"ArrayColorSpace", spaces[frame].code), S_OK) << spaces[frame].name;
    ASSERT_EQ(WritePicture(PictureIn(spaces[frame], frame)), S_OK) << spaces[frame].name;
  }
  ASSERT_EQ(file()->CloseFile(), S_OK);

  const std::vector<std::string> stored = StoredPictures(path);
  ASSERT_EQ(stored.size(), std::size(spaces));
  for (size_t frame = 0; frame < stored.size(); ++frame) {
    const std::vector<uint8_t> want = ExpectedBgr(kWidth, kHeight, static_cast<int>(frame), false, true);
    EXPECT_EQ(std::memcmp(stored[frame].data(), want.data(), want.size()), 0) << spaces[frame].name;
  }
}

// The rows of a stored picture that are wholly the grey level, from the bottom and the top.
std::pair<int, int> GreyRows(const std::string& picture, uint8_t level) {
  auto grey = [&](int row) {
    const std::string line = picture.substr(static_cast<size_t>(row) * kWidth * 3, kWidth * 3);
    return line == std::string(line.size(), static_cast<char>(level));
  };
  int bottom = 0, top = 0;
  while (bottom < kHeight && grey(bottom)) ++bottom;
  while (top < kHeight - bottom && grey(kHeight - 1 - top)) ++top;
  return {bottom, top};
}

// A flat picture stays flat through any scaling: its colour fills what is not border.
TEST_F(WritePictureKeysTest, AspectTermsBorderAndCropActAtOnce) {
  const std::string path = dir_.File("aspect.wmv");
  CreateRawFile(path);
  ASSERT_EQ(SetNumber(u"AspectRatioX", 4), S_OK);
  ASSERT_EQ(SetNumber(u"AspectRatioY", 3), S_OK);
  ASSERT_EQ(SetNumber(u"ArrayAspectRatioX", 4), S_OK);
  ASSERT_EQ(SetNumber(u"ArrayAspectRatioY", 3), S_OK);
  const ArraySpace bgr{"Bgr", 0x200, 3, false};
  ASSERT_EQ(SetNumber(u"ArrayColorSpace", bgr.code), S_OK);
  qovcom::SafeArrayOwner flat(SafeArrayCreate(VT_UI1, 3, std::array<SAFEARRAYBOUND, 3>{{{3, 0}, {kWidth, 0}, {kHeight, 0}}}.data()));
  auto* bytes = static_cast<uint8_t*>(flat.Get()->pvData);
  for (size_t pixel = 0; pixel < static_cast<size_t>(kWidth) * kHeight; ++pixel) std::memcpy(bytes + pixel * 3, "\x20\x80\xC0", 3);

  ASSERT_EQ(WritePicture(flat), S_OK);  // equal aspects: the whole frame
  // A 2:1 picture in the 4:3 frame: 64 x 32 of picture between two borders of 8 rows.
  ASSERT_EQ(SetNumber(u"BorderGrayScale", 77), S_OK);
  ASSERT_EQ(SetNumber(u"ArrayAspectRatioX", 2), S_OK);
  ASSERT_EQ(SetNumber(u"ArrayAspectRatioY", 1), S_OK);
  ASSERT_EQ(WritePicture(flat), S_OK);
  ASSERT_EQ(SetNumber(u"BorderGrayScale", 200), S_OK);
  ASSERT_EQ(WritePicture(flat), S_OK);
  // Cropped to fill: no border at all.
  ASSERT_EQ(SetNumber(u"CropScale", 100), S_OK);
  ASSERT_EQ(WritePicture(flat), S_OK);
  ASSERT_EQ(file()->CloseFile(), S_OK);

  const std::vector<std::string> stored = StoredPictures(path);
  ASSERT_EQ(stored.size(), 4u);
  const std::string colour = "\x20\x80\xC0";
  const auto middleRow = [&](const std::string& picture) { return picture.substr(kHeight / 2 * kWidth * 3, 3); };
  struct Expected {
    uint8_t level;
    int borderRows;
  };
  const Expected expected[] = {{77, 0}, {77, 16}, {200, 16}, {200, 0}};
  for (size_t frame = 0; frame < stored.size(); ++frame) {
    SCOPED_TRACE(testing::Message() << "picture " << frame);
    const auto [bottom, top] = GreyRows(stored[frame], expected[frame].level);
    EXPECT_NEAR(bottom + top, expected[frame].borderRows, 2);
    EXPECT_NEAR(bottom, top, 1);
    EXPECT_EQ(middleRow(stored[frame]), colour);
  }
}

}  // namespace
}  // namespace wmvfile_test
