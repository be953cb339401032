// Every form of the stretch blits over the kernel tables, at span widths 1..67 and unaligned
// destinations, with fills on both sides: the MMX bilinear form gives the plain form's blue,
// green and red and blends the fourth byte by the same rule; the floating-point form gives the
// plain form's green and red and, for blue, the sum of separately truncated terms.
#include "stretch_case.h"
#include "stretch_walk.h"

namespace {

using namespace rowops_test;

// The floating-point form's blue rule beside the plain form's green and red.
void FpuBlendModel(const rowops::StretchParameters& parameters) {
  const ptrdiff_t below = parameters.srcStride;
  rowops::WalkStretchRows(parameters, [&](const rowops::StretchRow& row) {
    const uint32_t fy = row.yFrac >> 28;
    rowops::FillEdges(row, -parameters.leftCount / 4, -parameters.rightCount / 4, [&](const uint8_t* edge) {
      uint8_t value[4] = {};
      value[0] = static_cast<uint8_t>((16 - fy) * edge[0] / 16 + fy * edge[below] / 16);
      for (int c = 1; c < 3; ++c) value[c] = static_cast<uint8_t>((edge[c] * (16 - fy) + edge[below + c] * fy) >> 4);
      uint32_t word;
      std::memcpy(&word, value, 4);
      return word;
    });
    rowops::ForEachSpanPixel(parameters, row, [&](uint8_t* dst, const uint8_t* a, uint32_t frac) {
      const uint32_t fx = frac >> 28;
      const uint8_t* neighbours[4] = {a, a + 4, a + below, a + below + 4};
      const uint32_t weights[4] = {(16 - fx) * (16 - fy), fx * (16 - fy), (16 - fx) * fy, fx * fy};
      uint32_t blue = 0;
      for (int i = 0; i < 4; ++i) blue += weights[i] * neighbours[i][0] / 256;
      dst[0] = static_cast<uint8_t>(blue);
      for (int c = 1; c < 3; ++c) {
        uint32_t sum = 0;
        for (int i = 0; i < 4; ++i) sum += weights[i] * neighbours[i][c];
        dst[c] = static_cast<uint8_t>(sum >> 8);
      }
      dst[3] = 0;
    });
  });
}

TEST(StretchForms, BilinearFormsFollowTheirRules) {
  const auto& family = rowops::kStretchRowsBilinearFamily;
  for (const auto& form : family.forms) {
    if (!ProcessorRuns(form.requiredFeatures) || form.form == family.reference) continue;
    const std::string name = form.name;
    for (int32_t span = 1; span <= kWidestRow; ++span) {
      for (int misalignment : kMisalignments) {
        SCOPED_TRACE(testing::Message() << name << " span " << span << " misalignment " << misalignment);
        const uint32_t seed = Random()();
        StretchCase actual(span, misalignment, seed), expected(span, misalignment, seed);
        form.form(actual.parameters);
        if (name == "fpu") {
          FpuBlendModel(expected.parameters);
        } else {
          family.reference(expected.parameters);
          StretchCase fourth(span, misalignment, seed);
          fourth.MoveFourthIntoBlue();
          family.reference(fourth.parameters);
          // Only the written pixels get the fourth channel: the whole rows are span and fills.
          for (size_t i = 0; i < expected.dst->size(); i += 4) (*expected.dst)[i + 3] = (*fourth.dst)[i];
        }
        ASSERT_EQ(actual.dst->Bytes(), expected.dst->Bytes());
      }
    }
  }
}

// The point stretch stays inside exact-length buffers at every width and copies whole pixels,
// fills included.
TEST(StretchForms, PointStretchCopiesWholePixels) {
  for (int32_t span = 1; span <= kWidestRow; ++span) {
    for (int misalignment : kMisalignments) {
      StretchCase point(span, misalignment, Random()());
      rowops::StretchParameters parameters = point.parameters;
      parameters.leftCount = -parameters.leftCount / 4;  // pixel counts in the point stretch
      parameters.rightCount = -parameters.rightCount / 4;
      rowops::StretchRowsPoint(parameters);
      // Row 0, first span pixel: the source pixel at srcRow.
      EXPECT_EQ(0, std::memcmp(parameters.spanEnd + parameters.spanBytes, parameters.srcRow, 4));
      if (parameters.leftCount > 0) {
        EXPECT_EQ(0, std::memcmp(point.dst->data(), parameters.leftPixel, 4));
      }
    }
  }
}

}  // namespace
