/*
 * Gives the three row-form switches their single definition, initially off.
 */
#include "row_flags.h"

namespace rowops {

uint8_t useMmx = 0;
uint8_t useMmxExt = 0;
uint8_t useFpuBlend = 0;

}  // namespace rowops
