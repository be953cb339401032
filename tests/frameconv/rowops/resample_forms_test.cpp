// Every form of every resampling family against the family's reference, over the kernel
// tables: counts 1..67, unaligned starts, sources allocated to exactly the samples the
// formulas reach (unused row entries null). The vector forms of the linear filters filter the
// fourth byte that the plain forms clear: there the check is the plain form's blue, green and
// red, and the plain form's result on the fourth channel moved into blue.
#include <algorithm>

#include "forms_harness.h"
#include "resample_filters.h"

namespace {

using frameconv::KernelFamily;
using namespace rowops_test;

// Random pixels; with `fourthAsBlue` each pixel's fourth byte is copied into its blue byte, so
// that a plain form's blue result is what it would give for the fourth channel.
struct Pixels {
  // FillRandom draws one generator value per byte and the copy into blue draws none, so the
  // generator ends in the same state whatever `fourthAsBlue` is. Two runs from one seed therefore
  // differ in the blue bytes alone, and whatever is drawn after the pixels stays the same.
  Pixels(size_t pixels, int misalignment, std::mt19937& rng, bool fourthAsBlue) : row(4 * pixels, misalignment) {
    row.FillRandom(rng);
    if (fourthAsBlue) {
      for (size_t i = 0; i < pixels; ++i) row[4 * i] = row[4 * i + 3];
    }
  }
  TestRow row;
};

// run(kernel, count, misalignment, seed, fourthAsBlue, dst) makes the inputs from the seed and
// calls the kernel; every form must give the reference's bytes (with `fourthFiltered`, the
// reference's bytes save the fourth, which is the fourth channel filtered).
template <typename Kernel, typename Run>
void CheckFamily(const KernelFamily<Kernel>& family, Run run, bool fourthFiltered = false) {
  for (const auto& form : family.forms) {
    // The reference usually sits among the forms too; comparing it with itself would prove
    // nothing, so it is passed over.
    if (!ProcessorRuns(form.requiredFeatures) || form.form == family.reference) continue;
    for (int32_t count = 1; count <= kWidestRow; ++count) {
      for (int misalignment : kMisalignments) {
        SCOPED_TRACE(testing::Message() << family.name << "/" << form.name << " count " << count << " misalignment "
                                        << misalignment);
        // One seed is drawn per case and handed to each run, which builds its own generator from
        // it. That is what gives the reference and the form equal inputs, so a run callback must
        // take its randomness from the seed and not from Random().
        const uint32_t seed = Random()();
        TestRow expected(4 * count, misalignment), actual(4 * count, misalignment);
        run(family.reference, count, misalignment, seed, false, expected);
        run(form.form, count, misalignment, seed, false, actual);
        if (fourthFiltered) {
          TestRow fourth(4 * count);
          // The same seed again, now with the fourth channel standing in for blue: the reference's
          // blue output becomes the value a form should leave in the fourth byte.
          run(family.reference, count, misalignment, seed, true, fourth);
          for (int32_t k = 0; k < count; ++k) {
            // Checked before the byte is overwritten, since the next line would hide a reference
            // that had stopped clearing it. For k = 2, byte 11 must be 0 and then takes fourth[8].
            ASSERT_EQ(expected[4 * k + 3], 0) << "the plain form clears the fourth byte";
            expected[4 * k + 3] = fourth[4 * k];
          }
        }
        // A mismatch returns from CheckFamily only, so the calling test goes on to its next
        // family.
        ASSERT_EQ(actual.Bytes(), expected.Bytes());
      }
    }
  }
}

// Coefficients that reach both clamps: -1.0 .. 2.0 in 14 bits.
int16_t RandomCoefficient(std::mt19937& rng) { return static_cast<int16_t>(static_cast<int32_t>(rng() % 49152) - 16384); }

// Four taps c0..c3 are laid out as c0 c1 c0 c1 c2 c3 c2 c3, each pair stored twice. The copies
// must agree, because a form may read either one.
rowops::CoefficientPairBlock RandomPairBlock(std::mt19937& rng) {
  rowops::CoefficientPairBlock block{};
  for (int pair = 0; pair < 2; ++pair) {
    block.values[4 * pair] = block.values[4 * pair + 2] = RandomCoefficient(rng);
    block.values[4 * pair + 1] = block.values[4 * pair + 3] = RandomCoefficient(rng);
  }
  return block;
}

// Each of the 256 phases holds 2 * taps values: every two taps form a group of four, the pair
// written twice. With 4 taps, phase 3 and group 1 start at 2 * 4 * 3 + 4 = 28, where 28 equals 30
// and 29 equals 31. `taps` must be even, or the last tap would get no coefficients.
std::vector<int16_t> RandomPhaseTable(std::mt19937& rng, int32_t taps) {
  std::vector<int16_t> table(static_cast<size_t>(2) * taps * 256);
  for (int32_t phase = 0; phase < 256; ++phase) {
    for (int32_t group = 0; group < taps / 2; ++group) {
      int16_t* values = &table[2 * taps * phase + 4 * group];
      values[0] = values[2] = RandomCoefficient(rng);
      values[1] = values[3] = RandomCoefficient(rng);
    }
  }
  return table;
}

TEST(ResampleForms, LinearFiltersMatchThePlainForms) {
  CheckFamily(rowops::kResampleRowLinearFamily,
              [](auto kernel, int32_t count, int misalignment, uint32_t seed, bool fourthAsBlue, TestRow& dst) {
                std::mt19937 rng(seed);
                const uint32_t frac = rng(), fracStep = rng() % 0x180000000ull;
                const int32_t start = rng() % 3, intStep = rng() % 2;
                // The last position reached, plus its right neighbour.
                int64_t position = start;
                uint32_t f = frac;
                for (int32_t k = 1; k < count; ++k) {
                  // The unsigned sum wraps on overflow, and a result below the old fraction marks
                  // the carry that moves one pixel further. From 0x80000000 with a step of
                  // 0x80000000 the sum is 0, so the position grows by intStep + 1; a step of 0
                  // leaves the sum equal and carries nothing.
                  const uint32_t next = f + fracStep;
                  position += intStep + (next < f);
                  f = next;
                }
                // `position` is an index, so two more than it covers that pixel and its right
                // neighbour. With count 1 the loop does not run and the row is start + 2 pixels
                // long.
                Pixels src(position + 2, misalignment, rng, fourthAsBlue);
                kernel(dst.data(), src.row.data(), count, frac, start, fracStep, intStep);
              },
              true);
  CheckFamily(rowops::kBlendRowsLinearFamily,
              [](auto kernel, int32_t count, int misalignment, uint32_t seed, bool fourthAsBlue, TestRow& dst) {
                std::mt19937 rng(seed);
                const uint32_t weight = rng();
                // Only the first row follows the case's misalignment, so the two sources often
                // differ in alignment.
                Pixels rowA(count, misalignment, rng, fourthAsBlue), rowB(count, 0, rng, fourthAsBlue);
                kernel(dst.data(), rowA.row.data(), rowB.row.data(), count, weight);
              },
              true);
}

TEST(ResampleForms, FourTapFiltersMatchThePlainForms) {
  // `fourthFiltered` stays false here, so the fourth byte must match the reference as it is, and
  // the callback can ignore the flag.
  CheckFamily(rowops::kFilterRows4TapFamily,
              [](auto kernel, int32_t count, int misalignment, uint32_t seed, bool, TestRow& dst) {
                std::mt19937 rng(seed);
                const rowops::CoefficientPairBlock block = RandomPairBlock(rng);
                Pixels r0(count, misalignment, rng, false), r1(count, 0, rng, false), r2(count, 2, rng, false),
                    r3(count, 1, rng, false);
                kernel(dst.data(), r0.row.data(), r1.row.data(), r2.row.data(), r3.row.data(), count, &block);
              });
  CheckFamily(rowops::kResampleRow4TapFamily,
              [](auto kernel, int32_t count, int misalignment, uint32_t seed, bool, TestRow& dst) {
                std::mt19937 rng(seed);
                std::vector<rowops::CoefficientPairBlock> table(256);
                for (auto& block : table) block = RandomPairBlock(rng);
                const uint32_t pos = rng() % 0x30000, step = rng() % 0x28000;
                // Positions have 16 fraction bits. With pos 0x18000, step 0x20000 and count 3 the
                // last position is 0x58000, which is pixel 5, so 6 pixels are allocated.
                const size_t pixels = ((pos + static_cast<uint64_t>(step) * (count - 1)) >> 16) + 1;
                Pixels p0(pixels, misalignment, rng, false), p1(pixels, 0, rng, false), p2(pixels, 0, rng, false),
                    p3(pixels, 0, rng, false);
                kernel(dst.data(), p0.row.data(), p1.row.data(), p2.row.data(), p3.row.data(), count, pos, step,
                       table.data());
              });
}

TEST(ResampleForms, PolyphaseFiltersMatchThePlainForms) {
  for (int32_t taps : {2, 4, 6, 8}) {
    SCOPED_TRACE(testing::Message() << "taps " << taps);
    CheckFamily(rowops::kResampleRowPolyphaseClampedFamily,
                [taps](auto kernel, int32_t count, int misalignment, uint32_t seed, bool, TestRow& dst) {
                  std::mt19937 rng(seed);
                  const std::vector<int16_t> table = RandomPhaseTable(rng, taps);
                  const int32_t lastIndex = rng() % 40;
                  // The start runs from -6.0 to just under 42.0 pixels while lastIndex is at most
                  // 39, so rows can begin before the first pixel or beyond the last one.
                  const int32_t pos = static_cast<int32_t>(rng() % (48 << 16)) - (6 << 16);
                  const int32_t step = static_cast<int32_t>(rng() % 0x20000);
                  // Nothing exists past lastIndex, so a form that fails to clamp at the right end
                  // leaves its allocation. With lastIndex 0 every tap has to read pixel 0.
                  Pixels src(lastIndex + 1, misalignment, rng, false);
                  kernel(dst.data(), src.row.data(), table.data(), taps, count, pos, step, lastIndex);
                });
    CheckFamily(rowops::kFilterRowsPolyphaseFamily,
                [taps](auto kernel, int32_t count, int misalignment, uint32_t seed, bool, TestRow& dst) {
                  std::mt19937 rng(seed);
                  const std::vector<int16_t> table = RandomPhaseTable(rng, taps);
                  // `rows` owns the pixels and `pointers` merely refers to them, so `rows` has to
                  // live until the kernel returns.
                  std::vector<std::unique_ptr<Pixels>> rows;
                  std::vector<const uint8_t*> pointers;
                  for (int32_t tap = 0; tap < taps; ++tap) {
                    rows.push_back(std::make_unique<Pixels>(count, tap == 0 ? misalignment : 0, rng, false));
                    pointers.push_back(rows.back()->row.data());
                  }
                  kernel(dst.data(), pointers.data(), table.data(), taps, count, static_cast<int32_t>(rng() % 256));
                });
    // Two taps are tried on the clamped and the vertical families only; the unclamped row filter
    // is run with 4, 6 and 8.
    if (taps < 4) continue;
    CheckFamily(rowops::kResampleRowPolyphaseFamily,
                [taps](auto kernel, int32_t count, int misalignment, uint32_t seed, bool, TestRow& dst) {
                  std::mt19937 rng(seed);
                  const std::vector<int16_t> table = RandomPhaseTable(rng, taps);
                  const uint32_t pos = rng() % 0x40000, step = rng() % 0x20000;
                  // First pixel under the last output's taps. With pos 0x18000, step 0x10000 and
                  // count 3 it is 0x38000 >> 16 = 3, and 4 taps then need pixels 0 to 6, which is
                  // first + taps = 7 pixels.
                  const size_t first = (pos + static_cast<uint64_t>(step) * (count - 1)) >> 16;
                  Pixels src(first + taps, misalignment, rng, false);
                  kernel(dst.data(), src.row.data(), table.data(), taps, count, pos, step);
                });
  }
}

TEST(ResampleForms, HalvingFiltersMatchThePlainForms) {
  const int32_t lastSampleOffset[] = {2, 6};  // [1 2 1] reads up to 2k + 3, the half band 2k + 7
  // The reach is looked up by the family's place in the table, so the array above must keep the
  // table's order and have an entry for each family.
  for (size_t index = 0; index < rowops::kDecimateRowFamilies.size(); ++index) {
    const int32_t reach = lastSampleOffset[index];
    CheckFamily(rowops::kDecimateRowFamilies[index],
                [reach](auto kernel, int32_t count, int misalignment, uint32_t seed, bool, TestRow& dst) {
                  std::mt19937 rng(seed);
                  // The last output is k = count - 1. For count 1 the [1 2 1] filter reads up to
                  // pixel 3, so 2 + 2 = 4 pixels; the half band reads up to pixel 7, so 2 + 6 = 8.
                  Pixels src(2 * count + reach, misalignment, rng, false);
                  kernel(dst.data(), src.row.data(), count);
                });
  }
  // The entries each vertical filter may read, in the order of kDecimateRowsFamilies. The rest
  // stay null, so a form that reads through one of them crashes instead of passing unnoticed.
  const std::vector<int> usedEntries[] = {{1, 2, 3}, {1, 3, 4, 5, 7}};
  for (size_t index = 0; index < rowops::kDecimateRowsFamilies.size(); ++index) {
    const std::vector<int>& used = usedEntries[index];
    CheckFamily(rowops::kDecimateRowsFamilies[index],
                [&used](auto kernel, int32_t count, int misalignment, uint32_t seed, bool, TestRow& dst) {
                  std::mt19937 rng(seed);
                  std::vector<std::unique_ptr<Pixels>> rows;
                  const uint8_t* pointers[8] = {};
                  for (int entry : used) {
                    // Entry 1 is in both lists, so in either family exactly one row takes the
                    // case's misalignment.
                    rows.push_back(std::make_unique<Pixels>(count, entry == 1 ? misalignment : 0, rng, false));
                    pointers[entry] = rows.back()->row.data();
                  }
                  kernel(dst.data(), pointers, count);
                });
  }
}

}  // namespace
