// The syntax half of reading a description: tokens to a LibraryModel. Each item may appear once
// per block; member order is kept because it is the vtable order.
#include "typelib_parser.h"

#include <set>
#include <string>

#include "typelib_text.h"

namespace qovcom::typelib {

namespace {

constexpr size_t kMaxTypes = 1024;
constexpr size_t kMaxMembers = 4096;
constexpr size_t kMaxParams = 64;
constexpr size_t kMaxImplemented = 64;
constexpr size_t kMaxPointerDepth = 2;

// ParseFlagWords matches word exactly, case included, and ORs value into the result. Its test for
// repeated flags relies on the values within one table not sharing bits.
struct FlagWord {
  const char* word;
  unsigned value;
};

constexpr FlagWord kLibraryFlags[] = {
    {"restricted", LIBFLAG_FRESTRICTED},
    {"control", LIBFLAG_FCONTROL},
    {"hidden", LIBFLAG_FHIDDEN},
    {"hasdiskimage", LIBFLAG_FHASDISKIMAGE},
};

constexpr FlagWord kTypeFlags[] = {
    {"appobject", TYPEFLAG_FAPPOBJECT},
    {"cancreate", TYPEFLAG_FCANCREATE},
    {"licensed", TYPEFLAG_FLICENSED},
    {"predeclid", TYPEFLAG_FPREDECLID},
    {"hidden", TYPEFLAG_FHIDDEN},
    {"control", TYPEFLAG_FCONTROL},
    {"dual", TYPEFLAG_FDUAL},
    {"nonextensible", TYPEFLAG_FNONEXTENSIBLE},
    {"oleautomation", TYPEFLAG_FOLEAUTOMATION},
    {"restricted", TYPEFLAG_FRESTRICTED},
    {"aggregatable", TYPEFLAG_FAGGREGATABLE},
    {"replaceable", TYPEFLAG_FREPLACEABLE},
    {"reversebind", TYPEFLAG_FREVERSEBIND},
    {"proxy", TYPEFLAG_FPROXY},
};

constexpr FlagWord kMemberFlags[] = {
    {"restricted", FUNCFLAG_FRESTRICTED},     {"hidden", FUNCFLAG_FHIDDEN},
    {"nonbrowsable", FUNCFLAG_FNONBROWSABLE}, {"bindable", FUNCFLAG_FBINDABLE},
    {"defaultbind", FUNCFLAG_FDEFAULTBIND},
};

constexpr FlagWord kParamFlags[] = {
    {"in", PARAMFLAG_FIN},
    {"out", PARAMFLAG_FOUT},
    {"retval", PARAMFLAG_FRETVAL},
};

constexpr FlagWord kImplementedFlags[] = {
    {"default", IMPLTYPEFLAG_FDEFAULT},
    {"source", IMPLTYPEFLAG_FSOURCE},
    {"restricted", IMPLTYPEFLAG_FRESTRICTED},
    {"defaultvtable", IMPLTYPEFLAG_FDEFAULTVTABLE},
};

struct BaseTypeWord {
  const char* word;
  VARTYPE vt;
};

// Scalar type names. "void" and "HRESULT" are accepted only where the checks allow them.
constexpr BaseTypeWord kBaseTypes[] = {
    {"BSTR", VT_BSTR},       {"I1", VT_I1},       {"I2", VT_I2},
    {"I4", VT_I4},           {"I8", VT_I8},       {"UI1", VT_UI1},
    {"UI2", VT_UI2},         {"UI4", VT_UI4},     {"UI8", VT_UI8},
    {"INT", VT_INT},         {"UINT", VT_UINT},   {"R4", VT_R4},
    {"R8", VT_R8},           {"BOOL", VT_BOOL},   {"VARIANT", VT_VARIANT},
    {"DATE", VT_DATE},       {"SCODE", VT_ERROR}, {"DISPATCH", VT_DISPATCH},
    {"UNKNOWN", VT_UNKNOWN}, {"void", VT_VOID},   {"HRESULT", VT_HRESULT},
};

// A recursive-descent parser with one token of lookahead. current_ is the token not yet consumed:
// the Is methods look at it without moving, and the Expect methods check it, take its value and
// advance. A method that parses an item starts with current_ on the item's first token and leaves
// it on the token after the item. ParseFlagWords differs in that it stops on its terminator, which
// the caller consumes.
class Parser {
 public:
  // Loading the first token here means that text the lexer refuses at its very start already
  // throws from the constructor.
  explicit Parser(std::string_view text) : lexer_(text) { Advance(); }

