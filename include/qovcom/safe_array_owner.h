// SafeArrayOwner: one SAFEARRAY, destroyed when the owner goes out of scope or is reset.
#pragma once

#include <utility>

#include "oleauto.h"

namespace qovcom {

class SafeArrayOwner {
 public:
  SafeArrayOwner() = default;
  // Adopts an array the caller owns (null allowed).
  explicit SafeArrayOwner(SAFEARRAY* array) : array_(array) {}
  SafeArrayOwner(const SafeArrayOwner&) = delete;
  SafeArrayOwner& operator=(const SafeArrayOwner&) = delete;
  SafeArrayOwner(SafeArrayOwner&& other) noexcept : array_(std::exchange(other.array_, nullptr)) {}
  SafeArrayOwner& operator=(SafeArrayOwner&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.array_, nullptr));
    return *this;
  }
  ~SafeArrayOwner() { Reset(); }

  SAFEARRAY* Get() const { return array_; }
  explicit operator bool() const { return array_ != nullptr; }

  // Destroys the held array and adopts `array` (null allowed).
  void Reset(SAFEARRAY* array = nullptr) {
    if (SAFEARRAY* old = std::exchange(array_, array)) SafeArrayDestroy(old);
  }
  // Gives the array to the caller, who then destroys it.
  SAFEARRAY* Detach() { return std::exchange(array_, nullptr); }
  // Destroys the held array and exposes the slot for an out-parameter.
  SAFEARRAY** Out() {
    Reset();
    return &array_;
  }

 private:
  SAFEARRAY* array_ = nullptr;
};

}  // namespace qovcom
