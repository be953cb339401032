// LoadTypeLib and LoadRegTypeLib: a description read from a text file or from the section of
// a shared library that holds its type-library resource 1.
#include "typelib_load.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "qovcom/errorinfo.h"
#include "qovcom/typeinfo.h"
#include "qovcom/utf_text.h"
#include "type_lib.h"
#include "typelib_elf.h"
#include "typelib_parser.h"
#include "typelib_text.h"

namespace qovcom::typelib {

namespace {

constexpr size_t kMaxDescriptionSize = 4u << 20;
constexpr std::string_view kTypeLibSection = ".qovres.typelib.1";

// Owns one descriptor and closes it at scope exit. Copying is deleted because two owners would
// close the same number twice; the -1 of a failed open is held but not closed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads exactly size bytes, looping because pread may return fewer than asked. A return of 0 means
// the file ended before size and counts as failure, like an error; a size of 0 succeeds with empty
// text.
bool ReadAll(int fd, size_t size, std::string* bytes) {
  bytes->assign(size, '\0');
  size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, bytes->data() + done, size - done, static_cast<off_t>(done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// The description held by the file: its section when it is an ELF file, else its whole text.
bool ReadDescription(const std::string& path, std::string* text) {
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return false;
  struct stat status;
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) return false;
  const size_t size = static_cast<size_t>(status.st_size);
  char magic[SELFMAG] = {};
  if (size >= SELFMAG && pread(file.get(), magic, SELFMAG, 0) == SELFMAG &&
      std::memcmp(magic, ELFMAG, SELFMAG) == 0) {
    // The size cap is passed along for the section instead of being compared with the file's size,
    // so a shared library may be larger than 4 MiB. The check below is for plain text files.
    return ReadElfSection(file.get(), size, kTypeLibSection, kMaxDescriptionSize, text) ==
           ElfSectionResult::Found;
  }
  if (size > kMaxDescriptionSize) return false;
  return ReadAll(file.get(), size, text);
}

// Publishes why a description was refused, for whoever debugs it.
void PublishDescriptionError(const DescriptionError& error) {
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create))) return;
  std::u16string text = AsciiToU16("type library description");
  if (error.line > 0) text += AsciiToU16(", line " + std::to_string(error.line));
  text += AsciiToU16(": ");
  for (char c : error.message) text.push_back(static_cast<unsigned char>(c) < 0x80 ? c : u'?');
  create->SetDescription(text.data());
  create->SetSource(const_cast<LPOLESTR>(u"LoadTypeLib"));
  IErrorInfo* record = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&record)))) {
    SetErrorInfo(0, record);
    record->Release();
  }
  create->Release();
}

}  // namespace

// Turns the parser's exceptions into HRESULTs. *library is assigned once parsing, linking and
// construction have succeeded, so it stays null on failure. The built-in library is fetched first
// because bases are resolved against its model.
HRESULT LoadTypeLibFromText(std::string_view text, ITypeLib** library) {
  *library = nullptr;
  CTypeLib* stdole = StdoleLibrary();
  if (stdole == nullptr) return E_UNEXPECTED;
  try {
    *library = new CTypeLib(ParseDescription(text, &stdole->model()), stdole);
    return S_OK;
  } catch (const DescriptionError& error) {
    PublishDescriptionError(error);
    return TYPE_E_CANTLOADLIBRARY;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT LoadTypeLibFromPath(const std::string& path, ITypeLib** library) {
  *library = nullptr;
  try {
    std::string text;
    // An empty file reads successfully and is refused later by the parser; a path that cannot be
    // read returns the same code before any text is parsed.
    if (path.empty() || !ReadDescription(path, &text)) return TYPE_E_CANTLOADLIBRARY;
    return LoadTypeLibFromText(text, library);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace qovcom::typelib

HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
  if (pptlib == nullptr) return E_INVALIDARG;
  *pptlib = nullptr;
  if (szFile == nullptr) return E_INVALIDARG;
  try {
    const std::optional<std::string> path = qovcom::Utf16ToUtf8(szFile);
    // A path that cannot be converted is reported like a file that cannot be loaded, not as a bad
    // argument.
    if (!path) return TYPE_E_CANTLOADLIBRARY;
    return qovcom::typelib::LoadTypeLibFromPath(*path, pptlib);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