  std::unique_ptr<LibraryModel> ParseFile() {
    auto library = std::make_unique<LibraryModel>();
    ExpectWord("library");
    library->name = ExpectName();
    ExpectPunct('{');
    // seen refuses repeated items and afterwards shows whether uuid was given. The loop below also
    // ends when the input runs out, because ParseLibraryItem fails on a token that is not a name.
    std::set<std::string> seen;
    while (!IsPunct('}')) ParseLibraryItem(*library, seen);
    Advance();
    if (current_.kind != TokenKind::End) Fail("text after the library block");
    if (!seen.count("uuid")) Fail("library without uuid");
    return library;
  }

 private:
  // Reports the line of the unconsumed token, so a check has to run before Advance to point at the
  // offending token.
  [[noreturn]] void Fail(const std::string& message) const { throw DescriptionError{current_.line, message}; }

  void Advance() { current_ = lexer_.Next(); }

  bool IsWord(const char* word) const { return current_.kind == TokenKind::Name && current_.text == word; }
  bool IsPunct(char c) const {
    return current_.kind == TokenKind::Punct && current_.text.size() == 1 && current_.text[0] == c;
  }

  void ExpectWord(const char* word) {
    if (!IsWord(word)) Fail(std::string("expected '") + word + "'");
    Advance();
  }
  void ExpectPunct(char c) {
    if (!IsPunct(c)) Fail(std::string("expected '") + c + "'");
    Advance();
  }
  std::u16string ExpectName() {
    if (current_.kind != TokenKind::Name) Fail("expected a name");
    std::u16string name = AsciiToU16(current_.text);
    Advance();
    return name;
  }
  std::u16string ExpectString() {
    if (current_.kind != TokenKind::String) Fail("expected a string");
    std::u16string value = current_.string;
    Advance();
    return value;
  }
  GUID ExpectGuid() {
    if (current_.kind != TokenKind::Guid) Fail("expected a GUID {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}");
    const GUID guid = current_.guid;
    Advance();
    return guid;
  }
  uint32_t ExpectUnsigned() {
    if (current_.kind != TokenKind::Number || current_.negative) Fail("expected an unsigned number");
    // The lexer caps the magnitude at 0xFFFFFFFF, so the cast keeps the whole value.
    const uint32_t value = static_cast<uint32_t>(current_.number);
    Advance();
    return value;
  }
  // A 32-bit signed value: decimal within its range, or hex as the bit pattern.
  int32_t ExpectSigned() {
    if (current_.kind != TokenKind::Number) Fail("expected a number");
    // The token's number does not record its notation, so the source text is searched for the x of
    // a hex prefix.
    const bool hex = current_.text.find_first_of("xX") != std::string_view::npos;
    int64_t value = static_cast<int64_t>(current_.number);
    // -2147483648 has the magnitude 0x80000000, one more than the positive range allows, and is
    // accepted here; -2147483649 is not. Negative hex takes this path too: -0x4 is -4.
    if (current_.negative) {
      if (value > 0x80000000ll) Fail("number out of range");
      value = -value;
    } else if (hex) {
      // 0xFFFFFFFF becomes -1 and 0x7FFFFFFF stays 2147483647. The same bits written in decimal as
      // 4294967295 are refused below.
      value = static_cast<int32_t>(static_cast<uint32_t>(value));
    } else if (value > 0x7FFFFFFFll) {
      Fail("number out of range");
    }
    Advance();
    return static_cast<int32_t>(value);
  }
  // The two parts are separate integers, not a decimal fraction: "2.10" has minor version 10 and
  // "2.01" has minor version 1.
  void ExpectVersion(WORD& major, WORD& minor) {
    const uint32_t majorValue = ExpectDecimalWord();
    ExpectPunct('.');
    const uint32_t minorValue = ExpectDecimalWord();
    major = static_cast<WORD>(majorValue);
    minor = static_cast<WORD>(minorValue);
  }
  // ExpectVersion narrows the result to a WORD and relies on the 0xFFFF limit checked here.
  uint32_t ExpectDecimalWord() {
    if (current_.kind != TokenKind::Number || current_.negative ||
        current_.text.find_first_of("xX") != std::string_view::npos || current_.number > 0xFFFF) {
      Fail("expected a version part 0..65535");
    }
    return ExpectUnsigned();
  }

  // One item that may appear once per block; a second one is refused.
  void Once(std::set<std::string>& seen, const std::string& key) {
    // insert reports false when key is already present. Callers run this before Advance, so the
    // error carries the line of the repeated word.
    if (!seen.insert(key).second) Fail("'" + key + "' given twice");
  }

