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

namespace typelib_test {

inline const std::string kDataDir = QOV_TYPELIB_DATA;
inline const std::string kFixture = kDataDir + "/qovwmvfile.typelib";

constexpr GUID kLibid = {0xA7E2DD38, 0xCB97, 0x4CE4, {0x93, 0x72, 0xFA, 0x58, 0x24, 0x63, 0x50, 0xB8}};
constexpr GUID kIidWMVFile = {0xABEE7F89, 0xAE64, 0x45A9, {0xAD, 0x56, 0xAE, 0x0A, 0x63, 0x67, 0xFC, 0xD1}};
constexpr GUID kIidProfileManager = {0x0943E7B3, 0x6105, 0x45E7, {0xA4, 0x82, 0x32, 0xCB, 0x40, 0x06, 0xA1, 0xF5}};
constexpr GUID kIidEvents = {0xDD03CDDF, 0xC959, 0x4592, {0x96, 0x42, 0x3A, 0xC8, 0xC7, 0x2D, 0x74, 0xFD}};
constexpr GUID kClsidWMVFile = {0xCC9C64F7, 0xED92, 0x4041, {0x93, 0x00, 0x62, 0x82, 0x04, 0xEB, 0xB8, 0x2B}};
constexpr GUID kClsidProfileManager = {0xB6D8E3FF, 0x7487, 0x4898, {0x8C, 0xEB, 0x61, 0x65, 0x1E, 0x29, 0x33, 0x44}};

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
