// Reference counting, identity and aggregation for the objects a module serves.
//
// A class T derives from its interfaces and leaves their IUnknown methods unimplemented. It
// provides:
//   void* InterfaceFor(REFIID iid)   the interface pointer for iid without a reference, or null
//                                    (IID_IUnknown must give the object's primary interface)
//   HRESULT FinalConstruct()         second phase of creation; a failure ends the creation
//   void FinalRelease()              runs before destruction, also after a failed creation
// ComObject<T> makes a standalone object of it and ComAggregatedObject<T> an aggregated one,
// and CreateComInstance<T> runs the creation sequence for either. Reference counts are plain
// integers (objects live in a single-threaded apartment); the module's object count is atomic.
#pragma once

#include <atomic>
#include <utility>

#include "qovcom/unknown.h"

namespace qovcom {

// A module's count of live objects and of outstanding server locks, which decides whether the
// module may be unloaded. Safe to change from any thread.
class ModuleCounts {
 public:
  // Counts one object from its construction to its destruction.
  void ObjectCreated() { objects_.fetch_add(1, std::memory_order_relaxed); }
  void ObjectDestroyed() { objects_.fetch_sub(1, std::memory_order_acq_rel); }
  // IClassFactory::LockServer and references that clients hold on cached class objects.
  void Lock() { locks_.fetch_add(1, std::memory_order_relaxed); }
  void Unlock() { locks_.fetch_sub(1, std::memory_order_acq_rel); }
  // True when no object is alive and no lock is held.
  bool CanUnload() const {
    return objects_.load(std::memory_order_acquire) == 0 && locks_.load(std::memory_order_acquire) == 0;
  }
  long Objects() const { return objects_.load(std::memory_order_acquire); }
  long Locks() const { return locks_.load(std::memory_order_acquire); }

 private:
  std::atomic<long> objects_{0};
  std::atomic<long> locks_{0};
};

// Counts the enclosing object in a module from construction to destruction.
class ModuleObjectCount {
 public:
  explicit ModuleObjectCount(ModuleCounts& counts) : counts_(counts) { counts_.ObjectCreated(); }
  ~ModuleObjectCount() { counts_.ObjectDestroyed(); }
  ModuleObjectCount(const ModuleObjectCount&) = delete;
  ModuleObjectCount& operator=(const ModuleObjectCount&) = delete;

 private:
  ModuleCounts& counts_;
};

// What the creation sequence needs of a standalone or aggregated object.
class CreatableObject {
 public:
  virtual ~CreatableObject() = default;
  // The interface the creator asks for, with a reference taken on success.
  virtual HRESULT CreatorQueryInterface(REFIID iid, void** out) = 0;
  virtual HRESULT RunFinalConstruct() = 0;
  virtual void RunFinalRelease() = 0;
  // The reference held across FinalConstruct; dropping it never destroys the object.
  virtual void CreationAddRef() = 0;
  virtual void CreationRelease() = 0;
};

// A standalone object: T's interfaces share one reference count and one identity.
// The count is the first base, so the object counts from before T's construction to after
// its destruction.
template <class T>
class ComObject final : private ModuleObjectCount, public T, public CreatableObject {
 public:
  template <class... Args>
  explicit ComObject(ModuleCounts& counts, Args&&... args)
      : ModuleObjectCount(counts), T(std::forward<Args>(args)...) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = T::InterfaceFor(iid);
    if (!*out) return E_NOINTERFACE;
    ++refs_;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  // The last release runs FinalRelease and destroys the object.
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      T::FinalRelease();
      delete this;
    }
    return left;
  }

  HRESULT CreatorQueryInterface(REFIID iid, void** out) override { return QueryInterface(iid, out); }
  HRESULT RunFinalConstruct() override { return T::FinalConstruct(); }
  void RunFinalRelease() override { T::FinalRelease(); }
  void CreationAddRef() override { ++refs_; }
  void CreationRelease() override { --refs_; }

 private:
  ULONG refs_ = 0;
};

// An object aggregated into an outer one. The object itself is the inner, non-delegating
// unknown that only the outer object holds: its QueryInterface answers IID_IUnknown with
// itself and every other interface from T, and its count alone decides the object's life.
// T's interfaces forward their IUnknown methods to the outer unknown, so the outer object
// controls identity and lifetime for every client.
template <class T>
class ComAggregatedObject final : public IUnknown, public CreatableObject {
 public:
  template <class... Args>
  ComAggregatedObject(ModuleCounts& counts, IUnknown* outer, Args&&... args)
      : count_(counts), contained_(outer, std::forward<Args>(args)...) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown) {
      *out = static_cast<IUnknown*>(this);
      ++refs_;
      return S_OK;
    }
    *out = contained_.InterfaceFor(iid);
    if (!*out) return E_NOINTERFACE;
    // The pointer handed out belongs to the outer object's identity.
    contained_.outer()->AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      contained_.FinalRelease();
      delete this;
    }
    return left;
  }

  HRESULT CreatorQueryInterface(REFIID iid, void** out) override { return QueryInterface(iid, out); }
  HRESULT RunFinalConstruct() override { return contained_.FinalConstruct(); }
  void RunFinalRelease() override { contained_.FinalRelease(); }
  void CreationAddRef() override { ++refs_; }
  void CreationRelease() override { --refs_; }

  // T's view of the object; used by tests and by the creator only.
  T& contained() { return contained_; }

 private:
  class Contained final : public T {
   public:
    template <class... Args>
    explicit Contained(IUnknown* outer, Args&&... args) : T(std::forward<Args>(args)...), outer_(outer) {}
    HRESULT QueryInterface(REFIID iid, void** out) override { return outer_->QueryInterface(iid, out); }
    ULONG AddRef() override { return outer_->AddRef(); }
    ULONG Release() override { return outer_->Release(); }
    IUnknown* outer() const { return outer_; }

   private:
    IUnknown* outer_;  // not held: the outer object owns this one
  };

  ULONG refs_ = 0;
  ModuleObjectCount count_;
  Contained contained_;
};

// Runs the creation sequence on a freshly constructed object: one reference for the second
// phase, FinalConstruct, that reference dropped without destroying, then QueryInterface. On
// any failure FinalRelease runs, the object is destroyed and *out stays null.
inline HRESULT FinishCreation(CreatableObject* object, REFIID iid, void** out) {
  object->CreationAddRef();
  HRESULT hr = object->RunFinalConstruct();
  object->CreationRelease();
  if (SUCCEEDED(hr)) {
    hr = object->CreatorQueryInterface(iid, out);
    if (SUCCEEDED(hr)) return hr;
  }
  *out = nullptr;
  object->RunFinalRelease();
  delete object;
  return hr;
}

// Creates a T, standalone when outer is null and aggregated into outer otherwise. An outer
// object may only ask for IID_IUnknown (CLASS_E_NOAGGREGATION otherwise). E_POINTER for a null
// out, E_OUTOFMEMORY when the object cannot be allocated; *out is null on every failure.
template <class T, class... Args>
HRESULT CreateComInstance(ModuleCounts& counts, IUnknown* outer, REFIID iid, void** out,
                          Args&&... args) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  CreatableObject* object = nullptr;
  try {
    if (outer)
      object = new ComAggregatedObject<T>(counts, outer, std::forward<Args>(args)...);
    else
      object = new ComObject<T>(counts, std::forward<Args>(args)...);
  } catch (...) {
    // Construction only allocates; whatever it throws means memory ran out.
    return E_OUTOFMEMORY;
  }
  return FinishCreation(object, iid, out);
}

}  // namespace qovcom
