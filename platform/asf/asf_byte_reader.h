// A little-endian reader over a byte range that never reads outside it: a read past the end
// yields zeros (or an empty range) and clears ok() for good, so a parser can read a run of
// fields and check once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "asf_guid.h"

namespace asf {

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // False once any read or skip asked for more bytes than were left.
  bool ok() const { return ok_; }
  // Bytes not yet read; 0 after a failed read.
  size_t remaining() const { return bytes_.size() - pos_; }
  // Offset of the next byte to read from the start of the range.
  size_t position() const { return pos_; }

  // Fixed-width little-endian values; 0 when fewer bytes are left.
  uint8_t U8() { return static_cast<uint8_t>(ReadLe(1)); }
  uint16_t U16() { return static_cast<uint16_t>(ReadLe(2)); }
  uint32_t U32() { return static_cast<uint32_t>(ReadLe(4)); }
  uint64_t U64() { return ReadLe(8); }

  // A field whose width is given by a 2-bit length type: 0 none (value 0), 1 byte, 2 word,
  // 3 double word.
  uint32_t Sized(unsigned lengthType) {
    switch (lengthType & 3) {
      case 1: return U8();
      case 2: return U16();
      case 3: return U32();
      default: return 0;
    }
  }

  // A stored GUID; all zeros when fewer than 16 bytes are left.
  Guid ReadGuid() {
    std::span<const uint8_t> b = Bytes(16);
    return b.size() == 16 ? GuidFromBytes(b.data()) : Guid{};
  }

  // The next n bytes as a range inside the reader's range; empty when fewer are left.
  std::span<const uint8_t> Bytes(size_t n) {
    if (!ok_ || n > remaining()) return Fail();
    std::span<const uint8_t> out = bytes_.subspan(pos_, n);
    pos_ += n;
    return out;
  }

  // Skips n bytes; skipping past the end fails the reader.
  void Skip(size_t n) { Bytes(n); }

  // A UTF-16LE string of byteLength bytes, ending at its first NUL; an odd last byte is
  // ignored. Empty when fewer bytes are left.
  std::u16string Utf16(size_t byteLength) { return DecodeUtf16(Bytes(byteLength)); }

  // Decodes UTF-16LE bytes up to the first NUL; an odd last byte is ignored.
  static std::u16string DecodeUtf16(std::span<const uint8_t> b) {
    std::u16string s;
    s.reserve(b.size() / 2);
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
      char16_t c = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
      if (c == 0) break;
      s.push_back(c);
    }
    return s;
  }

 private:
  uint64_t ReadLe(size_t n) {
    std::span<const uint8_t> b = Bytes(n);
    uint64_t v = 0;
    for (size_t i = b.size(); i-- > 0;) v = (v << 8) | b[i];
    return v;
  }
  std::span<const uint8_t> Fail() {
    ok_ = false;
    pos_ = bytes_.size();
    return {};
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace asf
