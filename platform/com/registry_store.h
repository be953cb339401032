// The registry file: where it lives, reading it, and changing it atomically under a lock.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <sys/stat.h>

#include "qovcom/winerror.h"
#include "registry_tree.h"

namespace qovcom::comreg {

class RegistryStore {
 public:
  // The one store of the process.
  static RegistryStore& Instance();

  // Calls reader with the current tree; its result is returned. A missing file is an empty
  // tree; ERROR_REGISTRY_CORRUPT for a damaged file, ERROR_CANTREAD or ERROR_ACCESS_DENIED when
  // it cannot be read. The reader must not call back into the registry.
  LSTATUS Read(const std::function<LSTATUS(const RegistryKey& root)>& reader);

  // Calls writer, under the file lock, on a copy of the tree read afresh; when it succeeds
  // and sets *changed, the file is replaced by the new tree. A failing writer changes nothing.
  LSTATUS Modify(const std::function<LSTATUS(RegistryKey& root, bool* changed)>& writer);

  // What keeps the file from being read, as a phrase; "" when it reads (or is missing).
  std::string Problem();

 private:
  RegistryStore() = default;

  // Makes cached_ the tree of the file at path, reusing it while the file is unchanged.
  LSTATUS Load(const std::string& path);
  // Replaces the file at path by the text of root; on success cached_ is root.
  LSTATUS Store(const std::string& path, std::unique_ptr<RegistryKey> root);
  void ForgetCache();
  // Makes root the cached tree of the file at path, which stays open as fd (the cache owns it).
  void RememberFile(const std::string& path, int fd, const struct stat& info, std::unique_ptr<RegistryKey> root);

  std::mutex mutex_;
  // The tree last read or written, with the open file it came from: holding the file open
  // keeps its inode from being reused, so an unchanged inode, size and time mean an unchanged
  // file (every write makes a new file).
  std::string cached_path_;
  int cached_fd_ = -1;
  struct stat cached_stat_ {};
  std::unique_ptr<RegistryKey> cached_;
  std::string problem_;  // why the last Load failed
};

}  // namespace qovcom::comreg
