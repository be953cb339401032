// DomNodeBase<Interface, &IID_Interface>: the IXMLDOMNode half shared by the document, element
// and plain node classes (Interface is IXMLDOMNode or an interface derived from it). It holds the node and a
// reference to the tree it belongs to; the members this system uses are served, the others
// answer E_NOTIMPL.
#pragma once

#include <utility>

#include "dom_node_members.h"
#include "undescribed_dispatch.h"

namespace qovxml {

// Members forward to the shared Node functions with node_. Those that hand out new objects pass
// tree_ as well, so that each new object holds its own reference to the tree. The interface
// identifier comes as a pointer, which NodeInterfaceFor dereferences to recognise the most derived
// interface.
template <class Interface, const IID* kIid>
class DomNodeBase : public UndescribedDispatch<Interface> {
 public:
  // The node must lie in the given tree; nothing checks this, and a node of another tree would not
  // be kept alive.
  DomNodeBase(SharedXmlTree tree, pugi::xpath_node node) : tree_(std::move(tree)), node_(node) {}

  HRESULT FinalConstruct() { return S_OK; }
  // Gives up this object's share of the tree. If it was the last one, node_ refers to freed memory
  // afterwards, so no member may use it after this call.
  void FinalRelease() { tree_.reset(); }

  // IXMLDOMNode, in vtable order.
  HRESULT get_nodeName(BSTR* name) override { return NodeName(node_, name); }
  // The members that answer E_NOTIMPL leave their out parameters untouched, so a caller must check
  // the result before reading them.
  HRESULT get_nodeValue(VARIANT*) override { return E_NOTIMPL; }
  HRESULT put_nodeValue(VARIANT) override { return E_NOTIMPL; }
  HRESULT get_nodeType(DOMNodeType* type) override { return NodeType(node_, type); }
  HRESULT get_parentNode(IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT get_childNodes(IXMLDOMNodeList**) override { return E_NOTIMPL; }
  HRESULT get_firstChild(IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT get_lastChild(IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT get_previousSibling(IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT get_nextSibling(IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT get_attributes(IXMLDOMNamedNodeMap**) override { return E_NOTIMPL; }
  HRESULT insertBefore(IXMLDOMNode*, VARIANT, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT replaceChild(IXMLDOMNode*, IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT removeChild(IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT appendChild(IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
  // A node without children answers S_FALSE, which is still a success code; the flag carries the
  // answer.
  HRESULT hasChildNodes(VARIANT_BOOL* hasChild) override { return NodeHasChildren(node_, hasChild); }
  HRESULT get_ownerDocument(IXMLDOMDocument**) override { return E_NOTIMPL; }
  HRESULT cloneNode(VARIANT_BOOL, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT get_nodeTypeString(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_text(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_text(BSTR) override { return E_NOTIMPL; }
  HRESULT get_specified(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_definition(IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT get_nodeTypedValue(VARIANT*) override { return E_NOTIMPL; }
  HRESULT put_nodeTypedValue(VARIANT) override { return E_NOTIMPL; }
  HRESULT get_dataType(VARIANT*) override { return E_NOTIMPL; }
  HRESULT put_dataType(BSTR) override { return E_NOTIMPL; }
  HRESULT get_xml(BSTR* xml) override { return NodeXmlText(node_, xml); }
  HRESULT transformNode(IXMLDOMNode*, BSTR*) override { return E_NOTIMPL; }
  // The query is evaluated from this object's own node, which for the document object is the
  // document node.
  HRESULT selectNodes(BSTR query, IXMLDOMNodeList** result) override {
    return NodeSelectAll(tree_, node_, query, result);
  }
  HRESULT selectSingleNode(BSTR query, IXMLDOMNode** result) override {
    return NodeSelectSingle(tree_, node_, query, result);
  }
  HRESULT get_parsed(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_namespaceURI(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_prefix(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_baseName(BSTR*) override { return E_NOTIMPL; }
  HRESULT transformNodeToObject(IXMLDOMNode*, VARIANT) override { return E_NOTIMPL; }

 protected:
  // Protected, so outside code cannot delete a node object directly; its life is governed by
  // reference counting.
  ~DomNodeBase() = default;

  // IUnknown, IDispatch, IXMLDOMNode and Interface itself give the same pointer.
  void* NodeInterfaceFor(REFIID iid) {
    // No reference is added here. A request for IXMLDOMElement matches *kIid on an element object
    // but gets null from a plain node.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IXMLDOMNode || iid == *kIid)
      return static_cast<Interface*>(this);
    return nullptr;
  }

  // Keeps the storage alive that node_ points into, even after the document has loaded something
  // else.
  SharedXmlTree tree_;
  // Holds either a tree node or an attribute. For an attribute, node() is a null node, which is
  // why the shared functions test attribute() first.
  pugi::xpath_node node_;
};

}  // namespace qovxml
