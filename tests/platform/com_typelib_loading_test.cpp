// Loading type libraries: from a module's ELF section, refusal of files without a library,
// of malformed descriptions and of damaged ELF files, none of them read outside their data.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "com_typelib_test_support.h"
#include "qovcom/errorinfo.h"
#include "qovcom/typeinfo.h"
#include "test_seed.h"

namespace {

using namespace typelib_test;

// Takes the normal path through a built module: the section is found, the description in it is
// parsed, and the library's identity and five types come back. The attributes are given back
// before the library that handed them out is released.
TEST(TypeLibLoading, ModuleCarriesTheLibraryInItsSection) {
  ITypeLib* library = nullptr;
  ASSERT_EQ(Load(QOV_TYPELIB_MODULE, &library), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, kLibid);
  library->ReleaseTLibAttr(attr);
  EXPECT_EQ(library->GetTypeInfoCount(), 5u);
  library->Release();
}

TEST(TypeLibLoading, FilesWithoutALibraryAreRefused) {
  ScratchFiles scratch;
  // A bogus non-null pointer, so the first refusal must itself set the output to null for the
  // check in the loop to pass.
  ITypeLib* library = reinterpret_cast<ITypeLib*>(0x1);
  const std::string cases[] = {
      QOV_PLAIN_MODULE,  // an ELF module without the section
      scratch.directory() + "/missing",
      scratch.directory(),  // a directory
      scratch.Write("empty", ""),
      scratch.Write("text", "not a description"),
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Load(path, &library), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(library, nullptr);
  }
  // 0xD800 is the first half of a surrogate pair and the terminator follows at once, so the path
  // is not valid UTF-16. LoadTypeLib is called directly because the byte-string paths used above
  // cannot carry such a unit.
  const char16_t unpaired[] = {u'/', 0xD800, 0};
  EXPECT_EQ(LoadTypeLib(unpaired, &library), TYPE_E_CANTLOADLIBRARY);
}

TEST(TypeLibDescriptions, MalformedDescriptionsAreRefused) {
  ScratchFiles scratch;
  ITypeLib* library = nullptr;
  // The unchanged text has to load first. Otherwise the refusals below could come from a fault in
  // kMinimal and not from the one edit each case makes.
  ASSERT_EQ(Load(scratch.Write("minimal", kMinimal), &library), S_OK);
  library->Release();

  // The parameter list in kMinimal that many cases swap for a broken one. It must match that text
  // exactly for Replace to find it.
  const std::string retvalMember = "([in] I4 a, [out, retval] BSTR* r)";
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"no library", "interface I {}"},
      {"text after the library", kMinimal + "x"},
      {"unclosed library", kMinimal.substr(0, kMinimal.size() - 2)},
      {"library without uuid", Replace(kMinimal, "  uuid {11111111-2222-3333-4444-555555555555};\n", "")},
      {"null library uuid", Replace(kMinimal, "11111111-2222-3333-4444-555555555555", "00000000-0000-0000-0000-000000000000")},
      {"malformed GUID", Replace(kMinimal, "{11111111-2222-3333-4444-555555555555}", "{11111111-2222-3333-4444-55555555555}")},
      {"GUID with a non-hex digit", Replace(kMinimal, "4444-555555555555", "4444-55555555555G")},
      {"item given twice", Replace(kMinimal, "importlib stdole;", "importlib stdole; importlib stdole;")},
      {"unknown library item", Replace(kMinimal, "importlib stdole;", "importlib stdole; colour red;")},
      {"base without importlib", Replace(kMinimal, "importlib stdole;", "")},
      {"unknown base", Replace(kMinimal, "base IDispatch;", "base IFoo;")},
      {"interface without base", Replace(kMinimal, "base IDispatch;", "")},
      {"dual not from IDispatch", Replace(kMinimal, "base IDispatch;", "base IUnknown;")},
      {"unknown type flag", Replace(kMinimal, "flags dual;", "flags dual shiny;")},
      {"flag twice", Replace(kMinimal, "flags dual;", "flags dual dual;")},
      {"type uuid used twice", Replace(kMinimal, "4444-777777777777", "4444-666666666666")},
      {"type name used twice", Replace(kMinimal, "coclass C", "coclass i")},
      {"class implements unknown", Replace(kMinimal, "implements I", "implements J")},
      {"class implements a class", Replace(kMinimal, "implements I [default];", "implements C;")},
      {"unknown implementation flag", Replace(kMinimal, "[default]", "[preferred]")},
      {"retval not last", Replace(kMinimal, retvalMember, "([out, retval] BSTR* r, [in] I4 a)")},
      {"retval not out", Replace(kMinimal, retvalMember, "([in] I4 a, [retval] BSTR* r)")},
      {"out not a pointer", Replace(kMinimal, retvalMember, "([out] I4 a)")},
      {"parameter name twice", Replace(kMinimal, retvalMember, "([in] I4 a, [out, retval] BSTR* A)")},
      {"unknown type", Replace(kMinimal, retvalMember, "([in] I3 a)")},
      {"void by value", Replace(kMinimal, retvalMember, "([in] void a)")},
      {"HRESULT parameter", Replace(kMinimal, retvalMember, "([in] HRESULT a)")},
      {"array of arrays", Replace(kMinimal, retvalMember, "([in] SAFEARRAY(SAFEARRAY(I2)) a)")},
      {"three pointer levels", Replace(kMinimal, retvalMember, "([in] I4*** a)")},
      {"missing comma", Replace(kMinimal, retvalMember, "([in] I4 a [out, retval] BSTR* r)")},
      {"pointer result", Replace(kMinimal, "helpstring \"m\";", "returns I4* helpstring \"m\";")},
      {"dispid of two names", Replace(kMinimal, "propget P dispid 2", "propget Q dispid 2")},
      {"name with two dispids", Replace(kMinimal, "propget P dispid 2", "propget m dispid 2")},
      {"method sharing a dispid", Replace(kMinimal, "propget P dispid 2", "propget M dispid 1")},
      {"get declared twice", Replace(kMinimal, "propput P dispid 2", "propget P dispid 2")},
      {"put without value", Replace(kMinimal, "propput P dispid 2 ([in] I4)", "propput P dispid 2 ()")},
      {"put with out value", Replace(kMinimal, "propput P dispid 2 ([in] I4)", "propput P dispid 2 ([out] I4* x)")},
      {"dispid out of range", Replace(kMinimal, "dispid 1", "dispid 4294967296")},
      {"decimal dispid too large", Replace(kMinimal, "dispid 1", "dispid 2147483648")},
      {"hex without digits", Replace(kMinimal, "dispid 1", "dispid 0x")},
      {"number glued to a name", Replace(kMinimal, "dispid 1", "dispid 1abc")},
      {"members in a class", Replace(kMinimal, "implements I [default];", "method X dispid 3 ();")},
      {"base in a class", Replace(kMinimal, "implements I [default];", "base IDispatch;")},
      {"unterminated string", Replace(kMinimal, "helpstring \"m\";", "helpstring \"m;")},
      {"line break in a string", Replace(kMinimal, "helpstring \"m\";", "helpstring \"m\n\";")},
      {"unknown escape", Replace(kMinimal, "helpstring \"m\";", "helpstring \"\\q\";")},
      {"invalid UTF-8 in a string", Replace(kMinimal, "helpstring \"m\";", "helpstring \"\xC3\x28\";")},
      {"overlong UTF-8", Replace(kMinimal, "helpstring \"m\";", "helpstring \"\xC0\xAF\";")},
      {"encoded surrogate", Replace(kMinimal, "helpstring \"m\";", "helpstring \"\xED\xA0\x80\";")},
      {"non-ASCII outside strings", Replace(kMinimal, "interface I", "interface \xC3\xA9")},
      {"NUL byte", Replace(kMinimal, "interface I", std::string("interface \0I", 11))},
      {"version part too large", Replace(kMinimal, "importlib stdole;", "importlib stdole; version 65536.0;")},
      {"version in hex", Replace(kMinimal, "importlib stdole;", "importlib stdole; version 0x1.0;")},
      {"negative lcid", Replace(kMinimal, "importlib stdole;", "importlib stdole; lcid -1;")},
      {"unknown syskind", Replace(kMinimal, "importlib stdole;", "importlib stdole; syskind amiga;")},
      {"importlib of another library", Replace(kMinimal, "importlib stdole;", "importlib other;")},
      {"name too long", Replace(kMinimal, "interface I ", "interface " + std::string(256, 'I') + " ")},
      {"string too long", Replace(kMinimal, "helpstring \"m\";", "helpstring \"" + std::string(4097, 'm') + "\";")},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.label);
    // Set again for every case, since the previous refusal left null and would hide a loader that
    // does not touch the output.
    library = reinterpret_cast<ITypeLib*>(0x1);
    EXPECT_EQ(Load(scratch.Write("case", entry.text), &library), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(library, nullptr);
  }
}

