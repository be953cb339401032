// Where the parser's bytes come from: a file on disk, read piece by piece at given offsets,
// or a block of memory (tests and the fuzzer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "asf_status.h"

namespace asf {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Total size in bytes, fixed when the source was opened.
  virtual uint64_t Size() const = 0;
  // Reads exactly `length` bytes at `offset` into `out`; kTruncated when the range reaches past
  // Size() (nothing useful is in `out` then), kReadError on an I/O failure.
  virtual Status ReadAt(uint64_t offset, uint8_t* out, size_t length) = 0;
};

// Opens a regular file for reading: kFileNotFound when the path names nothing, kReadError when it
// cannot be opened or is not a regular file. `source` is set only on success.
Status OpenFileSource(const std::string& path, std::unique_ptr<ByteSource>& source);

// A source over a copy of the given bytes.
std::unique_ptr<ByteSource> MakeMemorySource(std::vector<uint8_t> bytes);

}  // namespace asf
