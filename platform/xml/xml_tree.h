// The parsed tree behind a document object: pugixml's document, shared by the document and by
// every node and list handed out from it, so that each keeps the tree it came from alive when
// the document loads another one.
//
// Parsing refuses what the document object must never take: malformed text, a DOCTYPE (no DTD
// is read and no entity declared), a NUL character, elements nested too deep, duplicate
// attributes, and anything but exactly one root element.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace qovxml {

struct XmlTree {
  pugi::xml_document document;
};

using SharedXmlTree = std::shared_ptr<const XmlTree>;

enum class XmlParseStatus {
  kOk,
  kMalformed,       // not well-formed XML (pugixml's refusal or a check of our own)
  kDoctype,         // holds a document type declaration
  kNulCharacter,    // holds U+0000
  kTooDeep,         // elements nested deeper than kXmlMaxElementDepth
  kNoRootElement,   // no element at the top, or more than one
  kUnreadable,      // the file cannot be opened or read, or is not a regular file
  kTooLarge,        // the file is larger than kXmlMaxFileBytes
  kNoMemory,
};

struct XmlParseResult {
  XmlParseStatus status = XmlParseStatus::kMalformed;
  SharedXmlTree tree;  // set only with kOk
};

// Largest file load() reads.
inline constexpr std::size_t kXmlMaxFileBytes = std::size_t{64} << 20;

// UTF-8 text (a declared encoding is ignored).
XmlParseResult ParseXmlText(std::string_view utf8);

// A file's bytes; the encoding comes from its byte-order mark or declaration, UTF-8 otherwise.
XmlParseResult ParseXmlFile(const std::string& path);

// An empty tree: what a document holds before its first load and after a refused one.
SharedXmlTree EmptyXmlTree();

}  // namespace qovxml
