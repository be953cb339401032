// Every form of every YUV row family over the kernel tables, in rows allocated to their exact
// length: the vector forms against their own 6-bit arithmetic (yuv_vector_model.h), byte for
// byte, at every width of 1 to 34 pixel pairs, unaligned starts, gaps and upward walks; the
// table-driven references run in the same rows.
#include <mmintrin.h>

#include <map>
#include <string>

#include "forms_harness.h"
#include "yuv_rows.h"
#include "yuv_vector_model.h"

namespace {

using namespace rowops_test;
constexpr int32_t kMostPairs = 34;

struct PackedTraits {
  VectorRange range;
  Output output;
};
const std::map<std::string, PackedTraits> kPackedTraits = {
    {"YuyvToRgb555", {kStudio6, Output::Rgb555}}, {"YuyvToRgb555Full", {kFull6, Output::Rgb555}},
    {"YuyvToBgr", {kStudio6, Output::Bgr}},       {"YuyvToBgrFull", {kFull6, Output::Bgr}},
    {"YuyvToBgra", {kStudio6, Output::Bgra}},     {"YuyvToBgraFull", {kFull6, Output::Bgra}},
};
const std::map<std::string, Output> kPlanarOutputs = {
    {"PlanarRowsToBgra", Output::Bgra}, {"PlanarRowsToBgr", Output::Bgr}, {"PlanarRowsToRgb555", Output::Rgb555}};

bool IsTableDriven(const char* formName) { return std::string(formName) == "table"; }

// Three rows with gaps after each (or walked upwards when `upwards`), allocated so that the
// last row ends where the allocation ends.
struct GappedRows {
  GappedRows(int32_t rowBytes, int32_t gap, bool upwards, int misalignment)
      : stride(rowBytes + gap), bytes(static_cast<size_t>(2) * (rowBytes + gap) + rowBytes, misalignment) {
    first = bytes.data() + (upwards ? 2 * stride : 0);
    this->gap = upwards ? -(stride + rowBytes) : gap;
  }
  int32_t stride;
  TestRow bytes;
  uint8_t* first;
  int32_t gap;
};

TEST(YuvForms, PackedFormsFollowTheirArithmetic) {
  for (const auto& family : rowops::kPackedYuvFamilies) {
    const PackedTraits& traits = kPackedTraits.at(family.name);
    const int32_t pairBytes = 2 * BytesPerPixel(traits.output);
    for (const auto& form : family.forms) {
      if (!ProcessorRuns(form.requiredFeatures)) continue;
      for (int32_t pairs = 1; pairs <= kMostPairs; ++pairs) {
        for (int misalignment : kMisalignments) {
          for (bool upwards : {false, true}) {
            SCOPED_TRACE(testing::Message() << family.name << "/" << form.name << " pairs " << pairs
                                            << " misalignment " << misalignment << (upwards ? " upwards" : ""));
            GappedRows src(4 * pairs, 4, upwards, misalignment);
            src.bytes.FillRandom(Random());
            GappedRows actual(pairBytes * pairs, 8, upwards, misalignment);
            GappedRows expected(pairBytes * pairs, 8, upwards, misalignment);
            actual.bytes.FillRandom(Random());
            expected.bytes.CopyFrom(actual.bytes);
            form.form(actual.first, src.first, pairs, 3, actual.gap, src.gap);
            if (IsTableDriven(form.name)) continue;
            PackedVectorModel(expected.first, src.first, pairs, 3, expected.gap, src.gap, traits.range, traits.output);
            ASSERT_EQ(actual.bytes.Bytes(), expected.bytes.Bytes());
          }
        }
      }
    }
  }
}

TEST(YuvForms, PlanarFormsFollowTheirArithmetic) {
  for (const auto& family : rowops::kPlanarYuvFamilies) {
    const Output output = kPlanarOutputs.at(family.name);
    for (const auto& form : family.forms) {
      if (!ProcessorRuns(form.requiredFeatures)) continue;
      for (int32_t pairs = 1; pairs <= kMostPairs; ++pairs) {
        for (int misalignment : kMisalignments) {
          SCOPED_TRACE(testing::Message() << family.name << "/" << form.name << " pairs " << pairs << " misalignment "
                                          << misalignment);
          TestRow y0(2 * pairs, misalignment), y1(2 * pairs), u(pairs, misalignment), v(pairs);
          for (TestRow* row : {&y0, &y1, &u, &v}) row->FillRandom(Random());
          const size_t rowBytes = static_cast<size_t>(2) * pairs * BytesPerPixel(output);
          TestRow dst0(rowBytes, misalignment), dst1(rowBytes), expected0(rowBytes), expected1(rowBytes);
          form.form(dst0.data(), dst1.data(), y0.data(), y1.data(), u.data(), v.data(), pairs);
          _mm_empty();  // the planar vector forms leave the MMX state to their caller
          if (IsTableDriven(form.name)) continue;
          PlanarVectorModel(expected0.data(), expected1.data(), y0.data(), y1.data(), u.data(), v.data(), pairs, output);
          ASSERT_EQ(dst0.Bytes(), expected0.Bytes());
          ASSERT_EQ(dst1.Bytes(), expected1.Bytes());
        }
      }
    }
  }
}

}  // namespace
