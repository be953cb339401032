/*
 * Defines both vector coefficient sets; studio luma 74 / 64 approximates 1.164.
 */
#include "yuv_vector_coefficients.h"

namespace rowops {

const VectorYuvRange kStudioVectorRange{74, 16, 129, -25, -52, 102};
const VectorYuvRange kFullVectorRange{64, 0, 113, -22, -46, 90};

}  // namespace rowops