// Covers two limits that a single edit to kMinimal does not reach: bases that lead back to
// themselves, and an interface with more members than a vtable may hold.
TEST(TypeLibDescriptions, CyclicBasesAndOverlongVtablesAreRefused) {
  ScratchFiles scratch;
  // A derives from B and B from A, so following the bases without remembering the visited ones
  // would not end. Both names resolve inside the library, so a missing importlib is not what gets
  // it refused.
  const std::string cycle = R"(library L {
  uuid {11111111-2222-3333-4444-555555555555};
  interface A { uuid {11111111-2222-3333-4444-000000000001}; base B; }
  interface B { uuid {11111111-2222-3333-4444-000000000002}; base A; }
})";
  ITypeLib* library = nullptr;
  EXPECT_EQ(Load(scratch.Write("cycle", cycle), &library), TYPE_E_CANTLOADLIBRARY);

  std::string members;
  // Every method gets its own name and dispid, so no duplicate can cause the refusal. With the 7
  // slots inherited from IDispatch, 4089 methods make 4096 slots, one more than is accepted.
  for (int i = 0; i < 4089; ++i) members += "method M" + std::to_string(i) + " dispid " + std::to_string(i) + " ();\n";
  const std::string longInterface = "library L {\n  uuid {11111111-2222-3333-4444-555555555555};\n  importlib stdole;\n"
                                    "  interface I { uuid {11111111-2222-3333-4444-000000000001}; base IDispatch;\n" +
                                    members + "  }\n}\n";
  EXPECT_EQ(Load(scratch.Write("long", longInterface), &library), TYPE_E_CANTLOADLIBRARY);
  // One member fewer fills the vtable exactly: 7 + 4088 slots.
  const std::string fits = Replace(longInterface, "method M4088 dispid 4088 ();\n", "");
  ASSERT_EQ(Load(scratch.Write("fits", fits), &library), S_OK);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(library->GetTypeInfo(0, &info), S_OK);
  FUNCDESC* desc = nullptr;
  // Functions are numbered from 0 without the inherited ones, so 4087 is the last of the 4088
  // methods. With 8-byte pointers its offset is 4094 * 8 = 32752, which still fits the signed
  // 16-bit oVft, whose maximum is 32767.
  ASSERT_EQ(info->GetFuncDesc(4087, &desc), S_OK);
  EXPECT_EQ(desc->oVft, static_cast<SHORT>((7 + 4087) * sizeof(void*)));
  info->ReleaseFuncDesc(desc);
  info->Release();
  library->Release();
}

