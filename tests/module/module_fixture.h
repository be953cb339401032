// Fixture of the module tests: a fresh class registry in a temporary file for every test,
// COM initialised on the test thread, and the built module loaded by its path with its four
// entry points resolved. The module stays loaded for the whole process.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "qovcom/combase.h"

#ifndef QOV_MODULE_PATH
#error "QOV_MODULE_PATH must name the built module"
#endif
#ifndef QOV_AUDIO_CONVERTER_PATH
#error "QOV_AUDIO_CONVERTER_PATH must name the built AudioConverter module"
#endif

// The module's entry points, resolved once.
struct ModuleExports {
  DllGetClassObjectFunction getClassObject = nullptr;
  DllCanUnloadNowFunction canUnloadNow = nullptr;
  DllRegisterServerFunction registerServer = nullptr;
  DllUnregisterServerFunction unregisterServer = nullptr;
};

inline const ModuleExports& LoadedModule() {
  static const ModuleExports exports = [] {
    ModuleExports found;
    void* handle = dlopen(QOV_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return found;
    found.getClassObject = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    found.canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    found.registerServer = reinterpret_cast<DllRegisterServerFunction>(dlsym(handle, "DllRegisterServer"));
    found.unregisterServer = reinterpret_cast<DllUnregisterServerFunction>(dlsym(handle, "DllUnregisterServer"));
    return found;
  }();
  return exports;
}

// The module's canonical path, as it registers itself.
inline std::string ModuleFullPath() {
  char resolved[PATH_MAX];
  return realpath(QOV_MODULE_PATH, resolved) ? resolved : QOV_MODULE_PATH;
}

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qovwmv-module-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    setenv("QOVCOM_REGISTRY", (directory_ + "/registry").c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const ModuleExports& module = LoadedModule();
    ASSERT_NE(module.getClassObject, nullptr) << dlerror();
    ASSERT_NE(module.canUnloadNow, nullptr);
    ASSERT_NE(module.registerServer, nullptr);
    ASSERT_NE(module.unregisterServer, nullptr);
    // Every earlier test released what it created.
    ASSERT_EQ(module.canUnloadNow(), S_OK);
  }

  void TearDown() override {
    if (LoadedModule().canUnloadNow) {
      EXPECT_EQ(LoadedModule().canUnloadNow(), S_OK) << "an object outlived its test";
    }
    CoUninitialize();
    unsetenv("QOVCOM_REGISTRY");
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  const ModuleExports& module() const { return LoadedModule(); }

  void Register() { ASSERT_EQ(module().registerServer(), S_OK); }

  // A WMVFile creates the AudioConverter component when it is made, so tests that create one
  // register that component first (in the test's own registry).
  void RegisterAudioConverter() {
    void* handle = dlopen(QOV_AUDIO_CONVERTER_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto entry = reinterpret_cast<DllRegisterServerFunction>(dlsym(handle, "DllRegisterServer"));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry(), S_OK);
  }

  // A new instance of clsid through the module's class object, asking for iid.
  template <class T>
  HRESULT Create(REFCLSID clsid, REFIID iid, T** out, IUnknown* outer = nullptr) {
    *out = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = module().getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, iid, reinterpret_cast<void**>(out));
    factory->Release();
    return hr;
  }

  std::string directory_;
};
