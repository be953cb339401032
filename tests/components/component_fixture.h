// Fixture of the component tests: a fresh class registry in a temporary file for every test,
// COM initialised on the test thread, and the component module (QOV_COMPONENT_PATH) loaded by
// its path for its registration and unload entry points. Objects are made as a client makes
// them: the module registered, then CoCreateInstance of the programmatic identifier's class.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ffmpeg_fixtures.h"
#include "qovcom/com_ptr.h"
#include "qovcom/combase.h"

#ifndef QOV_COMPONENT_PATH
#error "QOV_COMPONENT_PATH must name the built component module"
#endif

// The module's entry points, resolved once; the module stays loaded for the whole process.
struct ComponentExports {
  DllCanUnloadNowFunction canUnloadNow = nullptr;
  DllRegisterServerFunction registerServer = nullptr;
  DllUnregisterServerFunction unregisterServer = nullptr;
};

inline const ComponentExports& LoadedComponent() {
  static const ComponentExports exports = [] {
    ComponentExports found;
    void* handle = dlopen(QOV_COMPONENT_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return found;
    found.canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    found.registerServer = reinterpret_cast<DllRegisterServerFunction>(dlsym(handle, "DllRegisterServer"));
    found.unregisterServer = reinterpret_cast<DllUnregisterServerFunction>(dlsym(handle, "DllUnregisterServer"));
    return found;
  }();
  return exports;
}

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qov-component-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    setenv("QOVCOM_REGISTRY", (directory_ + "/registry").c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_NE(LoadedComponent().registerServer, nullptr) << dlerror();
    ASSERT_NE(LoadedComponent().canUnloadNow, nullptr);
    ASSERT_EQ(LoadedComponent().registerServer(), S_OK);
  }

  void TearDown() override {
    // Every object the test made was released: reference counts balanced.
    if (LoadedComponent().canUnloadNow) {
      EXPECT_EQ(LoadedComponent().canUnloadNow(), S_OK) << "an object outlived its test";
    }
    CoUninitialize();
    unsetenv("QOVCOM_REGISTRY");
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // A new object of the class the programmatic identifier names, asking for iid.
  template <class T>
  HRESULT CreateByProgId(const char16_t* progid, REFIID iid, T** out) {
    *out = nullptr;
    CLSID clsid = GUID_NULL;
    const HRESULT hr = CLSIDFromProgID(progid, &clsid);
    if (FAILED(hr)) return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(out));
  }

  // The same, held; empty (and the test failed) when creation fails.
  template <class T>
  ComPtr<T> Created(const char16_t* progid, REFIID iid) {
    ComPtr<T> object;
    EXPECT_EQ(CreateByProgId(progid, iid, object.ReleaseAndGetAddressOf()), S_OK);
    return object;
  }

  std::string directory_;
};

// A component test whose media fixtures are made by ffmpeg at test time, once per test suite,
// in a temporary directory removed after the suite.
class ComponentMediaTest : public ComponentTest {
 protected:
  static void SetUpTestSuite() {
    media_ = new ffmpeg_fixtures::TempDir();
    ASSERT_FALSE(media_->path().empty());
  }
  static void TearDownTestSuite() {
    delete media_;
    media_ = nullptr;
  }

  // The path of a fixture file of the suite.
  static std::string MediaFile(const std::string& name) { return media_->File(name); }

 private:
  inline static ffmpeg_fixtures::TempDir* media_ = nullptr;
};