// A failed load returns only a general code; the details travel separately in the error record.
// The test fetches that record straight after the failure, before another call could replace it.
TEST(TypeLibDescriptions, RefusalPublishesTheLineAndReason) {
  ScratchFiles scratch;
  ITypeLib* library = nullptr;
  const std::string text = Replace(kMinimal, "flags dual;", "flags dual shiny;");
  ASSERT_EQ(Load(scratch.Write("bad", text), &library), TYPE_E_CANTLOADLIBRARY);
  IErrorInfo* record = nullptr;
  // Has to be exactly S_OK: GetErrorInfo answers S_FALSE when there is no record, and that would
  // pass a mere success check and leave a null pointer to call through.
  ASSERT_EQ(GetErrorInfo(0, &record), S_OK);
  BSTR description = nullptr;
  ASSERT_EQ(record->GetDescription(&description), S_OK);
  // Copied into a std::string so that the checks and their failure messages do not depend on the
  // BSTR, which the caller owns and frees below.
  const std::string message = Narrow(description);
  EXPECT_NE(message.find("line 6"), std::string::npos) << message;
  EXPECT_NE(message.find("shiny"), std::string::npos) << message;
  SysFreeString(description);
  record->Release();
}

// Cut and altered copies of the module's description: each either loads or is refused, and none
// reads outside its data (the sanitizer build checks).
TEST(TypeLibDescriptions, DamagedDescriptionsNeverCrash) {
  ScratchFiles scratch;
  const std::string original = ReadBytes(kFixture);
  // An empty fixture would make the remainders by text.size() below divide by zero.
  ASSERT_FALSE(original.empty());
  std::mt19937 rng(TestSeed());
  // Mostly characters that mean something to the description syntax, so that edits reach the
  // parser's decisions more often than random letters would. NUL and 0xFF stand for bytes that do
  // not belong in the text.
  const char replacements[] = {'{', '}', '(', ')', ';', ',', '*', '"', '\\', '[', ']', '0', 'x', '\n', '\0', '\xFF'};
  for (int iteration = 0; iteration < 300; ++iteration) {
    std::string text = original;
    // Every third round, 100 of the 300, cuts the text. The remainder lies between 0 and size - 1,
    // so the copy is always shorter than the original and may be empty.
    if (iteration % 3 == 0) {
      text.resize(rng() % text.size());
    } else {
      // Makes one to three edits in place, so the length stays the same. An edit may hit the same
      // place twice or write the character already there, so the copy can still be valid.
      for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits) {
        text[rng() % text.size()] = replacements[rng() % std::size(replacements)];
      }
    }
    ITypeLib* library = nullptr;
    const HRESULT hr = Load(scratch.Write("damaged", text), &library);
    // Both results are accepted because some damage is harmless, for example inside a help string.
    // The iteration number together with the seed identifies a failing input.
    ASSERT_TRUE(hr == S_OK || hr == TYPE_E_CANTLOADLIBRARY) << iteration;
    if (library) library->Release();
  }
}

