// qovregsvr [-u] MODULE: registers (or with -u unregisters) an in-process server by calling
// its DllRegisterServer (DllUnregisterServer). Exit status: 0 success, 1 usage, 2 the module
// does not load, 3 the entry point is missing, 4 the entry point failed.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>

#include "qovcom/combase.h"
#include "qovcom/registry.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: qovregsvr [-u] MODULE\n  -u  unregister instead of register\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  const char* module_argument = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-u") == 0 && !module_argument) {
      unregister = true;
    } else if (argv[i][0] == '-' || module_argument) {
      return Usage();
    } else {
      module_argument = argv[i];
    }
  }
  if (!module_argument) return Usage();

  // Load by absolute path, so that the module registers where it really is.
  char resolved[PATH_MAX];
  const std::string module_path = realpath(module_argument, resolved) ? resolved : module_argument;
  void* module = dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "qovregsvr: cannot load %s: %s\n", module_path.c_str(), dlerror());
    return 2;
  }
  const char* entry_name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto entry = reinterpret_cast<DllRegisterServerFunction>(dlsym(module, entry_name));
  if (!entry) {
    std::fprintf(stderr, "qovregsvr: %s has no %s entry point\n", module_path.c_str(), entry_name);
    dlclose(module);
    return 3;
  }
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const HRESULT hr = entry();
  if (SUCCEEDED(init)) CoUninitialize();
  if (FAILED(hr)) {
    std::fprintf(stderr, "qovregsvr: %s in %s failed: 0x%08X\n", entry_name, module_path.c_str(),
                 static_cast<unsigned>(hr));
    // A registry file that cannot be used is what a person has to mend: say which and why.
    if (const std::string problem = RegistryFileProblem(); !problem.empty())
      std::fprintf(stderr, "qovregsvr: the registry file %s cannot be used: %s\n", RegistryFilePath().c_str(),
                   problem.c_str());
    return 4;
  }
  std::printf("qovregsvr: %s in %s succeeded\n", entry_name, module_path.c_str());
  // The module stays loaded until the process ends: unloading it (and the libraries it brought
  // in) just before exit gains nothing and would orphan what those libraries still hold.
  return 0;
}
