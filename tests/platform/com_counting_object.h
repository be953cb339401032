// A COM object for tests that counts its references and never deletes itself, so a test can
// check that every AddRef was matched by a Release.
#pragma once

#include <vector>

#include "qovcom/unknown.h"

class CountingObject : public IUnknown {
 public:
  // The object starts with one reference, owned by the test.
  CountingObject() = default;
  // Further interface identifiers QueryInterface answers (with this same pointer).
  explicit CountingObject(std::vector<IID> alsoAnswers) : alsoAnswers_(std::move(alsoAnswers)) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    bool known = riid == IID_IUnknown;
    for (const IID& iid : alsoAnswers_) known = known || riid == iid;
    if (!known) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }

  ULONG refs() const { return refs_; }

 private:
  ULONG refs_ = 1;
  std::vector<IID> alsoAnswers_;
};
