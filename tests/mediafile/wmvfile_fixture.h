// Fixture of the WMVFile tests: a fresh class registry in a temporary file for every test, COM
// initialised on the test thread, and the outside components (AudioConverter, Mpeg2VideoDecoder)
// registered into it from their built modules, as an installation registers them. Objects are
// made either straight from the linked class (to see its state through WMVFileTestAccess) or,
// with the WMVFile module registered too, as a client makes them.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "qovcom/com_ptr.h"
#include "qovcom/combase.h"
#include "qovcom/errorinfo.h"
#include "qovcom_server/com_object.h"
#include "qovwmv/qovwmvfile.h"
#include "wmvfile.h"
#include "wmvfile_media.h"
#include "wmvfile_test_access.h"

#if !defined(QOV_AUDIO_CONVERTER_PATH) || !defined(QOV_MPEG2_DECODER_PATH) || !defined(QOV_MODULE_PATH)
#error "the paths of the built modules must be given"
#endif

namespace wmvfile_test {

// The registration entry point of a module, resolved once; the module stays loaded.
inline DllRegisterServerFunction RegisterEntry(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  return handle ? reinterpret_cast<DllRegisterServerFunction>(dlsym(handle, "DllRegisterServer")) : nullptr;
}

inline HRESULT RegisterModule(const char* path) {
  DllRegisterServerFunction entry = RegisterEntry(path);
  return entry ? entry() : E_FAIL;
}

// The description of the calling thread's error record (taken), empty when there is none.
inline std::u16string TakeErrorDescription() {
  ComPtr<IErrorInfo> record;
  if (GetErrorInfo(0, record.ReleaseAndGetAddressOf()) != S_OK || !record) return {};
  BSTR text = nullptr;
  record->GetDescription(&text);
  std::u16string description = BstrToU16(text);
  SysFreeString(text);
  return description;
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qov-wmvfile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    setenv("QOVCOM_REGISTRY", (directory_ + "/registry").c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  }

  void TearDown() override {
    CoUninitialize();
    unsetenv("QOVCOM_REGISTRY");
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // Registers both outside components.
  void RegisterComponents() {
    ASSERT_EQ(RegisterModule(QOV_AUDIO_CONVERTER_PATH), S_OK);
    ASSERT_EQ(RegisterModule(QOV_MPEG2_DECODER_PATH), S_OK);
  }
  // Registers the WMVFile module, so that clients create the class by its identifier.
  void RegisterWMVFileModule() { ASSERT_EQ(RegisterModule(QOV_MODULE_PATH), S_OK); }

  std::string directory_;
};

// A WMVFile made straight from the linked class, with its fields in view.
struct DirectObject {
  ComPtr<IWMVFile> file;
  qovwmv::CWMVFile* object() const { return static_cast<qovwmv::CWMVFile*>(file.Get()); }
};

// A registry test whose objects are made from the linked class.
class DirectObjectTest : public RegistryTest {
 protected:
  HRESULT Create(DirectObject* made) {
    return qovcom::CreateComInstance<qovwmv::CWMVFile>(counts_, nullptr, IID_IWMVFile,
                                                       reinterpret_cast<void**>(made->file.ReleaseAndGetAddressOf()));
  }
  // A new object with the components registered; empty (and the test failed) when it cannot be made.
  DirectObject Created() {
    DirectObject made;
    EXPECT_EQ(Create(&made), S_OK);
    return made;
  }

  qovcom::ModuleCounts counts_;
};

// OpenFile with a UTF-8 path.
inline HRESULT OpenPath(IWMVFile* file, const std::string& path) {
  BSTR name = SysAllocStringUtf8(path);
  const HRESULT hr = file->OpenFile(name);
  SysFreeString(name);
  return hr;
}

// A test with one new WMVFile (components registered) and the media files at hand.
class CreatedFileTest : public DirectObjectTest {
 protected:
  void SetUp() override {
    DirectObjectTest::SetUp();
    RegisterComponents();
    made_ = Created();
    ASSERT_TRUE(made_.file);
  }
  void TearDown() override {
    made_.file.Reset();
    DirectObjectTest::TearDown();
  }

  IWMVFile* file() const { return made_.file.Get(); }
  qovwmv::WMVFileInternals in() const { return qovwmv::WMVFileTestAccess::Of(*made_.object()); }

  // The path of a media file; skips nothing: a file ffmpeg cannot make fails the test.
  static std::string Require(const std::string& name) {
    const std::string path = Media(name);
    EXPECT_FALSE(path.empty()) << "ffmpeg could not make " << name;
    return path;
  }

  DirectObject made_;
};

}  // namespace wmvfile_test
