#include "registry_store.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include "qovcom/registry.h"
#include "registry_file_format.h"

using qovcom::comreg::RegistryKey;

std::string RegistryFilePath() {
  if (const char* explicit_path = std::getenv("QOVCOM_REGISTRY"); explicit_path && *explicit_path)
    return explicit_path;
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && data_home[0] == '/')
    return std::string(data_home) + "/qovcom/registry";
  std::string home;
  if (const char* env_home = std::getenv("HOME"); env_home && *env_home) {
    home = env_home;
  } else {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  if (home.empty()) return {};
  return home + "/.local/share/qovcom/registry";
}

namespace qovcom::comreg {

namespace {

LSTATUS ReadStatusFromErrno(int error) {
  return (error == EACCES || error == EPERM) ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
}

LSTATUS WriteStatusFromErrno(int error) {
  return (error == EACCES || error == EPERM || error == EROFS) ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates the directory and its missing parents (private to the user, as data directories are).
int MakeDirectories(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  const std::string parent = DirectoryOf(directory);
  if (parent != directory) {
    if (const int error = MakeDirectories(parent); error != 0) return error;
  }
  if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

// The file a registry path stands for: a symbolic link is followed to the file it names (which
// may not exist yet), so that changes replace that file and the link stays.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = readlink(current.c_str(), target.data(), PATH_MAX);
    if (length <= 0) return current;
    const std::string named(target.data(), static_cast<size_t>(length));
    current = named[0] == '/' ? named : DirectoryOf(current) + "/" + named;
  }
  return current;  // a loop of links: opening it fails as it should
}

// True when an existing registry file may not be changed: no write permission for this user,
// or (for a user whom permissions do not stop) none for anyone. A missing file may be made.
bool IsReadOnly(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  return access(path.c_str(), W_OK) != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool ReadAll(int fd, std::string* text) {
  text->clear();
  char buffer[65536];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    text->append(buffer, static_cast<size_t>(got));
  }
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = write(fd, text.data(), text.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

bool SameFileVersion(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// An exclusive lock on the lock file beside the registry, held for one change.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        error_ = errno;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // 0 when the lock is held, else the errno of the failure.
  int Error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace

RegistryStore& RegistryStore::Instance() {
  static RegistryStore store;
  return store;
}

void RegistryStore::ForgetCache() {
  if (cached_fd_ >= 0) close(cached_fd_);
  cached_fd_ = -1;
  cached_path_.clear();
  cached_.reset();
}

void RegistryStore::RememberFile(const std::string& path, int fd, const struct stat& info,
                                 std::unique_ptr<RegistryKey> root) {
  ForgetCache();
  cached_path_ = path;
  cached_fd_ = fd;
  cached_stat_ = info;
  cached_ = std::move(root);
}

LSTATUS RegistryStore::Load(const std::string& path) {
  problem_.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      problem_ = std::string("it cannot be opened: ") + std::strerror(errno);
      return ReadStatusFromErrno(errno);
    }
    ForgetCache();
    cached_path_ = path;
    cached_ = std::make_unique<RegistryKey>();
    return ERROR_SUCCESS;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    problem_ = "it is not a regular file";
    return ERROR_CANTREAD;
  }
  if (cached_ && cached_fd_ >= 0 && cached_path_ == path && SameFileVersion(info, cached_stat_)) {
    close(fd);
    return ERROR_SUCCESS;
  }
  std::string text;
  if (!ReadAll(fd, &text)) {
    problem_ = std::string("it cannot be read: ") + std::strerror(errno);
    close(fd);
    return ERROR_CANTREAD;
  }
  auto root = std::make_unique<RegistryKey>();
  if (!ParseRegistry(text, root.get(), &problem_)) {
    close(fd);
    problem_ = "it is damaged: " + problem_;
    return ERROR_REGISTRY_CORRUPT;
  }
  RememberFile(path, fd, info, std::move(root));
  return ERROR_SUCCESS;
}

LSTATUS RegistryStore::Store(const std::string& path, std::unique_ptr<RegistryKey> root) {
  // Replacing the file needs only a writable folder: a file its owner made read-only is kept.
  if (IsReadOnly(path)) return ERROR_ACCESS_DENIED;
  const std::string text = SerializeRegistry(*root);
  const std::string temporary = path + ".tmp";  // only the lock holder writes it
  const int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return WriteStatusFromErrno(errno);
  struct stat info {};
  int error = 0;
  if (!WriteAll(fd, text) || fsync(fd) != 0 || fstat(fd, &info) != 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    close(fd);
    unlink(temporary.c_str());
    return WriteStatusFromErrno(error);
  }
  // The rename is durable only once the directory entry is on disk.
  const int directory = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
  RememberFile(path, fd, info, std::move(root));
  return ERROR_SUCCESS;
}

LSTATUS RegistryStore::Read(const std::function<LSTATUS(const RegistryKey& root)>& reader) {
  std::lock_guard<std::mutex> guard(mutex_);
  const std::string path = FollowLinks(RegistryFilePath());
  if (path.empty()) return reader(RegistryKey());
  if (const LSTATUS status = Load(path); status != ERROR_SUCCESS) return status;
  return reader(*cached_);
}

LSTATUS RegistryStore::Modify(const std::function<LSTATUS(RegistryKey& root, bool* changed)>& writer) {
  std::lock_guard<std::mutex> guard(mutex_);
  const std::string path = FollowLinks(RegistryFilePath());
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  if (const int error = MakeDirectories(DirectoryOf(path)); error != 0) return WriteStatusFromErrno(error);
  const FileLock lock(path + ".lock");
  if (lock.Error() != 0) return WriteStatusFromErrno(lock.Error());
  // Re-read under the lock: another process may have changed the file since our last look.
  if (const LSTATUS status = Load(path); status != ERROR_SUCCESS) return status;
  std::unique_ptr<RegistryKey> root = cached_->Clone();
  bool changed = false;
  const LSTATUS status = writer(*root, &changed);
  if (status != ERROR_SUCCESS || !changed) return status;
  return Store(path, std::move(root));
}

std::string RegistryStore::Problem() {
  std::lock_guard<std::mutex> guard(mutex_);
  const std::string path = FollowLinks(RegistryFilePath());
  if (path.empty()) return "no home directory is known";
  return Load(path) == ERROR_SUCCESS ? std::string() : problem_;
}

}  // namespace qovcom::comreg

std::string RegistryFileProblem() { return qovcom::comreg::RegistryStore::Instance().Problem(); }