  // Reads flag words up to terminator and returns them ORed together, 0 when there are none. A
  // separator of 0 means that the words simply follow one another. With ',' and ']', the list "in,
  // out]" gives PARAMFLAG_FIN | PARAMFLAG_FOUT, while "in,]" fails because a word has to follow
  // the comma. The end of the input is not a name, so an unterminated list fails instead of
  // looping.
  template <size_t N>
  unsigned ParseFlagWords(const FlagWord (&table)[N], char terminator, char separator) {
    unsigned flags = 0;
    bool first = true;
    while (!IsPunct(terminator)) {
      if (!first && separator != 0) ExpectPunct(separator);
      first = false;
      if (current_.kind != TokenKind::Name) Fail("expected a flag");
      bool known = false;
      for (const FlagWord& entry : table) {
        if (current_.text == entry.word) {
          if (flags & entry.value) Fail("flag given twice");
          flags |= entry.value;
          known = true;
        }
      }
      if (!known) Fail("unknown flag '" + std::string(current_.text) + "'");
      Advance();
    }
    return flags;
  }

  void ParseLibraryItem(LibraryModel& library, std::set<std::string>& seen) {
    if (current_.kind != TokenKind::Name) Fail("expected a library item");
    // Copied now because Advance replaces current_ before the word is compared with the item
    // names.
    const std::string word(current_.text);
    // Types may occur many times, so they bypass Once. ParseType needs the keyword still in
    // current_ and consumes the closing brace itself, so no ';' follows a type. The position in
    // types is the index that FindType returns.
    if (word == "interface" || word == "dispinterface" || word == "coclass") {
      if (library.types.size() >= kMaxTypes) Fail("too many types");
      library.types.push_back(ParseType());
      return;
    }
    Once(seen, word);
    Advance();
    if (word == "uuid") {
      library.libid = ExpectGuid();
    } else if (word == "version") {
      ExpectVersion(library.majorVersion, library.minorVersion);
    } else if (word == "lcid") {
      library.lcid = ExpectUnsigned();
    } else if (word == "syskind") {
      if (IsWord("win16"))
        library.syskind = SYS_WIN16;
      else if (IsWord("win32"))
        library.syskind = SYS_WIN32;
      else if (IsWord("mac"))
        library.syskind = SYS_MAC;
      else if (IsWord("win64"))
        library.syskind = SYS_WIN64;
      else
        Fail("expected win16, win32, mac or win64");
      Advance();
    } else if (word == "flags") {
      library.libFlags = static_cast<WORD>(ParseFlagWords(kLibraryFlags, ';', 0));
    } else if (word == "helpstring") {
      library.helpString = ExpectString();
    } else if (word == "helpfile") {
      library.helpFile = ExpectString();
    } else if (word == "helpcontext") {
      library.helpContext = ExpectUnsigned();
    } else if (word == "importlib") {
      // stdole is the one library that can be imported. The parser just records the request; the
      // model itself goes to CheckAndLinkLibrary.
      ExpectWord("stdole");
      library.importsStdole = true;
    } else {
      Fail("unknown library item '" + word + "'");
    }
    ExpectPunct(';');
  }

  TypeModelEntry ParseType() {
    TypeModelEntry type;
    // The caller has matched one of three keywords, so the last branch can only be coclass. The
    // kind is settled before the items are read because ParseTypeItem accepts or refuses members,
    // base and implements by it.
    if (IsWord("interface"))
      type.kind = TKIND_INTERFACE;
    else if (IsWord("dispinterface"))
      type.kind = TKIND_DISPATCH;
    else
      type.kind = TKIND_COCLASS;
    Advance();
    type.name = ExpectName();
    ExpectPunct('{');
    std::set<std::string> seen;
    while (!IsPunct('}')) ParseTypeItem(type, seen);
    Advance();
    if (!seen.count("uuid")) Fail("type without uuid");
    return type;
  }

  void ParseTypeItem(TypeModelEntry& type, std::set<std::string>& seen) {
    if (current_.kind != TokenKind::Name) Fail("expected a type item");
    const std::string word(current_.text);
    // Members and implements items repeat within a block, so both are handled ahead of Once and
    // return early.
    if (word == "method" || word == "propget" || word == "propput" || word == "propputref") {
      if (type.kind == TKIND_COCLASS) Fail("a class has no members");
      if (type.members.size() >= kMaxMembers) Fail("too many members");
      type.members.push_back(ParseMember());
      return;
    }
    if (word == "implements") {
      if (type.kind != TKIND_COCLASS) Fail("only a class implements interfaces");
      if (type.implemented.size() >= kMaxImplemented) Fail("too many implemented interfaces");
      Advance();
      ImplementedModel implemented;
      // The name is stored without being looked up and typeIndex stays -1, so at this stage a
      // class may name an interface that comes later in the text.
      implemented.typeName = ExpectName();
      if (IsPunct('[')) {
        Advance();
        implemented.flags = static_cast<INT>(ParseFlagWords(kImplementedFlags, ']', ','));
        Advance();
      }
      type.implemented.push_back(std::move(implemented));
      ExpectPunct(';');
      return;
    }
    Once(seen, word);
    Advance();
    if (word == "uuid") {
      type.guid = ExpectGuid();
    } else if (word == "version") {
      ExpectVersion(type.majorVersion, type.minorVersion);
    } else if (word == "flags") {
      type.typeFlags = static_cast<WORD>(ParseFlagWords(kTypeFlags, ';', 0));
    } else if (word == "base") {
      if (type.kind != TKIND_INTERFACE) Fail("only an interface names a base");
      type.baseName = ExpectName();
    } else if (word == "helpstring") {
      type.helpString = ExpectString();
    } else if (word == "helpcontext") {
      type.helpContext = ExpectUnsigned();
    } else {
      Fail("unknown type item '" + word + "'");
    }
    ExpectPunct(';');
  }

