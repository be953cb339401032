// Process-wide state of the module: its object and lock counts, the lock that guards lazy
// creation of shared objects, and the module file's path found when the module was loaded.
#pragma once

#include <mutex>
#include <string>

#include "qovcom/com_object.h"

namespace qovwmv {

// Live objects and server locks of the module; decides DllCanUnloadNow.
qovcom::ModuleCounts& ModuleCounts();

// Guards the creation of the cached class objects and the loading of the type library.
std::mutex& ModuleLock();

// Finds the module's absolute path from the address of its own code. False when it cannot be
// found; the exports then refuse to work. Meant to run once, at load.
bool SetUpModuleState();

// Whether SetUpModuleState succeeded.
bool ModuleStateReady();

// The module file's absolute path (the value of %MODULE% and of the type library's path);
// "" before SetUpModuleState or when it failed.
const std::string& ModulePath();

}  // namespace qovwmv
