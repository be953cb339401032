// Kernel handles and re-entrant mutexes. Handles are numbers looked up in a process table, so
// that a closed or made-up handle is refused instead of followed.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qovcom/win32.h"

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

class MutexObject {
 public:
  // Takes the mutex for the calling thread, waiting up to the limit.
  DWORD Wait(DWORD milliseconds);
  // Drops one ownership count; false when the calling thread is not the owner.
  bool Release();
  // Makes the mutex free after its owning thread ended; the next taker learns of it.
  void Abandon(std::thread::id ender);
  void TakeInitially();

 private:
  void TakeLocked();

  std::mutex lock_;
  std::condition_variable freed_;
  std::thread::id owner_;
  uint32_t recursion_ = 0;
  bool abandoned_ = false;
};

// The mutexes the calling thread owns, abandoned when it ends so that waiters do not hang.
struct OwnedMutexes {
  std::vector<std::weak_ptr<MutexObject>> owned;
  ~OwnedMutexes() {
    for (auto& weak : owned) {
      if (auto strong = weak.lock()) strong->Abandon(std::this_thread::get_id());
    }
  }
};

thread_local OwnedMutexes ownedByThread;

void RememberOwned(const std::shared_ptr<MutexObject>& object) {
  auto& list = ownedByThread.owned;
  for (auto it = list.begin(); it != list.end();) {
    if (it->expired()) {
      it = list.erase(it);
    } else {
      if (it->lock() == object) return;
      ++it;
    }
  }
  list.push_back(object);
}

void MutexObject::TakeLocked() {
  owner_ = std::this_thread::get_id();
  recursion_ = 1;
}

void MutexObject::TakeInitially() {
  std::lock_guard guard(lock_);
  TakeLocked();
}

DWORD MutexObject::Wait(DWORD milliseconds) {
  std::unique_lock guard(lock_);
  const auto self = std::this_thread::get_id();
  if (recursion_ > 0 && owner_ == self) {
    if (recursion_ == UINT32_MAX) return WAIT_FAILED;
    ++recursion_;
    return WAIT_OBJECT_0;
  }
  const auto isFree = [this] { return recursion_ == 0; };
  if (milliseconds == INFINITE) {
    freed_.wait(guard, isFree);
  } else if (!freed_.wait_for(guard, std::chrono::milliseconds(milliseconds), isFree)) {
    return WAIT_TIMEOUT;
  }
  TakeLocked();
  const bool wasAbandoned = std::exchange(abandoned_, false);
  return wasAbandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

bool MutexObject::Release() {
  std::lock_guard guard(lock_);
  if (recursion_ == 0 || owner_ != std::this_thread::get_id()) return false;
  if (--recursion_ == 0) {
    owner_ = {};
    freed_.notify_one();
  }
  return true;
}

void MutexObject::Abandon(std::thread::id ender) {
  std::lock_guard guard(lock_);
  if (recursion_ == 0 || owner_ != ender) return;
  recursion_ = 0;
  owner_ = {};
  abandoned_ = true;
  freed_.notify_one();
}

// Process table of open handles.
struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<MutexObject>> objects;
  uintptr_t next = 0x1000;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable();  // never destroyed: handles may outlive main
  return *table;
}

std::shared_ptr<MutexObject> Lookup(HANDLE handle) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second;
}

}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

HANDLE CreateMutex(void* /*lpMutexAttributes*/, BOOL bInitialOwner, const char* lpName) {
  if (lpName) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto object = std::make_shared<MutexObject>();
  if (bInitialOwner) {
    object->TakeInitially();
    RememberOwned(object);
  }
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const uintptr_t id = table.next;
  table.next += 4;
  table.objects.emplace(id, std::move(object));
  SetLastError(ERROR_SUCCESS);
  return reinterpret_cast<HANDLE>(id);
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  const auto object = Lookup(hHandle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  const DWORD result = object->Wait(dwMilliseconds);
  if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) RememberOwned(object);
  return result;
}

BOOL ReleaseMutex(HANDLE hMutex) {
  const auto object = Lookup(hMutex);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!object->Release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  std::shared_ptr<MutexObject> closing;  // destroyed outside the table lock
  {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    const auto it = table.objects.find(reinterpret_cast<uintptr_t>(hObject));
    if (it == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    closing = std::move(it->second);
    table.objects.erase(it);
  }
  return TRUE;
}
