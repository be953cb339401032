// The class object of one creatable class: a standard class factory whose instances are made
// by a creation function (plain, or aggregated when an outer unknown is given).
#pragma once

#include <atomic>

#include "qovcom_server/com_server.h"

namespace qovcom {

// A class factory cached by the module. The module holds the first reference; every further
// reference (a client holding the class object) counts as a server lock, so the module is not
// unloaded under a client's class object.
class ClassFactory final : public IClassFactory {
 public:
  // One reference, owned by the module's class table.
  ClassFactory(ModuleCounts& counts, CreateInstanceFunction create);
  ClassFactory(const ClassFactory&) = delete;
  ClassFactory& operator=(const ClassFactory&) = delete;

  // Answers IUnknown and IClassFactory; E_POINTER for a null out.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // E_POINTER for a null out; CLASS_E_NOAGGREGATION when an outer unknown asks for anything
  // but IID_IUnknown; otherwise the creation function's result.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  // Counts a lock in the module's lock count (or takes one away).
  HRESULT LockServer(BOOL lock) override;

 private:
  ~ClassFactory() = default;

  ModuleCounts& counts_;
  CreateInstanceFunction create_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace qovcom
