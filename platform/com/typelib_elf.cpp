/*
 * Looks up one section by name in an ELF file and copies its contents into a string.
 * ReadElfSection picks a Layout and a Decoder from the identification bytes, so 32-bit and 64-bit
 * files of both byte orders share one path through section table, name table and section.
 * SectionTable turns an index into a header, and FileView refuses ranges beyond the given size. A
 * read that fails before the final one is reported as Malformed, and *bytes stays untouched until
 * the section has passed its checks.
 */
#include "typelib_elf.h"

#include <elf.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qovcom::typelib {

namespace {

// These caps hold the header loop to 1048576 sections and the name table allocation to 16777216
// bytes, whatever the file claims.
constexpr uint64_t kMaxSections = 1u << 20;
constexpr uint64_t kMaxNameTable = 16u << 20;

// Bounds-checked positioned reads from the file.
class FileView {
 public:
  FileView(int fd, uint64_t size) : fd_(fd), size_(size) {}

  bool Contains(uint64_t offset, uint64_t length) const {
    // Subtracting avoids a sum that could wrap: with size 100, offset 40 and length 2^64 - 10, the
    // sum would wrap to 30 and look fine, while 100 - 40 = 60 refuses it.
    return offset <= size_ && length <= size_ - offset;
  }

  bool Read(uint64_t offset, void* out, size_t length) const {
    if (!Contains(offset, length)) return false;
    auto* cursor = static_cast<char*>(out);
    // pread may deliver less than asked, so the loop continues where it stopped. Zero means the
    // file ended early, for instance because it shrank after its size was taken; out may then be
    // partly filled.
    while (length > 0) {
      const ssize_t got = pread(fd_, cursor, length, static_cast<off_t>(offset));
      if (got <= 0) return false;
      cursor += got;
      offset += static_cast<uint64_t>(got);
      length -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t size_;
};

// Field decoding in the file's byte order.
class Decoder {
 public:
  explicit Decoder(bool bigEndian) : bigEndian_(bigEndian) {}

  uint64_t Field(const unsigned char* data, size_t width) const {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
      // Takes the most significant byte first. Bytes 01 02 give 0x0102 in a big-endian file; in a
      // little-endian one index runs 1, 0 and gives 0x0201.
      const size_t index = bigEndian_ ? i : width - 1 - i;
      value = (value << 8) | data[index];
    }
    return value;
  }

 private:
  bool bigEndian_;
};

// The fields of a section header that the lookup needs, read from either class.
struct SectionHeader {
  uint32_t name = 0;
  uint32_t type = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
  uint32_t link = 0;
};

// Byte positions of the needed fields in one ELF class. wordSize is the width of the offset and
// size fields, which grow from 4 to 8 bytes; the other fields read here have the same width in
// both classes.
struct Layout {
  bool is64;
  size_t shoffAt, shentsizeAt, shnumAt, shstrndxAt, headerSize;
  size_t sectionHeaderSize;
  size_t nameAt, typeAt, offsetAt, sizeAt, linkAt, wordSize;
};

constexpr Layout kLayout32 = {false,
                              offsetof(Elf32_Ehdr, e_shoff),
                              offsetof(Elf32_Ehdr, e_shentsize),
                              offsetof(Elf32_Ehdr, e_shnum),
                              offsetof(Elf32_Ehdr, e_shstrndx),
                              sizeof(Elf32_Ehdr),
                              sizeof(Elf32_Shdr),
                              offsetof(Elf32_Shdr, sh_name),
                              offsetof(Elf32_Shdr, sh_type),
                              offsetof(Elf32_Shdr, sh_offset),
                              offsetof(Elf32_Shdr, sh_size),
                              offsetof(Elf32_Shdr, sh_link),
                              4};
constexpr Layout kLayout64 = {true,
                              offsetof(Elf64_Ehdr, e_shoff),
                              offsetof(Elf64_Ehdr, e_shentsize),
                              offsetof(Elf64_Ehdr, e_shnum),
                              offsetof(Elf64_Ehdr, e_shstrndx),
                              sizeof(Elf64_Ehdr),
                              sizeof(Elf64_Shdr),
                              offsetof(Elf64_Shdr, sh_name),
                              offsetof(Elf64_Shdr, sh_type),
                              offsetof(Elf64_Shdr, sh_offset),
                              offsetof(Elf64_Shdr, sh_size),
                              offsetof(Elf64_Shdr, sh_link),
                              8};

class SectionTable {
 public:
  SectionTable(const FileView& file, const Layout& layout, const Decoder& decoder, uint64_t offset,
               uint64_t entrySize)
      : file_(file), layout_(layout), decoder_(decoder), offset_(offset), entrySize_(entrySize) {}

  bool ReadHeader(uint64_t index, SectionHeader* header) const {
    std::vector<unsigned char> raw(layout_.sectionHeaderSize);
    // Keeps the multiplication below from wrapping: entrySize comes from a 16-bit field, so the
    // product stays under 2^36.
    if (index > kMaxSections) return false;
    // The stride is the file's own entry size, which may exceed the known header; the extra bytes
    // are skipped.
    if (!file_.Read(offset_ + index * entrySize_, raw.data(), raw.size())) return false;
    header->name = static_cast<uint32_t>(decoder_.Field(&raw[layout_.nameAt], 4));
    header->type = static_cast<uint32_t>(decoder_.Field(&raw[layout_.typeAt], 4));
    header->offset = decoder_.Field(&raw[layout_.offsetAt], layout_.wordSize);
    header->size = decoder_.Field(&raw[layout_.sizeAt], layout_.wordSize);
    header->link = static_cast<uint32_t>(decoder_.Field(&raw[layout_.linkAt], 4));
    return true;
  }

