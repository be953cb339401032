// A fixture that points QOVCOM_REGISTRY at a fresh file in a temporary directory, so that no
// test touches the user's registry, with helpers to read and replace the file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TemporaryRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qovcom-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    UseRegistryFile(directory_ + "/registry");
  }

  void TearDown() override {
    unsetenv("QOVCOM_REGISTRY");
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // Points the registry at another file (in the temporary directory or below it).
  void UseRegistryFile(const std::string& path) {
    path_ = path;
    setenv("QOVCOM_REGISTRY", path_.c_str(), 1);
  }

  // Copies the registry file to a new name and uses the copy, so that what follows reads it
  // afresh from its bytes rather than from what this process remembers.
  void ReopenFromCopy() {
    const std::string copy = directory_ + "/copy" + std::to_string(++copies_);
    std::filesystem::copy_file(path_, copy);
    UseRegistryFile(copy);
  }

  bool FileExists() const { return std::filesystem::exists(path_); }

  std::string FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Replaces the file by a new one (a new inode, as every change of the file is).
  void WriteFileBytes(const std::string& bytes) const {
    const std::string temporary = path_ + ".test-new";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    std::filesystem::rename(temporary, path_);
  }

  std::string directory_;
  std::string path_;
  int copies_ = 0;
};
