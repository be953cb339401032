// Splits a type library description into tokens: names, numbers, strings, GUIDs and single
// punctuation characters; '#' and '//' start comments that run to the end of the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qovcom/guid.h"

namespace qovcom::typelib {

enum class TokenKind { End, Name, Number, String, Guid, Punct };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;  // the token's source text (names, numbers, punctuation)
  uint64_t number = 0;    // Number: the magnitude (up to 0xFFFFFFFF)
  bool negative = false;  // Number: written with a leading '-'
  std::u16string string;  // String: the decoded value
  GUID guid{};            // Guid
  int line = 0;
};

// Thrown by the lexer and the parser; caught where the description is loaded.
struct DescriptionError {
  int line;
  std::string message;
};

class Lexer {
 public:
  explicit Lexer(std::string_view source) : source_(source) {}

  // The next token; End at the end of the input. Throws DescriptionError for a character that
  // starts no token, a number out of range, an unterminated or malformed string.
  Token Next();

  int line() const { return line_; }

 private:
  void SkipSpaceAndComments();
  Token LexNumber();
  Token LexString();
  bool TryLexGuid(Token& token);
  [[noreturn]] void Fail(const std::string& message) const;

  std::string_view source_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace qovcom::typelib
