#include "module_state.h"

#include <atomic>

#include "qovcom/registrar.h"

namespace qovwmv {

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

qovcom::ModuleCounts& ModuleCounts() {
  static constinit qovcom::ModuleCounts counts;
  return counts;
}

std::mutex& ModuleLock() {
  static constinit std::mutex lock;
  return lock;
}

bool SetUpModuleState() {
  // Resolved now, while the working directory is the one the module was loaded from.
  std::string& path = ModulePathStorage();
  path = ModulePathOfAddress(reinterpret_cast<const void*>(&SetUpModuleState));
  const bool ready = !path.empty();
  g_ready.store(ready, std::memory_order_release);
  return ready;
}

bool ModuleStateReady() { return g_ready.load(std::memory_order_acquire); }

const std::string& ModulePath() { return ModulePathStorage(); }

}  // namespace qovwmv
