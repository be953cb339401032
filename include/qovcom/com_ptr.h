// ComPtr: an owning interface pointer that balances AddRef and Release.
#pragma once

#include <utility>

#include "unknown.h"

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes its own reference on p (null allowed).
  explicit ComPtr(T* p) : ptr_(p) { AddRefIfAny(); }
  ComPtr(const ComPtr& other) : ptr_(other.ptr_) { AddRefIfAny(); }
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(const ComPtr& other) {
    ComPtr copy(other);
    Swap(copy);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr moved(std::move(other));
    Swap(moved);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  T* Get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // Releases the held reference (if any) and leaves the pointer null.
  void Reset() {
    if (T* old = std::exchange(ptr_, nullptr)) old->Release();
  }
  // Adopts a reference the caller already owns, releasing the one held before.
  void Attach(T* p) {
    T* old = std::exchange(ptr_, p);
    if (old) old->Release();
  }
  // Gives up the held reference to the caller without releasing it.
  T* Detach() { return std::exchange(ptr_, nullptr); }
  // Releases the held reference and exposes the slot for an out-parameter.
  T** ReleaseAndGetAddressOf() {
    Reset();
    return &ptr_;
  }
  // Hands the caller a new reference (null when empty); E_POINTER for a null output.
  HRESULT CopyTo(T** out) const {
    if (!out) return E_POINTER;
    *out = ptr_;
    if (ptr_) ptr_->AddRef();
    return S_OK;
  }
  // QueryInterface into another ComPtr; E_POINTER when empty or out is null.
  template <class U>
  HRESULT As(REFIID iid, ComPtr<U>* out) const {
    if (!out || !ptr_) return E_POINTER;
    return ptr_->QueryInterface(iid, reinterpret_cast<void**>(out->ReleaseAndGetAddressOf()));
  }
  void Swap(ComPtr& other) noexcept { std::swap(ptr_, other.ptr_); }

 private:
  void AddRefIfAny() {
    if (ptr_) ptr_->AddRef();
  }
  T* ptr_ = nullptr;
};
