// Shared by the type library tests: the fixture's path and identifiers, loading by UTF-8
// path, scratch files, and a minimal valid description to derive broken ones from.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "qovcom/typeinfo.h"
#include "qovwmv/qovwmvfile.h"

namespace typelib_test {

// The fixture is the media file module's own type library description, so that its identifiers
// are the ones the client header publishes.
inline const std::string kFixture = QOV_TYPELIB_FIXTURE;

constexpr GUID kLibid = LIBID_QovWMVFileLib;
constexpr GUID kIidWMVFile = IID_IWMVFile;
constexpr GUID kIidProfileManager = IID_IQovProfileManager;
constexpr GUID kIidEvents = DIID__IWMVFileEvents;
constexpr GUID kClsidWMVFile = CLSID_WMVFile;
constexpr GUID kClsidProfileManager = CLSID_QovProfileManager;

inline std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

inline std::string Narrow(BSTR text) { return BstrToUtf8(text); }

inline HRESULT Load(const std::string& path, ITypeLib** library) {
  const std::u16string wide = U16(path);
  return LoadTypeLib(wide.c_str(), library);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch directory for files the tests write.
class ScratchFiles {
 public:
  ScratchFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qovcom-typelib-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) directory_ = pattern;
  }
  ~ScratchFiles() {
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = directory_ + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
};

// A minimal valid description, from which the tests derive broken ones and other versions.
inline const std::string kMinimal = R"(library L {
  uuid {11111111-2222-3333-4444-555555555555};
  importlib stdole;
  interface I {
    uuid {11111111-2222-3333-4444-666666666666};
    flags dual;
    base IDispatch;
    method M dispid 1 ([in] I4 a, [out, retval] BSTR* r) helpstring "m";
    propget P dispid 2 ([out, retval] I4* v);
    propput P dispid 2 ([in] I4);
  }
  coclass C {
    uuid {11111111-2222-3333-4444-777777777777};
    implements I [default];
  }
}
)";

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace typelib_test
