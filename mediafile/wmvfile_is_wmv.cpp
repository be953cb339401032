// IsWMVFile: whether a file begins with the ASF header object identifier.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "wmvfile.h"

namespace qovwmv {

namespace {

// The ASF header object identifier {75B22630-668E-11CF-A6D9-00AA0062CE6C} as stored in a file.
constexpr unsigned char kAsfHeaderObject[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// Reads up to 16 bytes from the start of the file at `path` into `head`: the count read, or -1
// when the file cannot be opened or read. Opening does not wait on a FIFO, and a directory is
// not a file that can be opened.
ssize_t ReadFileHead(const std::string& path, unsigned char (&head)[16]) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  size_t total = 0;
  while (total < sizeof(head)) {
    const ssize_t got = ::read(fd, head + total, sizeof(head) - total);
    if (got > 0) {
      total += static_cast<size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // end of file, or nothing available from a pipe or device
    }
  }
  ::close(fd);
  return static_cast<ssize_t>(total);
}

}  // namespace

HRESULT CWMVFile::IsWMVFile(BSTR fileName, VARIANT_BOOL* Result) {
  return Locked([&]() -> HRESULT {
    if (!fileName) return ReportError(ErrorCode::kFileAccess);
    unsigned char head[16] = {};
    const ssize_t count = ReadFileHead(BstrToUtf8(fileName), head);
    if (count < 0) return ReportError(ErrorCode::kFileAccess);
    if (!Result) return E_POINTER;
    const bool isAsf = count == 16 && std::memcmp(head, kAsfHeaderObject, sizeof(head)) == 0;
    *Result = isAsf ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

}  // namespace qovwmv
