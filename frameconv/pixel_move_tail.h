// The one tail rule for the pixel moves' vector forms: a form's whole groups run over the row
// itself, and the pixels after the last whole group are copied into a padded temporary row,
// moved there by the same form, and copied back. No form so reads or writes past its row.
#pragma once

#include <cstdint>

namespace frameconv {

// Moves the leading whole groups of a row of `width` pixels without reading or writing past
// the row; returns how many pixels it moved (0 for a width of 0 or less). Given a row of at
// least kPaddedMoveSlack pixels more than some count, it moves at least that count.
using GroupedMove = int (*)(uint8_t* out, const uint8_t* in, int width);

// The padding a grouped form is given past the rest, and the widest rest a form may leave.
constexpr int kPaddedMoveSlack = 16;
constexpr int kMaxMoveRest = 16;

// One row through `groups`, the rest through a padded temporary row with the same form;
// inBytes and outBytes are the bytes of a pixel on either side (at most 4).
void MoveRowWithPaddedTail(uint8_t* out, const uint8_t* in, int width, GroupedMove groups, int inBytes,
                           int outBytes);

}  // namespace frameconv
