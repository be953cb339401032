// One description for every form of a kernel: its name, the processor features it needs and
// the function. Each kernel family keeps one table of these beside its plain reference form;
// selection, the form-against-reference tests and the benchmarks all walk the same tables.
#pragma once

#include <cstdint>
#include <span>

namespace frameconv {

// A form of a kernel family. `requiredFeatures` are bits of the CPU feature word (xvidcore's
// flag values, with our own bits above them); 0 means the form runs everywhere.
template <typename Kernel>
struct KernelForm {
  const char* name = "";
  int32_t requiredFeatures = 0;
  Kernel form = nullptr;
};

// A family: its plain form, which every other form is checked against, and its forms from
// the most portable to the most demanding.
template <typename Kernel>
struct KernelFamily {
  const char* name = "";
  Kernel reference = nullptr;
  std::span<const KernelForm<Kernel>> forms;

  // The last form whose features the word holds: the most demanding form that can run.
  // The reference when none can.
  Kernel Select(int32_t featureWord) const {
    Kernel chosen = reference;
    for (const KernelForm<Kernel>& entry : forms) {
      if ((entry.requiredFeatures & featureWord) == entry.requiredFeatures) chosen = entry.form;
    }
    return chosen;
  }
};

}  // namespace frameconv
