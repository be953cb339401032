// Converts a synthetic interlaced I420 picture through the frame converter and writes the
// results as PPM files: a letterboxed 16:9 frame, a cropped one and a deinterlaced one.
//
//   convert_picture OUTPUT_DIRECTORY
#include <cstdio>
#include <string>
#include <vector>

#include "frame_converter.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Colour bars over a luma ramp, with the odd rows shifted sideways as a moving edge shows
// in an interlaced picture.
std::vector<uint8_t> MakeSyntheticI420() {
  // Each entry holds the Y, U and V values of one bar.
  static const uint8_t bars[8][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                                     {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};
  // I420 keeps a full-size Y plane, then U and V at half the width and height: 307200 + 76800 +
  // 76800 = 460800 bytes.
  std::vector<uint8_t> picture(kWidth * kHeight * 3 / 2);
  uint8_t* y = picture.data();
  uint8_t* u = y + kWidth * kHeight;
  uint8_t* v = u + (kWidth / 2) * (kHeight / 2);
  for (int r = 0; r < kHeight; ++r) {
    const int shift = (r & 1) ? 24 : 0;
    for (int x = 0; x < kWidth; ++x) {
      // The remainder keeps the index within 0 to 7 after the shift. The first bar edge lies at x
      // = 80 in even rows, but at x = 56 in odd rows, since (56 + 24) * 8 / 640 = 1.
      const int bar = ((x + shift) % kWidth) * 8 / kWidth;
      // Rows from 360 down hold the ramp, which runs from 16 at the left to 234 at the right.
      y[r * kWidth + x] = r < kHeight * 3 / 4 ? bars[bar][0] : static_cast<uint8_t>(16 + x * 219 / kWidth);
    }
  }
  for (int r = 0; r < kHeight / 2; ++r) {
    for (int x = 0; x < kWidth / 2; ++x) {
      const int bar = (2 * x) * 8 / kWidth;
      // Chroma row r covers luma rows 2r and 2r + 1, so the test uses 2r to switch at the same
      // place as the luma, at r = 180. Below it, 128 in both planes means no colour.
      const bool bars_area = 2 * r < kHeight * 3 / 4;
      u[r * (kWidth / 2) + x] = bars_area ? bars[bar][1] : 128;
      v[r * (kWidth / 2) + x] = bars_area ? bars[bar][2] : 128;
    }
  }
  return picture;
}

// Writes a bottom-up BGRA picture as a binary PPM (top row first, RGB).
bool WritePpm(const std::string& path, const std::vector<uint8_t>& bgra, int width, int height) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  std::vector<uint8_t> row(size_t(width) * 3);
  // The last row in memory is the top of the picture, and PPM wants that one first.
  for (int r = height - 1; r >= 0; --r) {
    const uint8_t* px = &bgra[size_t(r) * width * 4];
    for (int x = 0; x < width; ++x) {
      row[x * 3 + 0] = px[x * 4 + 2];
      row[x * 3 + 1] = px[x * 4 + 1];
      row[x * 3 + 2] = px[x * 4 + 0];
    }
    std::fwrite(row.data(), 1, row.size(), file);
  }
  // Buffered data may reach the disk only at the close, so its result decides success.
  return std::fclose(file) == 0;
}

struct Job {
  const char* name;
  int width, height, cropScale;
  bool deinterlace;
  uint8_t borderGray;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> source = MakeSyntheticI420();
  const Job jobs[] = {
      {"letterbox_16x9", 854, 480, 0, false, 16},
      {"crop_16x9", 854, 480, 100, false, 16},
      {"deinterlaced_4x3", 320, 240, 0, true, 16},
  };
  CFrameConverter converter;
  for (const Job& job : jobs) {
    // The converter is shared by the jobs, so every setting is assigned again before ApllySettings
    // and nothing carries over from the job before.
    converter.sourceFormat.colorSpace = ColorSpace::I420;
    converter.sourceFormat.width = kWidth;
    converter.sourceFormat.height = kHeight;
    converter.sourceFormat.aspectX = 4;
    converter.sourceFormat.aspectY = 3;
    // The bottom-up flag must agree with WritePpm, which reads the rows from last to first;
    // without it the files would come out upside down.
    converter.targetFormat.colorSpace = BottomUpFlag | ColorSpace::BGRA;
    converter.targetFormat.width = job.width;
    converter.targetFormat.height = job.height;
    // The width of 854 is what selects 16:9 here. A new job with any other width gets 4:3,
    // whatever its shape.
    converter.targetFormat.aspectX = job.width == 854 ? 16 : 4;
    converter.targetFormat.aspectY = job.width == 854 ? 9 : 3;
    converter.cropScale = job.cropScale;
    converter.deinterlace = job.deinterlace;
    converter.resizingMode = 2;  // cubic
    converter.borderGray = job.borderGray;
    converter.ApllySettings();

    std::vector<uint8_t> target(size_t(job.width) * job.height * 4);
    // ConvertFrame takes a non-const pointer, but the source must stay unchanged because the next
    // job converts it again.
    converter.ConvertFrame(const_cast<uint8_t*>(source.data()), target.data());
    const std::string path = std::string(argv[1]) + "/" + job.name + ".ppm";
    if (!WritePpm(path, target, job.width, job.height)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %dx%d\n", path.c_str(), job.width, job.height);
  }
  return 0;
}