// ---------------------------------------------------------------------------------------------
// Damaged ELF files: every offset and size is checked against the file.

class DamagedModuleTest : public ::testing::Test {
 protected:
  // Reads the module once and locates the type library section, so the tests can aim their damage
  // at exact fields. The fatal assertions stop a test from running with a header or section index
  // that was not established.
  void SetUp() override {
    module_ = ReadBytes(QOV_TYPELIB_MODULE);
    // Must come before the header is copied, since the copy reads sizeof(Elf64_Ehdr) bytes from
    // the string.
    ASSERT_GE(module_.size(), sizeof(Elf64_Ehdr));
    ASSERT_EQ(static_cast<unsigned char>(module_[EI_CLASS]), ELFCLASS64);
    // Copied and not accessed through a cast pointer, because the bytes of a string carry no
    // promise of the alignment or type of an ELF header.
    std::memcpy(&header_, module_.data(), sizeof header_);
    // Find the type library section and the name table.
    ASSERT_LE(header_.e_shoff + header_.e_shnum * sizeof(Elf64_Shdr), module_.size());
    const Elf64_Shdr names = Section(header_.e_shstrndx);
    for (uint16_t i = 0; i < header_.e_shnum; ++i) {
      // A section's name is an offset into the name table, so the address is the start of the file
      // data, plus the table's offset, plus the name's offset.
      const char* name = module_.data() + names.sh_offset + Section(i).sh_name;
      if (std::strcmp(name, ".qovres.typelib.1") == 0) sectionIndex_ = i;
    }
    // ELF reserves section 0 as the null section, so index 0 can double as the mark for not found.
    ASSERT_GT(sectionIndex_, 0);
  }

