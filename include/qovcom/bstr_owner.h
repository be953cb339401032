// BstrOwner: one BSTR, freed when the owner goes out of scope or is reset; Detach hands it to
// an out-parameter.
#pragma once

#include <utility>

#include "oleauto.h"

namespace qovcom {

class BstrOwner {
 public:
  BstrOwner() = default;
  // Adopts a string the caller owns (null allowed).
  explicit BstrOwner(BSTR text) : text_(text) {}
  BstrOwner(const BstrOwner&) = delete;
  BstrOwner& operator=(const BstrOwner&) = delete;
  BstrOwner(BstrOwner&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  BstrOwner& operator=(BstrOwner&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.text_, nullptr));
    return *this;
  }
  ~BstrOwner() { Reset(); }

  // A new copy of a NUL-terminated text; empty (null) for null text or when memory runs out.
  static BstrOwner FromText(const OLECHAR* text) { return BstrOwner(text ? SysAllocString(text) : nullptr); }
  // A new copy of a BSTR with its length (embedded NULs kept); null for null or no memory.
  static BstrOwner CopyOf(BSTR text) { return BstrOwner(text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr); }

  BSTR Get() const { return text_; }
  explicit operator bool() const { return text_ != nullptr; }

  // Frees the held string and adopts `text` (null allowed).
  void Reset(BSTR text = nullptr) {
    if (BSTR old = std::exchange(text_, text)) SysFreeString(old);
  }
  // Gives the string to the caller, who then frees it.
  BSTR Detach() { return std::exchange(text_, nullptr); }
  // Frees the held string and exposes the slot for an out-parameter.
  BSTR* Out() {
    Reset();
    return &text_;
  }

 private:
  BSTR text_ = nullptr;
};

}  // namespace qovcom
