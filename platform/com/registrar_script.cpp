#include "registrar_script.h"

#include <string_view>

#include "registry_file_format.h"
#include "registry_tree.h"

namespace qovcom::comreg {

namespace {

struct Token {
  enum class Kind { kWord, kQuoted, kOpen, kClose, kEquals, kEnd };
  Kind kind;
  std::string text;
  int line;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string AtLine(int line, std::string_view message) {
  return "line " + std::to_string(line) + ": " + std::string(message);
}

bool Tokenize(std::string_view script, std::vector<Token>* tokens, std::string* error) {
  int line = 1;
  size_t i = 0;
  while (true) {
    while (i < script.size() && IsSpace(script[i])) {
      if (script[i] == '\n') ++line;
      ++i;
    }
    if (i >= script.size()) break;
    const char c = script[i];
    if (c == '=') {
      tokens->push_back({Token::Kind::kEquals, "=", line});
      ++i;
    } else if (c == '\'') {
      const int start_line = line;
      std::string text;
      ++i;
      while (true) {
        if (i >= script.size()) {
          *error = AtLine(start_line, "unterminated quoted text");
          return false;
        }
        if (script[i] == '\'') {
          if (i + 1 < script.size() && script[i + 1] == '\'') {
            text += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (script[i] == '\n') ++line;
        text += script[i++];
      }
      tokens->push_back({Token::Kind::kQuoted, std::move(text), start_line});
    } else {
      const size_t start = i;
      while (i < script.size() && !IsSpace(script[i]) && script[i] != '=' && script[i] != '\'') ++i;
      const std::string_view word = script.substr(start, i - start);
      if (word.find_first_not_of("{}") == std::string_view::npos) {
        for (const char brace : word)
          tokens->push_back({brace == '{' ? Token::Kind::kOpen : Token::Kind::kClose, std::string(1, brace), line});
      } else {
        tokens->push_back({Token::Kind::kWord, std::string(word), line});
      }
    }
  }
  tokens->push_back({Token::Kind::kEnd, "", line});
  return true;
}

class Parser {
 public:
  Parser(const std::vector<Token>& tokens, const RegistrarReplacements& replacements, std::string* error)
      : tokens_(tokens), replacements_(replacements), error_(error) {}

  bool ParseScript(ScriptKey* root) {
    while (Peek().kind != Token::Kind::kEnd) {
      const Token& name = Next();
      if (name.kind != Token::Kind::kWord) return Fail(name, "expected a root key (HKCR)");
      if (!NamesEqual(name.text, "HKCR") && !NamesEqual(name.text, "HKEY_CLASSES_ROOT"))
        return Fail(name, "unsupported root key '" + name.text + "'");
      if (Next().kind != Token::Kind::kOpen) return Fail(Previous(), "expected '{' after the root key");
      if (!ParseBody(root, 1)) return false;
    }
    return true;
  }

 private:
  const Token& Peek() const { return tokens_[position_]; }
  const Token& Previous() const { return tokens_[position_ - 1]; }
  const Token& Next() {
    const Token& token = tokens_[position_];
    if (token.kind != Token::Kind::kEnd) ++position_;
    return token;
  }

  bool Fail(const Token& at, std::string_view message) {
    *error_ = AtLine(at.line, message);
    return false;
  }

  static bool IsKeyword(const Token& token, std::string_view keyword) {
    return token.kind == Token::Kind::kWord && NamesEqual(token.text, keyword);
  }

  static bool IsReservedWord(const Token& token) {
    return IsKeyword(token, "NoRemove") || IsKeyword(token, "ForceRemove") || IsKeyword(token, "Delete") ||
           IsKeyword(token, "val");
  }

  // Replaces every %NAME% of raw text.
  bool Substitute(const Token& token, std::string* out) {
    out->clear();
    const std::string& raw = token.text;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '%') {
        *out += raw[i];
        continue;
      }
      const size_t end = raw.find('%', i + 1);
      if (end == std::string::npos) return Fail(token, "unmatched '%' in '" + raw + "'");
      const std::string name = raw.substr(i + 1, end - i - 1);
      if (name.empty()) {
        *out += '%';
      } else {
        const auto found = replacements_.find(name);
        if (found == replacements_.end()) return Fail(token, "no replacement for %" + name + "%");
        *out += found->second;
      }
      i = end;
    }
    return true;
  }

  // A name or text: a word or quoted text, replacements applied.
  bool ParseText(std::string_view what, std::string* text) {
    const Token& token = Next();
    if (token.kind != Token::Kind::kWord && token.kind != Token::Kind::kQuoted)
      return Fail(token, "expected " + std::string(what));
    return Substitute(token, text);
  }

  // "= s 'text'" after a key or value name.
  bool ParseStringAssignment(std::string* value) {
    if (Next().kind != Token::Kind::kEquals) return Fail(Previous(), "expected '='");
    const Token& type = Next();
    if (type.kind != Token::Kind::kWord) return Fail(type, "expected a value type");
    if (!NamesEqual(type.text, "s")) return Fail(type, "unsupported value type '" + type.text + "' (only s)");
    return ParseText("a string value", value);
  }

  bool ParseKeyName(const Token& at, std::string* name) {
    if (IsReservedWord(Peek())) return Fail(Peek(), "'" + Peek().text + "' cannot be a key name here (quote it)");
    if (!ParseText("a key name", name)) return false;
    if (name->empty()) return Fail(at, "empty key name");
    if (name->find('\\') != std::string::npos) return Fail(at, "key name '" + *name + "' contains '\\'");
    return true;
  }

  bool ParseBody(ScriptKey* parent, size_t depth) {
    if (depth > kMaxKeyDepth) return Fail(Previous(), "keys nested too deeply");
    while (true) {
      const Token& token = Peek();
      if (token.kind == Token::Kind::kClose) {
        Next();
        return true;
      }
      if (token.kind == Token::Kind::kEnd) return Fail(token, "missing '}'");
      if (IsKeyword(token, "val")) {
        Next();
        std::string name;
        std::string value;
        if (!ParseText("a value name", &name) || !ParseStringAssignment(&value)) return false;
        parent->values.emplace_back(std::move(name), std::move(value));
        continue;
      }
      if (IsKeyword(token, "Delete")) return Fail(token, "Delete is not supported");
      ScriptKey key;
      if (IsKeyword(token, "NoRemove") || IsKeyword(token, "ForceRemove")) {
        key.removal = IsKeyword(token, "NoRemove") ? ScriptKey::Removal::kNoRemove : ScriptKey::Removal::kForceRemove;
        Next();
      }
      const Token& name_token = Peek();
      if (!ParseKeyName(name_token, &key.name)) return false;
      if (Peek().kind == Token::Kind::kEquals) {
        key.has_default = true;
        if (!ParseStringAssignment(&key.default_value)) return false;
      }
      if (Peek().kind == Token::Kind::kOpen) {
        Next();
        if (!ParseBody(&key, depth + 1)) return false;
      }
      parent->subkeys.push_back(std::move(key));
    }
  }

  const std::vector<Token>& tokens_;
  const RegistrarReplacements& replacements_;
  std::string* error_;
  size_t position_ = 0;
};

}  // namespace

bool ParseRegistrarScript(const char* script, const RegistrarReplacements& replacements, ParsedScript* parsed,
                          std::string* error) {
  std::vector<Token> tokens;
  if (!Tokenize(script, &tokens, error)) return false;
  ParsedScript result;
  Parser parser(tokens, replacements, error);
  if (!parser.ParseScript(&result.root)) return false;
  *parsed = std::move(result);
  return true;
}

}  // namespace qovcom::comreg
