// Fixture of the QovProfileManager tests: a fresh class registry in a temporary folder for
// every test with the module, the XML document object and the language lookup registered, COM
// initialised, and objects made either straight from the linked class (its state in view) or
// as a client makes them. Late-bound calls reach a linked object through the module's own
// type library.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "qov_profile_manager.h"
#include "qovcom_server/com_object.h"
#include "qovcom/com_ptr.h"
#include "qovcom/combase.h"
#include "qovcom/typeinfo.h"
#include "qovcom/utf_text.h"
#include "qovwmv/qovwmvfile.h"

#if !defined(QOV_MODULE_PATH) || !defined(QOV_XML_DOM_PATH) || !defined(QOV_MLANG_PATH)
#error "the paths of the built modules must be given"
#endif

namespace profile_test {

inline HRESULT RegisterModule(const char* path, const char* entry = "DllRegisterServer") {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  auto function = handle ? reinterpret_cast<DllRegisterServerFunction>(dlsym(handle, entry)) : nullptr;
  return function ? function() : E_FAIL;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// An owned BSTR.
class OwnedBstr {
 public:
  explicit OwnedBstr(std::u16string_view text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  explicit OwnedBstr(const std::string& utf8) : text_(SysAllocStringUtf8(utf8)) {}
  OwnedBstr(const OwnedBstr&) = delete;
  OwnedBstr& operator=(const OwnedBstr&) = delete;
  ~OwnedBstr() { SysFreeString(text_); }
  BSTR get() const { return text_; }

 private:
  BSTR text_ = nullptr;
};

class ProfileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qov-profiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    setenv("QOVCOM_REGISTRY", (directory_ + "/registry").c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(RegisterModule(QOV_MODULE_PATH), S_OK);
    ASSERT_EQ(RegisterModule(QOV_XML_DOM_PATH), S_OK);
    ASSERT_EQ(RegisterModule(QOV_MLANG_PATH), S_OK);
  }

  void TearDown() override {
    CoUninitialize();
    unsetenv("QOVCOM_REGISTRY");
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // A new object of the linked class; its state through Object().
  ComPtr<IQovProfileManager> Direct() {
    ComPtr<IQovProfileManager> manager;
    EXPECT_EQ(qovcom::CreateComInstance<qovwmv::CQovProfileManager>(
                  counts_, nullptr, IID_IQovProfileManager, reinterpret_cast<void**>(manager.ReleaseAndGetAddressOf())),
              S_OK);
    return manager;
  }
  static const qovwmv::CQovProfileManager& Object(IQovProfileManager* manager) {
    return *static_cast<qovwmv::CQovProfileManager*>(manager);
  }

  // A new object made by the registered module, as a client makes one.
  ComPtr<IQovProfileManager> Created() {
    ComPtr<IQovProfileManager> manager;
    EXPECT_EQ(CoCreateInstance(CLSID_QovProfileManager, nullptr, CLSCTX_INPROC_SERVER, IID_IQovProfileManager,
                               reinterpret_cast<void**>(manager.ReleaseAndGetAddressOf())),
              S_OK);
    return manager;
  }

  // The dispatch description of IQovProfileManager in the module's type library.
  ComPtr<ITypeInfo> DispatchDescription() {
    ComPtr<ITypeLib> library;
    ComPtr<ITypeInfo> info;
    const std::u16string path = qovcom::Utf8ToUtf16Lossy(QOV_MODULE_PATH);
    EXPECT_EQ(LoadTypeLib(path.c_str(), library.ReleaseAndGetAddressOf()), S_OK);
    if (library) {
      EXPECT_EQ(library->GetTypeInfoOfGuid(IID_IQovProfileManager, info.ReleaseAndGetAddressOf()), S_OK);
    }
    return info;
  }

  std::string FilePath(const std::string& name) const { return directory_ + "/" + name; }

  HRESULT Load(IQovProfileManager* manager, const std::string& path) {
    OwnedBstr name(path);
    return manager->LoadProfiles(name.get());
  }
  HRESULT Save(IQovProfileManager* manager, const std::string& path) {
    OwnedBstr name(path);
    return manager->SaveProfiles(name.get());
  }

  std::string directory_;
  qovcom::ModuleCounts counts_;
};

// A late-bound put or get of property dispid with one argument (or none), as a macro makes it.
inline HRESULT InvokeProperty(ITypeInfo* description, void* object, DISPID dispid, WORD flags, VARIANT* argument,
                              VARIANT* result) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS parameters{argument, flags == DISPATCH_PROPERTYPUT ? &named : nullptr, argument ? 1u : 0u,
                        flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  return DispInvoke(object, description, dispid, flags, &parameters, result, &exception, &argumentError);
}

}  // namespace profile_test
