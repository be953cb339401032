#include "utf16_text.h"

#include <cstring>

#include "qovcom/task_memory.h"

namespace qovcom::comreg {

LPOLESTR CoTaskMemUtf16(std::u16string_view text) {
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (!copy) return nullptr;
  std::memcpy(copy, text.data(), text.size() * sizeof(OLECHAR));
  copy[text.size()] = 0;
  return copy;
}

}  // namespace qovcom::comreg
