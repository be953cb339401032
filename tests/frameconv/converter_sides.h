// Writing a converter's two sides in one call, for the converter tests.
#pragma once

#include <cstdint>

#include "frameconv/frame_converter.h"

struct Side {
  int32_t code, width, height;
};

inline void SetSides(frameconv::CFrameConverter& c, Side source, Side target) {
  c.sourceFormat.colorSpace = source.code;
  c.sourceFormat.width = source.width;
  c.sourceFormat.height = source.height;
  c.targetFormat.colorSpace = target.code;
  c.targetFormat.width = target.width;
  c.targetFormat.height = target.height;
}
