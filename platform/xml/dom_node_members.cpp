// The shared node members and the making of node and list objects.
#include "dom_node_members.h"

#include <new>

#include "dom_objects.h"
#include "qovcom_server/com_server.h"
#include "qovcom/utf_text.h"
#include "xml_node_text.h"

namespace qovxml {

// The class is fixed here, at creation: only a CDomElement answers a query for IXMLDOMElement, and
// get_documentElement relies on that. The attribute test comes first because an attribute's node()
// is null and has no element type.
HRESULT NewDomNode(const SharedXmlTree& tree, const pugi::xpath_node& node, IXMLDOMNode** out) {
  if (!node.attribute() && node.node().type() == pugi::node_element)
    return qovcom::CreateComInstance<CDomElement>(qovcom::ServerCounts(), nullptr, IID_IXMLDOMNode,
                                                  reinterpret_cast<void**>(out), tree, node);
  return qovcom::CreateComInstance<CDomNode>(qovcom::ServerCounts(), nullptr, IID_IXMLDOMNode,
                                             reinterpret_cast<void**>(out), tree, node);
}

// An empty vector is valid and gives a list of length 0.
HRESULT NewDomNodeList(const SharedXmlTree& tree, std::vector<pugi::xpath_node> nodes, IXMLDOMNodeList** out) {
  return qovcom::CreateComInstance<CDomNodeList>(qovcom::ServerCounts(), nullptr, IID_IXMLDOMNodeList,
                                                 reinterpret_cast<void**>(out), tree, std::move(nodes));
}

std::string BstrToUtf8(BSTR text) {
  if (!text) return {};
  // The length comes from the BSTR itself and not from a search for a terminator, which is what
  // keeps embedded NULs.
  return qovcom::Utf16ToUtf8Lossy(std::u16string_view(text, SysStringLen(text)));
}

HRESULT ReturnBstr(std::string_view utf8, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  try {
    *out = SysAllocStringU16(qovcom::Utf8ToUtf16Lossy(utf8));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // A null from the allocation is reported as lack of memory, so S_OK always comes with a string,
  // even for empty text.
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Kinds without a name of their own get the fixed DOM names. The rest, elements and processing
// instructions among them, give the name stored in the tree. The check for a null out pointer is
// left to ReturnBstr.
HRESULT NodeName(const pugi::xpath_node& node, BSTR* name) {
  if (node.attribute()) return ReturnBstr(node.attribute().name(), name);
  switch (node.node().type()) {
    case pugi::node_pcdata: return ReturnBstr("#text", name);
    case pugi::node_cdata: return ReturnBstr("#cdata-section", name);
    case pugi::node_comment: return ReturnBstr("#comment", name);
    case pugi::node_document: return ReturnBstr("#document", name);
    default: return ReturnBstr(node.node().name(), name);
  }
}

HRESULT NodeType(const pugi::xpath_node& node, DOMNodeType* type) {
  if (!type) return E_POINTER;
  if (node.attribute()) {
    *type = NODE_ATTRIBUTE;
    return S_OK;
  }
  switch (node.node().type()) {
    case pugi::node_element: *type = NODE_ELEMENT; break;
    case pugi::node_pcdata: *type = NODE_TEXT; break;
    case pugi::node_cdata: *type = NODE_CDATA_SECTION; break;
    case pugi::node_comment: *type = NODE_COMMENT; break;
    // pugixml keeps the <?xml ...?> declaration apart from other processing instructions, but the
    // DOM has one type for both.
    case pugi::node_pi:
    case pugi::node_declaration: *type = NODE_PROCESSING_INSTRUCTION; break;
    case pugi::node_document: *type = NODE_DOCUMENT; break;
    // Kinds not listed above, such as a doctype, are reported as NODE_INVALID with S_OK, not as an
    // error.
    default: *type = NODE_INVALID; break;
  }
  return S_OK;
}

HRESULT NodeXmlText(const pugi::xpath_node& node, BSTR* xml) {
  if (!xml) return E_POINTER;
  *xml = nullptr;
  // The guard is for NodeXml, which builds the whole text in memory; ReturnBstr handles its own
  // allocation failures.
  try {
    return ReturnBstr(NodeXml(node), xml);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT NodeHasChildren(const pugi::xpath_node& node, VARIANT_BOOL* hasChild) {
  if (!hasChild) return E_POINTER;
  const bool has = !node.attribute() && node.node().first_child();
  *hasChild = has ? VARIANT_TRUE : VARIANT_FALSE;
  return has ? S_OK : S_FALSE;
}

namespace {

// Runs a query and turns its status into an HRESULT for both select members. On an attribute the
// query is not even looked at, so a malformed one there gives S_OK with nothing selected, whereas
// on other nodes it gives E_INVALIDARG.
HRESULT Select(const pugi::xpath_node& node, BSTR query, bool firstOnly, std::vector<pugi::xpath_node>* selected) {
  // An attribute has no children to select from.
  if (node.attribute()) {
    selected->clear();
    return S_OK;
  }
  try {
    switch (SelectNodes(node.node(), BstrToUtf8(query), firstOnly, selected)) {
      case SelectStatus::kOk: return S_OK;
      case SelectStatus::kBadQuery: return E_INVALIDARG;
      case SelectStatus::kNoMemory: return E_OUTOFMEMORY;
    }
  } catch (const std::bad_alloc&) {
  }
  // Reached after a caught bad_alloc, since each listed status returns from inside the switch.
  return E_OUTOFMEMORY;
}

}  // namespace

HRESULT NodeSelectSingle(const SharedXmlTree& tree, const pugi::xpath_node& node, BSTR query, IXMLDOMNode** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  std::vector<pugi::xpath_node> selected;
  const HRESULT hr = Select(node, query, true, &selected);
  if (FAILED(hr)) return hr;
  // No match is S_FALSE with a null result, so a caller that tests only SUCCEEDED must also check
  // the pointer.
  if (selected.empty()) return S_FALSE;
  return NewDomNode(tree, selected.front(), result);
}

HRESULT NodeSelectAll(const SharedXmlTree& tree, const pugi::xpath_node& node, BSTR query, IXMLDOMNodeList** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  std::vector<pugi::xpath_node> selected;
  const HRESULT hr = Select(node, query, false, &selected);
  if (FAILED(hr)) return hr;
  // Here no match is S_OK with an empty list, unlike the single form.
  return NewDomNodeList(tree, std::move(selected), result);
}

HRESULT NodeElementsByTagName(const SharedXmlTree& tree, pugi::xml_node node, BSTR tagName,
                              IXMLDOMNodeList** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  // Covers both the conversion of the name and the collecting of the matches, so no exception
  // crosses the COM boundary.
  try {
    return NewDomNodeList(tree, ElementsByTagName(node, BstrToUtf8(tagName)), result);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace qovxml
