// Finds a named section in an ELF file on disk and reads its bytes, checking every offset and
// size against the file before reading.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qovcom::typelib {

enum class ElfSectionResult {
  Found,      // *bytes holds the section
  Malformed,  // the header, the section table or the section name table lies outside the file
  Missing,    // a well-formed file without that section (or with it twice, or without data)
  TooLarge,   // the section is longer than maxSize
  ReadError,
};

// Reads section sectionName of the ELF file open on descriptor fd (fileSize bytes long), ELF32
// or ELF64 of either byte order. The caller has checked the four magic bytes.
ElfSectionResult ReadElfSection(int fd, size_t fileSize, std::string_view sectionName, size_t maxSize,
                                std::string* bytes);

}  // namespace qovcom::typelib
