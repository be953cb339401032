// The IXMLDOMNode members the document object serves, as functions over a node of a shared
// tree, so that the document, element and plain node classes share one body of each; and the
// making of the node and list objects that the members hand out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xml_dom.h"
#include "xml_tree.h"

namespace qovxml {

// A new node object for node of tree: an IXMLDOMElement for an element, a plain node
// otherwise. E_OUTOFMEMORY; *out is null on failure.
HRESULT NewDomNode(const SharedXmlTree& tree, const pugi::xpath_node& node, IXMLDOMNode** out);

// A new list object over nodes of tree, its cursor before the first.
HRESULT NewDomNodeList(const SharedXmlTree& tree, std::vector<pugi::xpath_node> nodes, IXMLDOMNodeList** out);

// A BSTR's text (embedded NULs kept, unpaired surrogates as U+FFFD) as UTF-8; "" for null.
std::string BstrToUtf8(BSTR text);

// *out := a new BSTR of the UTF-8 text. E_POINTER for a null out; E_OUTOFMEMORY.
HRESULT ReturnBstr(std::string_view utf8, BSTR* out);

HRESULT NodeName(const pugi::xpath_node& node, BSTR* name);
HRESULT NodeType(const pugi::xpath_node& node, DOMNodeType* type);
HRESULT NodeXmlText(const pugi::xpath_node& node, BSTR* xml);
HRESULT NodeHasChildren(const pugi::xpath_node& node, VARIANT_BOOL* hasChild);
HRESULT NodeSelectSingle(const SharedXmlTree& tree, const pugi::xpath_node& node, BSTR query, IXMLDOMNode** result);
HRESULT NodeSelectAll(const SharedXmlTree& tree, const pugi::xpath_node& node, BSTR query, IXMLDOMNodeList** result);
HRESULT NodeElementsByTagName(const SharedXmlTree& tree, pugi::xml_node node, BSTR tagName,
                              IXMLDOMNodeList** result);

}  // namespace qovxml