  // Accepts, for example: propget Count dispid 1 hidden ([out, retval] I4* value) helpstring
  // "Items"; which gives one parameter with layers {VT_PTR, VT_I4}. The clauses after the
  // parameters are optional but accepted in this order alone: returns, helpstring, helpcontext.
  // Without returns the result keeps its default, HRESULT.
  MemberModel ParseMember() {
    MemberModel member;
    if (IsWord("method"))
      member.kind = INVOKE_FUNC;
    else if (IsWord("propget"))
      member.kind = INVOKE_PROPERTYGET;
    else if (IsWord("propput"))
      member.kind = INVOKE_PROPERTYPUT;
    else
      member.kind = INVOKE_PROPERTYPUTREF;
    Advance();
    member.name = ExpectName();
    ExpectWord("dispid");
    member.dispid = ExpectSigned();
    // The '(' that ends the flag words is left in current_ for the next line to consume.
    member.funcFlags = static_cast<WORD>(ParseFlagWords(kMemberFlags, '(', 0));
    ExpectPunct('(');
    while (!IsPunct(')')) {
      // A comma is required from the second parameter on. After a trailing comma ParseParam finds
      // ')' where a type has to be and fails.
      if (!member.params.empty()) ExpectPunct(',');
      if (member.params.size() >= kMaxParams) Fail("too many parameters");
      member.params.push_back(ParseParam());
    }
    Advance();
    if (IsWord("returns")) {
      Advance();
      member.result = ParseTypeName();
    }
    if (IsWord("helpstring")) {
      Advance();
      member.helpString = ExpectString();
    }
    if (IsWord("helpcontext")) {
      Advance();
      member.helpContext = ExpectUnsigned();
    }
    ExpectPunct(';');
    return member;
  }

  ParamModel ParseParam() {
    ParamModel param;
    if (IsPunct('[')) {
      Advance();
      param.flags = static_cast<USHORT>(ParseFlagWords(kParamFlags, ']', ','));
      Advance();
    }
    param.type = ParseTypeName();
    // The type comes first and the name is optional, so a lone word is read as a type: "(I4)" is
    // one unnamed I4 parameter.
    if (current_.kind == TokenKind::Name) param.name = ExpectName();
    return param;
  }

  TypeModel ParseTypeName() {
    TypeModel type;
    if (IsWord("SAFEARRAY")) {
      Advance();
      ExpectPunct('(');
      type.layers.push_back(VT_SAFEARRAY);
      // The element is a single base type, so an array of arrays or of pointers cannot be written.
      type.layers.push_back(ExpectBaseType());
      ExpectPunct(')');
    } else {
      type.layers.push_back(ExpectBaseType());
    }
    size_t depth = 0;
    while (IsPunct('*')) {
      if (++depth > kMaxPointerDepth) Fail("too many pointer levels");
      // Layers run outermost first while stars are read from the inside out, so each star goes in
      // front: "SAFEARRAY(I2)*" starts as {VT_SAFEARRAY, VT_I2} and becomes {VT_PTR, VT_SAFEARRAY,
      // VT_I2}.
      type.layers.insert(type.layers.begin(), VT_PTR);
      Advance();
    }
    return type;
  }

  VARTYPE ExpectBaseType() {
    if (current_.kind == TokenKind::Name) {
      for (const BaseTypeWord& entry : kBaseTypes) {
        if (current_.text == entry.word) {
          Advance();
          return entry.vt;
        }
      }
    }
    Fail("expected a type");
  }

  Lexer lexer_;
  Token current_;
};

}  // namespace

// Linking runs after the whole text is parsed, when the list of types is complete. If either step
// throws, the unique_ptr frees the library and the caller gets nothing. The model owns its
// strings, so text may go away after the call.
std::unique_ptr<LibraryModel> ParseDescription(std::string_view text, const LibraryModel* stdole) {
  Parser parser(text);
  std::unique_ptr<LibraryModel> library = parser.ParseFile();
  CheckAndLinkLibrary(*library, stdole);
  return library;
}

// A linear search; if a name occurs twice, the first index is returned.
int LibraryModel::FindType(const std::u16string& typeName) const {
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i].name == typeName) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace qovcom::typelib
