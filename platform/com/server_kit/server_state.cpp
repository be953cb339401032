// The module's counts, its lock and its own file path, found once at load.
#include <atomic>

#include "qovcom_server/com_server.h"
#include "qovcom_server/registrar.h"

namespace qovcom {

namespace {

// Set once at load, before any export can be called, and only read afterwards. The path is
// a function-local static: the set-up runs from a load-time constructor that may come before
// this file's own static initialisers, which would otherwise reset it.
std::string& ModulePathStorage() {
  static std::string path;
  return path;
}
constinit std::atomic<bool> g_ready{false};

}  // namespace

ModuleCounts& ServerCounts() {
  static constinit ModuleCounts counts;
  return counts;
}

std::mutex& ServerLock() {
  static constinit std::mutex lock;
  return lock;
}

bool SetUpServerState() {
  // Resolved now, while the working directory is the one the module was loaded from. The kit
  // is linked statically into the module, so this function's address lies in the module.
  std::string& path = ModulePathStorage();
  path = ModulePathOfAddress(reinterpret_cast<const void*>(&SetUpServerState));
  const bool ready = !path.empty();
  g_ready.store(ready, std::memory_order_release);
  return ready;
}

bool ServerStateReady() { return g_ready.load(std::memory_order_acquire); }

const std::string& ServerModulePath() { return ModulePathStorage(); }

}  // namespace qovcom
