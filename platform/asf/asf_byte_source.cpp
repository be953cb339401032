#include "asf_byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace asf {
namespace {

// Packets are small and read in order: they are served from a window of the file read ahead
// in one call, so that a packet costs a copy rather than a system call.
constexpr size_t kReadAheadBytes = 256u << 10;

class FileSource final : public ByteSource {
 public:
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  uint64_t Size() const override { return size_; }

  Status ReadAt(uint64_t offset, uint8_t* out, size_t length) override {
    if (offset > size_ || length > size_ - offset) return Status::kTruncated;
    if (length == 0) return Status::kOk;
    if (length > kReadAheadBytes / 4) return ReadDirect(offset, out, length);
    if (offset < windowStart_ || offset + length > windowStart_ + window_.size()) {
      const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kReadAheadBytes, size_ - offset));
      window_.resize(wanted);
      windowStart_ = offset;
      if (Status s = ReadDirect(offset, window_.data(), wanted); s != Status::kOk) {
        window_.clear();
        return s;
      }
    }
    std::memcpy(out, window_.data() + (offset - windowStart_), length);
    return Status::kOk;
  }

 private:
  Status ReadDirect(uint64_t offset, uint8_t* out, size_t length) {
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Status::kReadError;
      if (n == 0) return Status::kTruncated;  // the file shrank after it was opened
      done += static_cast<size_t>(n);
    }
    return Status::kOk;
  }

  int fd_;
  uint64_t size_;
  std::vector<uint8_t> window_;  // the bytes read ahead, from windowStart_
  uint64_t windowStart_ = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  Status ReadAt(uint64_t offset, uint8_t* out, size_t length) override {
    if (offset > bytes_.size() || length > bytes_.size() - offset) return Status::kTruncated;
    if (length != 0) std::memcpy(out, bytes_.data() + offset, length);
    return Status::kOk;
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

Status OpenFileSource(const std::string& path, std::unique_ptr<ByteSource>& source) {
  // Without blocking: opening a FIFO would otherwise wait for a writer. Only regular files are
  // read, and for them the flag changes nothing.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? Status::kFileNotFound : Status::kReadError;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::kReadError;
  }
  source = std::make_unique<FileSource>(fd, static_cast<uint64_t>(st.st_size));
  return Status::kOk;
}

std::unique_ptr<ByteSource> MakeMemorySource(std::vector<uint8_t> bytes) {
  return std::make_unique<MemorySource>(std::move(bytes));
}

}  // namespace asf
