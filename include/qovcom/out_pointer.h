// The first step of a method with an out-parameter: E_POINTER for a null one, else the value it
// points at cleared (null for pointers), so that no failure leaves a caller's stale value there.
#pragma once

#include "hresult.h"

namespace qovcom {

template <class T>
HRESULT ClearOut(T* out) {
  if (!out) return E_POINTER;
  *out = T{};
  return S_OK;
}

}  // namespace qovcom
