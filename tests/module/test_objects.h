// Helper objects of the module tests: a sink that counts its references, and an outer object
// that aggregates an instance of the module.
#pragma once

#include <vector>

#include "qovcom/com_ptr.h"
#include "qovcom/unknown.h"

// An object that answers IUnknown and the identifiers it is given, counts its references and
// never deletes itself, so a test can see every AddRef matched by a Release.
class CountingSink : public IUnknown {
 public:
  explicit CountingSink(std::vector<IID> answers = {}) : answers_(std::move(answers)) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    bool known = iid == IID_IUnknown;
    for (const IID& answer : answers_) known = known || iid == answer;
    *out = known ? static_cast<IUnknown*>(this) : nullptr;
    if (!known) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }

  // References beyond the test's own.
  ULONG extraRefs() const { return refs_ - 1; }

 private:
  ULONG refs_ = 1;
  std::vector<IID> answers_;
};

// An outer object with its own count (one reference owned by the test, never deleted by
// Release) that forwards every interface but IUnknown to the inner object it aggregates.
class OuterObject : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown) {
      *out = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    if (!inner_) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return inner_->QueryInterface(iid, out);
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }

  ULONG refs() const { return refs_; }
  // The inner object's non-delegating unknown (the reference is the outer object's).
  IUnknown*& inner() { return inner_; }

 private:
  ULONG refs_ = 1;
  IUnknown* inner_ = nullptr;
};
