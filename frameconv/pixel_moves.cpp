#include "pixel_moves.h"

#include <cstring>

namespace frameconv {

void BgrToBgraRow(uint8_t* out, const uint8_t* in, int width) {
  // Four bytes are read at each pixel (its B, G, R and the next pixel's B), so every pixel but
  // the last moves as one masked word; the last one would read past the row.
  int x = 0;
  for (; x + 1 < width; ++x) {
    uint32_t pixel;
    std::memcpy(&pixel, in + 3 * x, 4);
    pixel &= 0x00FFFFFFu;  // little-endian: B, G, R kept, the fourth byte 0
    std::memcpy(out + 4 * x, &pixel, 4);
  }
  if (x < width) {
    out[4 * x + 0] = in[3 * x + 0];
    out[4 * x + 1] = in[3 * x + 1];
    out[4 * x + 2] = in[3 * x + 2];
    out[4 * x + 3] = 0;
  }
}

void BgraToBgrRow(uint8_t* out, const uint8_t* in, int width) {
  for (int x = 0; x < width; ++x) {
    out[3 * x + 0] = in[4 * x + 0];
    out[3 * x + 1] = in[4 * x + 1];
    out[3 * x + 2] = in[4 * x + 2];
  }
}

}  // namespace frameconv
