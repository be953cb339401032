// The arithmetic of writing: the frame-rate rule that turns the client's pictures (timed at the
// array frame rate) into file frames (at the file frame rate fixed when the file was created),
// the frame times in milliseconds, and the row length of the pictures handed to the writer.
// Worked out in doubles, truncated toward zero, in the order the comments give.
#pragma once

#include <cmath>
#include <cstdint>

namespace qovwmv {

// A frame rate that times pictures: positive, finite, and with a frame duration of at least one
// 100-ns unit that fits in 64 bits.
inline bool IsUsableFrameRate(double rate) { return rate >= 1e-9 && rate <= 1e7; }

// What the frame-rate rule does with the next client picture.
enum class FrameRateCase {
  kOnce,    // equal rates (or the first picture): one file frame
  kRepeat,  // pictures come slower than file frames: copies first, then the picture
  kDrop,    // pictures come faster: the picture is kept only when a file frame is due
};

// The case for `clientPictures` pictures received so far, at file rate `fileRate` and array
// rate `arrayRate`. An array rate that cannot time pictures writes each picture once.
inline FrameRateCase FrameRateCaseOf(double fileRate, double arrayRate, int32_t clientPictures) {
  if (fileRate == arrayRate || clientPictures == 0 || !IsUsableFrameRate(arrayRate)) return FrameRateCase::kOnce;
  return fileRate > arrayRate ? FrameRateCase::kRepeat : FrameRateCase::kDrop;
}

// trunc(index / rate × 1000): the start in ms of file frame `index`, the division done first.
inline double FrameStartMs(double index, double rate) { return std::trunc(index / rate * 1000.0); }

// In the drop case a frame is stamped trunc(R × index × 1000) with R = 1 / rate computed first,
// which can fall a millisecond short of FrameStartMs (at 30 frames/s frame 111 is at 3699 ms).
inline double DropFrameStartMs(double index, double rate) {
  const double period = 1.0 / rate;
  return std::trunc(period * index * 1000.0);
}

// Repeat case: one more copy is due while the next file frame ends before the end of the
// client picture's own array interval.
inline bool RepeatDue(int32_t fileFrames, int32_t clientPictures, double fileRate, double arrayRate) {
  return FrameStartMs(fileFrames + 1.0, fileRate) < FrameStartMs(clientPictures + 1.0, arrayRate);
}

// Drop case: the picture is kept when its array end time has reached the end of the next file
// frame.
inline bool DropKeeps(int32_t fileFrames, int32_t clientPictures, double fileRate, double arrayRate) {
  const double period = 1.0 / fileRate;
  return FrameStartMs(clientPictures + 1.0, arrayRate) >= std::trunc(period * (fileFrames + 1.0) * 1000.0);
}

// A millisecond time of the rule as the queue keeps it; false when it has no 32-bit value
// (the file would run past 24 days), so that no frame gets a wrapped time.
inline bool ToFrameTimeMs(double ms, int32_t* out) {
  if (!(ms >= 0.0 && ms <= 2147483647.0)) return false;
  *out = static_cast<int32_t>(ms);
  return true;
}

// Bytes of a row of a bottom-up 24-bit picture `width` pixels wide as the writer gets it:
// 3 × width rounded up to a multiple of 8.
inline int64_t WriterRowBytes(int64_t width) { return (width * 24 + 63) / 64 * 8; }

}  // namespace qovwmv
