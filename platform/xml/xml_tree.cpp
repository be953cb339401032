// Parsing text and files into a checked tree.
#include "xml_tree.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "xml_dom.h"

namespace qovxml {

namespace {

// pugixml keeps comments, processing instructions and the declaration so that a node's text
// form keeps them. It reports a DOCTYPE as a node, and parses as a fragment so that text
// outside the root element becomes a node too (it would be dropped silently otherwise): the
// check below refuses both.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_declaration | pugi::parse_doctype | pugi::parse_fragment;

// Width in bytes of the code units of a file's encoding, from its first bytes as the XML
// encoding-detection rules read them: 4 for UTF-32, 2 for UTF-16, 1 for the byte encodings.
std::size_t CodeUnitWidth(std::string_view bytes) {
  auto starts = [&](std::initializer_list<unsigned char> prefix) {
    if (bytes.size() < prefix.size()) return false;
    std::size_t index = 0;
    for (unsigned char expected : prefix)
      if (static_cast<unsigned char>(bytes[index++]) != expected) return false;
    return true;
  };
  if (starts({0xFF, 0xFE, 0x00, 0x00}) || starts({0x00, 0x00, 0xFE, 0xFF}) || starts({0x3C, 0x00, 0x00, 0x00}) ||
      starts({0x00, 0x00, 0x00, 0x3C}))
    return 4;
  if (starts({0xFF, 0xFE}) || starts({0xFE, 0xFF}) || starts({0x3C, 0x00}) || starts({0x00, 0x3C})) return 2;
  return 1;
}

// pugixml stops at a NUL as if the text ended there, so a NUL is looked for before parsing.
bool HasNulUnit(std::string_view bytes, std::size_t width) {
  if (bytes.size() % width != 0) return true;  // a cut code unit is as bad as a NUL
  for (std::size_t offset = 0; offset < bytes.size(); offset += width) {
    bool allZero = true;
    for (std::size_t byte = 0; byte < width; ++byte) allZero = allZero && bytes[offset + byte] == 0;
    if (allZero) return true;
  }
  return false;
}

bool HasDuplicateAttribute(pugi::xml_node element) {
  pugi::xml_attribute first = element.first_attribute();
  if (!first || !first.next_attribute()) return false;
  // Elements usually have a few attributes: compared pairwise without allocating; a set keeps
  // elements with very many attributes linear.
  constexpr int kPairwiseLimit = 16;
  int count = 0;
  for (pugi::xml_attribute attribute = first; attribute && count <= kPairwiseLimit; attribute = attribute.next_attribute())
    ++count;
  if (count <= kPairwiseLimit) {
    for (pugi::xml_attribute attribute = first; attribute; attribute = attribute.next_attribute())
      for (pugi::xml_attribute other = attribute.next_attribute(); other; other = other.next_attribute())
        if (std::strcmp(attribute.name(), other.name()) == 0) return true;
    return false;
  }
  std::unordered_set<std::string_view> names;
  for (pugi::xml_attribute attribute = first; attribute; attribute = attribute.next_attribute())
    if (!names.insert(attribute.name()).second) return true;
  return false;
}

// The checks pugixml leaves to us, over the whole tree without recursion.
XmlParseStatus CheckTree(const pugi::xml_document& document) {
  int rootElements = 0;
  for (pugi::xml_node top = document.first_child(); top; top = top.next_sibling()) {
    switch (top.type()) {
      case pugi::node_element:
        ++rootElements;
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        return XmlParseStatus::kMalformed;  // text outside the root element
      default:
        break;
    }
  }
  if (rootElements != 1) return XmlParseStatus::kNoRootElement;

  pugi::xml_node node = document.first_child();
  int depth = 1;  // element nesting at node's level: the root element is at 1
  while (node) {
    if (node.type() == pugi::node_doctype) return XmlParseStatus::kDoctype;
    if (node.type() == pugi::node_element) {
      if (depth > kXmlMaxElementDepth) return XmlParseStatus::kTooDeep;
      if (HasDuplicateAttribute(node)) return XmlParseStatus::kMalformed;
    }
    if (node.first_child()) {
      node = node.first_child();
      ++depth;
      continue;
    }
    // Climb to the next node in document order; back at the document, the walk is done.
    while (!node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == document) return XmlParseStatus::kOk;
    }
    node = node.next_sibling();
  }
  return XmlParseStatus::kOk;
}

XmlParseResult ParseBuffer(std::string_view bytes, pugi::xml_encoding encoding) {
  XmlParseResult result;
  if (HasNulUnit(bytes, encoding == pugi::encoding_utf8 ? 1 : CodeUnitWidth(bytes))) {
    result.status = XmlParseStatus::kNulCharacter;
    return result;
  }
  try {
    auto tree = std::make_shared<XmlTree>();
    const pugi::xml_parse_result parsed = tree->document.load_buffer(bytes.data(), bytes.size(), kParseOptions, encoding);
    if (parsed.status == pugi::status_out_of_memory) {
      result.status = XmlParseStatus::kNoMemory;
      return result;
    }
    if (parsed.status == pugi::status_no_document_element) {
      result.status = XmlParseStatus::kNoRootElement;
      return result;
    }
    if (!parsed) {
      result.status = XmlParseStatus::kMalformed;
      return result;
    }
    result.status = CheckTree(tree->document);
    if (result.status == XmlParseStatus::kOk) result.tree = std::move(tree);
  } catch (const std::bad_alloc&) {
    result.status = XmlParseStatus::kNoMemory;
  }
  return result;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

XmlParseResult ParseXmlText(std::string_view utf8) { return ParseBuffer(utf8, pugi::encoding_utf8); }

XmlParseResult ParseXmlFile(const std::string& path) {
  XmlParseResult result;
  result.status = XmlParseStatus::kUnreadable;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return result;
  // Only a regular file: a device or a pipe could feed the reader without end.
  struct stat status {};
  if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) return result;
  if (static_cast<std::uintmax_t>(status.st_size) > kXmlMaxFileBytes) {
    result.status = XmlParseStatus::kTooLarge;
    return result;
  }
  std::string bytes;
  try {
    bytes.resize(static_cast<std::size_t>(status.st_size));
  } catch (const std::bad_alloc&) {
    result.status = XmlParseStatus::kNoMemory;
    return result;
  }
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return result;
  return ParseBuffer(bytes, pugi::encoding_auto);
}

SharedXmlTree EmptyXmlTree() {
  static const SharedXmlTree empty = std::make_shared<const XmlTree>();
  return empty;
}

}  // namespace qovxml