 private:
  // Held by reference, so the view, the layout and the decoder must outlive the table.
  const FileView& file_;
  const Layout& layout_;
  const Decoder& decoder_;
  uint64_t offset_;
  uint64_t entrySize_;
};

}  // namespace

ElfSectionResult ReadElfSection(int fd, size_t fileSize, std::string_view sectionName, size_t maxSize,
                                std::string* bytes) {
  const FileView file(fd, fileSize);
  unsigned char ident[EI_NIDENT];
  if (!file.Read(0, ident, sizeof ident)) return ElfSectionResult::Malformed;
  if (ident[EI_CLASS] != ELFCLASS32 && ident[EI_CLASS] != ELFCLASS64) return ElfSectionResult::Malformed;
  if (ident[EI_DATA] != ELFDATA2LSB && ident[EI_DATA] != ELFDATA2MSB) return ElfSectionResult::Malformed;
  if (ident[EI_VERSION] != EV_CURRENT) return ElfSectionResult::Malformed;
  const Layout& layout = ident[EI_CLASS] == ELFCLASS64 ? kLayout64 : kLayout32;
  const Decoder decoder(ident[EI_DATA] == ELFDATA2MSB);

  std::vector<unsigned char> header(layout.headerSize);
  if (!file.Read(0, header.data(), header.size())) return ElfSectionResult::Malformed;
  const uint64_t tableOffset = decoder.Field(&header[layout.shoffAt], layout.wordSize);
  const uint64_t entrySize = decoder.Field(&header[layout.shentsizeAt], 2);
  uint64_t count = decoder.Field(&header[layout.shnumAt], 2);
  uint64_t nameTableIndex = decoder.Field(&header[layout.shstrndxAt], 2);
  // ELF uses offset zero to say that there is no section table, so the file is well formed and
  // merely lacks the section.
  if (tableOffset == 0) return ElfSectionResult::Missing;
  if (tableOffset > fileSize) return ElfSectionResult::Malformed;
  if (entrySize < layout.sectionHeaderSize) return ElfSectionResult::Malformed;

  const SectionTable table(file, layout, decoder, tableOffset, entrySize);
  // Large files keep the real section count and name-table index in section 0.
  if (count == 0 || nameTableIndex == SHN_XINDEX) {
    SectionHeader first;
    // This read precedes the check of the table's full extent, because the count may be known only
    // from here; FileView still bounds it.
    if (!table.ReadHeader(0, &first)) return ElfSectionResult::Malformed;
    if (count == 0) count = first.size;
    if (nameTableIndex == SHN_XINDEX) nameTableIndex = first.link;
  }
  if (count == 0 || count > kMaxSections) return ElfSectionResult::Malformed;
  // Checked after the cap on count, so the product cannot wrap.
  if (!file.Contains(tableOffset, count * entrySize)) return ElfSectionResult::Malformed;
  if (nameTableIndex >= count) return ElfSectionResult::Malformed;

  SectionHeader names;
  if (!table.ReadHeader(nameTableIndex, &names)) return ElfSectionResult::Malformed;
  if (names.type != SHT_STRTAB || names.size == 0 || names.size > kMaxNameTable)
    return ElfSectionResult::Malformed;
  std::string nameTable(names.size, '\0');
  if (!file.Read(names.offset, nameTable.data(), nameTable.size())) return ElfSectionResult::Malformed;

  bool found = false;
  SectionHeader match;
  // The loop goes on after a match, to notice a second section of that name and to check the
  // remaining headers.
  for (uint64_t i = 0; i < count; ++i) {
    SectionHeader section;
    if (!table.ReadHeader(i, &section)) return ElfSectionResult::Malformed;
    if (section.name >= nameTable.size()) return ElfSectionResult::Malformed;
    // In the table "\0.text\0.data\0" a name offset of 7 finds its end at 12, and the 5 characters
    // between are ".data". A name without a terminator makes the file Malformed even if it is not
    // the one sought.
    const size_t end = nameTable.find('\0', section.name);
    if (end == std::string::npos) return ElfSectionResult::Malformed;
    if (std::string_view(nameTable).substr(section.name, end - section.name) != sectionName) continue;
    if (found) return ElfSectionResult::Missing;  // two sections of one name: neither is taken
    found = true;
    match = section;
  }
  // Other types are turned away; an SHT_NOBITS section, for one, has a size but no bytes in the
  // file.
  if (!found || match.type != SHT_PROGBITS) return ElfSectionResult::Missing;
  // The range test comes first, so a size beyond the file is Malformed even when it also exceeds
  // maxSize. The buffer is allocated only after both tests.
  if (!file.Contains(match.offset, match.size)) return ElfSectionResult::Malformed;
  if (match.size > maxSize) return ElfSectionResult::TooLarge;
  bytes->assign(match.size, '\0');
  // On ReadError *bytes already has the section's length and may hold only part of its contents.
  if (!file.Read(match.offset, bytes->data(), bytes->size())) return ElfSectionResult::ReadError;
  return ElfSectionResult::Found;
}

}  // namespace qovcom::typelib
