// Text forms, element lists and path selection over a parsed tree.
#include "xml_node_text.h"

#include <new>

namespace qovxml {

namespace {

// Escapes `&`, `<` and `>` everywhere, but quotes, LF and TAB only in attribute values: `a"b`
// becomes `a&quot;b` there and stays as it is in element text.
void AppendEscaped(std::string& out, std::string_view text, bool inAttribute) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (inAttribute) out += "&quot;"; else out += c;
        break;
      // Written as themselves, these would be read back as spaces in an attribute value.
      case '\n':
        if (inAttribute) out += "&#10;"; else out += c;
        break;
      // Needed in element text too, because an XML parser turns a raw CR or CR LF into a single
      // LF.
      case '\r': out += "&#13;"; break;
      case '\t':
        if (inAttribute) out += "&#9;"; else out += c;
        break;
      default: out += c;
    }
  }
}

void AppendAttribute(std::string& out, pugi::xml_attribute attribute) {
  out += attribute.name();
  out += "=\"";
  AppendEscaped(out, attribute.value(), true);
  out += '"';
}

// Recursion is bounded: parsing refuses trees nested deeper than kXmlMaxElementDepth.
void AppendNode(std::string& out, pugi::xml_node node) {
  switch (node.type()) {
    case pugi::node_element:
      out += '<';
      out += node.name();
      for (pugi::xml_attribute attribute : node.attributes()) {
        out += ' ';
        AppendAttribute(out, attribute);
      }
      // Any child, even a comment, forces the long form; attributes alone do not.
      if (!node.first_child()) {
        out += "/>";
        return;
      }
      out += '>';
      for (pugi::xml_node child : node.children()) AppendNode(out, child);
      out += "</";
      out += node.name();
      out += '>';
      return;
    case pugi::node_pcdata:
      AppendEscaped(out, node.value(), false);
      return;
    // Written unescaped: references are not recognised inside a CDATA section, so `&amp;` would be
    // read back as five literal characters.
    case pugi::node_cdata:
      out += "<![CDATA[";
      out += node.value();
      out += "]]>";
      return;
    case pugi::node_comment:
      out += "<!--";
      out += node.value();
      out += "-->";
      return;
    case pugi::node_pi:
      out += "<?";
      out += node.name();
      // pugixml returns an empty string, not null, for a missing value; a bare target then gets no
      // trailing space.
      if (*node.value()) {
        out += ' ';
        out += node.value();
      }
      out += "?>";
      return;
    // Unlike a processing instruction, the declaration keeps its version and encoding as
    // attributes, not in its value.
    case pugi::node_declaration:
      out += "<?";
      out += node.name();
      for (pugi::xml_attribute attribute : node.attributes()) {
        out += ' ';
        AppendAttribute(out, attribute);
      }
      out += "?>";
      return;
    case pugi::node_document:
      for (pugi::xml_node child : node.children()) {
        AppendNode(out, child);
        out += "\r\n";
      }
      return;
    default:
      return;
  }
}

}  // namespace

std::string NodeXml(const pugi::xpath_node& node) {
  std::string out;
  // An xpath_node holds either an attribute or a node, and node() is null for an attribute, so
  // this is tested first.
  if (node.attribute())
    AppendAttribute(out, node.attribute());
  else
    AppendNode(out, node.node());
  return out;
}

// Walks in pre-order without recursion: below a root holding `<a><b/></a><c/>`, "*" gives a, b, c.
std::vector<pugi::xpath_node> ElementsByTagName(pugi::xml_node root, std::string_view name) {
  std::vector<pugi::xpath_node> found;
  const bool any = name == "*";
  pugi::xml_node node = root.first_child();
  while (node) {
    if (node.type() == pugi::node_element && (any || name == node.name())) found.emplace_back(node);
    // Goes down whether or not the node matched, so matches nested in a match are found too.
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    // Stops before root's own siblings, which lie outside the subtree.
    if (node == root) break;
    node = node.next_sibling();
  }
  return found;
}

SelectStatus SelectNodes(pugi::xml_node context, std::string_view query, bool firstOnly,
                         std::vector<pugi::xpath_node>* selected) {
  selected->clear();
  // c_str() would cut the query at an embedded NUL and run only the part before it.
  if (query.empty() || query.find('\0') != std::string_view::npos) return SelectStatus::kBadQuery;
  try {
    const std::string text(query);
    const pugi::xpath_query compiled(text.c_str());
    // `count(//a)` compiles but yields a number, not nodes.
    if (compiled.return_type() != pugi::xpath_type_node_set) return SelectStatus::kBadQuery;
    if (firstOnly) {
      // No match is still kOk, with `selected` left empty.
      const pugi::xpath_node first = compiled.evaluate_node(context);
      if (first) selected->push_back(first);
      return SelectStatus::kOk;
    }
    pugi::xpath_node_set nodes = compiled.evaluate_node_set(context);
    // Evaluation does not promise document order, so the set is sorted before copying.
    nodes.sort();
    selected->assign(nodes.begin(), nodes.end());
    return SelectStatus::kOk;
  } catch (const pugi::xpath_exception&) {
    // Thrown when the query does not compile.
    return SelectStatus::kBadQuery;
  } catch (const std::bad_alloc&) {
    return SelectStatus::kNoMemory;
  }
}

}  // namespace qovxml
