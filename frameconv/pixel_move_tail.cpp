#include "pixel_move_tail.h"

#include <algorithm>
#include <cstring>

namespace frameconv {

void MoveRowWithPaddedTail(uint8_t* out, const uint8_t* in, int width, GroupedMove groups, int inBytes,
                           int outBytes) {
  if (width <= 0) return;
  int done = groups(out, in, width);
  if (done >= width) return;
  // The rest, in pieces of at most kMaxMoveRest pixels, each given kPaddedMoveSlack pixels of
  // padding, which is enough for the form to move all of the piece.
  constexpr int kPaddedPixels = kMaxMoveRest + kPaddedMoveSlack;
  uint8_t paddedIn[kPaddedPixels * 4] = {};
  uint8_t paddedOut[kPaddedPixels * 4] = {};
  while (done < width) {
    const int piece = std::min(width - done, kMaxMoveRest);
    std::memcpy(paddedIn, in + static_cast<size_t>(done) * inBytes, static_cast<size_t>(piece) * inBytes);
    groups(paddedOut, paddedIn, piece + kPaddedMoveSlack);
    std::memcpy(out + static_cast<size_t>(done) * outBytes, paddedOut, static_cast<size_t>(piece) * outBytes);
    done += piece;
  }
}

}  // namespace frameconv
