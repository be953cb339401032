#include "module_state.h"

#include <atomic>

#include "qovcom/registrar.h"

namespace qovwmv {

namespace {

// Set once at load, before any export can be called, and only read afterwards.
std::string g_module_path;
std::atomic<bool> g_ready{false};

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
  g_module_path = ModulePathOfAddress(reinterpret_cast<const void*>(&SetUpModuleState));
  const bool ready = !g_module_path.empty();
  g_ready.store(ready, std::memory_order_release);
  return ready;
}

bool ModuleStateReady() { return g_ready.load(std::memory_order_acquire); }

const std::string& ModulePath() { return g_module_path; }

}  // namespace qovwmv