  // Returns a copy of one section header from the undamaged module. The index must be below
  // e_shnum, the range SetUp checked against the file size.
  Elf64_Shdr Section(size_t index) const {
    Elf64_Shdr section;
    std::memcpy(&section, module_.data() + header_.e_shoff + index * sizeof(Elf64_Shdr), sizeof section);
    return section;
  }

  // A copy of the module with the bytes of one field replaced.
  template <class T>
  std::string WithField(size_t offset, T value) const {
    // Works on a copy, so module_ stays intact for the next case. The type T sets how many bytes
    // are overwritten, which is why callers name it explicitly to match the width of the ELF
    // field.
    std::string copy = module_;
    std::memcpy(copy.data() + offset, &value, sizeof value);
    return copy;
  }
  size_t HeaderField(size_t fieldOffset) const { return fieldOffset; }
  // Gives the position in the file of one field of one section header. Entries are 64 bytes and
  // sh_size sits at 32, so for index 2 the result is e_shoff + 128 + 32.
  size_t SectionField(size_t index, size_t fieldOffset) const {
    return header_.e_shoff + index * sizeof(Elf64_Shdr) + fieldOffset;
  }

  // Sends the bytes through a real file, as loading takes a path, and releases any library it
  // gets. Callers need only judge the result.
  HRESULT LoadBytes(const std::string& bytes) {
    ITypeLib* library = nullptr;
    const HRESULT hr = Load(scratch_.Write("module.so", bytes), &library);
    if (library) library->Release();
    return hr;
  }

  ScratchFiles scratch_;
  std::string module_;
  Elf64_Ehdr header_{};
  int sectionIndex_ = 0;
};

TEST_F(DamagedModuleTest, TruncatedModulesAreRefused) {
  // The complete copy must load, which proves that writing it to a scratch file does no harm and
  // that each later refusal is due to the cut.
  ASSERT_EQ(LoadBytes(module_), S_OK);
  const size_t tableEnd = header_.e_shoff + header_.e_shnum * sizeof(Elf64_Shdr);
  const Elf64_Shdr section = Section(sectionIndex_);
  // The cuts fall on the edges of what the loader needs: around the 4-byte magic, after the 16
  // identification bytes, one byte short of the 64-byte header and exactly after it. The rest fall
  // at the start of the section's data, one byte before its end, and at the start, just inside and
  // one byte before the end of the section table.
  const size_t lengths[] = {0, 3, 4, 5, 16, 63, 64, section.sh_offset, section.sh_offset + section.sh_size - 1,
                            header_.e_shoff, header_.e_shoff + 1, tableEnd - 1};
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    EXPECT_EQ(LoadBytes(module_.substr(0, length)), TYPE_E_CANTLOADLIBRARY);
  }
}

