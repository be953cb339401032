// VariantOwner: one VARIANT, initialised empty and cleared (its string, array or interface
// freed) when the owner goes out of scope.
#pragma once

#include "oleauto.h"

namespace qovcom {

class VariantOwner {
 public:
  VariantOwner() { VariantInit(&value_); }
  VariantOwner(const VariantOwner&) = delete;
  VariantOwner& operator=(const VariantOwner&) = delete;
  ~VariantOwner() { VariantClear(&value_); }

  const VARIANT& Get() const { return value_; }
  // Clears the held value and exposes it for an out-parameter.
  VARIANT* Out() {
    VariantClear(&value_);
    return &value_;
  }

 private:
  VARIANT value_;
};

}  // namespace qovcom