// Each case alters a single field of a module that otherwise loads, so the refusal can be traced
// to that field. Most aim at the bounds checks; the last few leave the bounds valid and damage
// what the fields describe.
TEST_F(DamagedModuleTest, OffsetsAndSizesBeyondTheFileAreRefused) {
  const uint64_t size = module_.size();
  const size_t s = static_cast<size_t>(sectionIndex_);
  // Values near 2^64 catch checks that add before comparing: offset 2^64 - 9 plus one 64-byte
  // entry wraps round to 55, which looks like it is inside the file. An offset of size - 4 starts
  // inside the file but runs past its end. SHT_NOBITS marks a section that occupies no file space.
  // Halving the size or writing a brace over the first byte leaves the ELF structure valid, so the
  // description parser has to refuse those.
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"section table beyond the file", WithField<uint64_t>(offsetof(Elf64_Ehdr, e_shoff), size)},
      {"section table offset near 2^64", WithField<uint64_t>(offsetof(Elf64_Ehdr, e_shoff), ~uint64_t{0} - 8)},
      {"too many sections", WithField<uint16_t>(offsetof(Elf64_Ehdr, e_shnum), 0xFFFE)},
      {"section entries too small", WithField<uint16_t>(offsetof(Elf64_Ehdr, e_shentsize), 8)},
      {"name table index past the table", WithField<uint16_t>(offsetof(Elf64_Ehdr, e_shstrndx), header_.e_shnum)},
      {"name table not a string table", WithField<uint32_t>(SectionField(header_.e_shstrndx, offsetof(Elf64_Shdr, sh_type)), SHT_PROGBITS)},
      {"name table beyond the file", WithField<uint64_t>(SectionField(header_.e_shstrndx, offsetof(Elf64_Shdr, sh_size)), size)},
      {"name offset past the name table", WithField<uint32_t>(SectionField(s, offsetof(Elf64_Shdr, sh_name)), 0x7FFFFFFF)},
      {"section offset beyond the file", WithField<uint64_t>(SectionField(s, offsetof(Elf64_Shdr, sh_offset)), size - 4)},
      {"section offset near 2^64", WithField<uint64_t>(SectionField(s, offsetof(Elf64_Shdr, sh_offset)), ~uint64_t{0})},
      {"section size beyond the file", WithField<uint64_t>(SectionField(s, offsetof(Elf64_Shdr, sh_size)), size)},
      {"section size near 2^64", WithField<uint64_t>(SectionField(s, offsetof(Elf64_Shdr, sh_size)), ~uint64_t{0})},
      {"section without data", WithField<uint32_t>(SectionField(s, offsetof(Elf64_Shdr, sh_type)), SHT_NOBITS)},
      {"section cut short", WithField<uint64_t>(SectionField(s, offsetof(Elf64_Shdr, sh_size)), Section(s).sh_size / 2)},
      {"section content damaged", WithField<char>(Section(s).sh_offset, '}')},
      {"unknown ELF class", WithField<uint8_t>(EI_CLASS, 7)},
      {"unknown byte order", WithField<uint8_t>(EI_DATA, 9)},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.label);
    EXPECT_EQ(LoadBytes(entry.bytes), TYPE_E_CANTLOADLIBRARY);
  }
}

// Complements the chosen cases with combinations of damaged fields. Only the ELF header and the
// section table are hit, and the description itself stays as built.
TEST_F(DamagedModuleTest, RandomDamageToHeadersNeverCrashes) {
  std::mt19937 rng(TestSeed());
  const size_t tableStart = header_.e_shoff;
  const size_t tableLength = header_.e_shnum * sizeof(Elf64_Shdr);
  for (int iteration = 0; iteration < 200; ++iteration) {
    std::string copy = module_;
    for (int edits = 0; edits < 4; ++edits) {
      // Picks the header or the table with equal chance before choosing a byte. Drawing from both
      // as one range would favour the table whenever it is the longer of the two.
      const size_t at = (rng() % 2) ? rng() % sizeof(Elf64_Ehdr) : tableStart + rng() % tableLength;
      copy[at] = static_cast<char>(rng());
    }
    const HRESULT hr = LoadBytes(copy);
    // A changed byte may lie in a field the loader does not need, so a successful load is as
    // acceptable as a refusal.
    ASSERT_TRUE(hr == S_OK || hr == TYPE_E_CANTLOADLIBRARY) << iteration;
  }
}

}  // namespace
