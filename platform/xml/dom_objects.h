// The node and list objects a document hands out: CDomNode (any node but an element, and
// attributes that a path selects), CDomElement and CDomNodeList. Each keeps the tree it came
// from alive; none of them changes it.
#pragma once

#include <vector>

#include "dom_node_base.h"

namespace qovxml {

class CDomNode : public DomNodeBase<IXMLDOMNode, &IID_IXMLDOMNode> {
 public:
  using DomNodeBase::DomNodeBase;
  void* InterfaceFor(REFIID iid) { return NodeInterfaceFor(iid); }

 protected:
  ~CDomNode() = default;
};

class CDomElement : public DomNodeBase<IXMLDOMElement, &IID_IXMLDOMElement> {
 public:
  using DomNodeBase::DomNodeBase;
  void* InterfaceFor(REFIID iid) { return NodeInterfaceFor(iid); }

  // IXMLDOMElement, in vtable order.
  HRESULT get_tagName(BSTR* tagName) override { return NodeName(node_, tagName); }
  HRESULT getAttribute(BSTR name, VARIANT* value) override;
  HRESULT setAttribute(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT removeAttribute(BSTR) override { return E_NOTIMPL; }
  HRESULT getAttributeNode(BSTR, IXMLDOMAttribute**) override { return E_NOTIMPL; }
  HRESULT setAttributeNode(IXMLDOMAttribute*, IXMLDOMAttribute**) override { return E_NOTIMPL; }
  HRESULT removeAttributeNode(IXMLDOMAttribute*, IXMLDOMAttribute**) override { return E_NOTIMPL; }
  HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** resultList) override {
    return NodeElementsByTagName(tree_, node_.node(), tagName, resultList);
  }
  HRESULT normalize() override { return E_NOTIMPL; }

 protected:
  ~CDomElement() = default;
};

class CDomNodeList : public UndescribedDispatch<IXMLDOMNodeList> {
 public:
  CDomNodeList(SharedXmlTree tree, std::vector<pugi::xpath_node> nodes)
      : tree_(std::move(tree)), nodes_(std::move(nodes)) {}

  void* InterfaceFor(REFIID iid);
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() { tree_.reset(); }

  // IXMLDOMNodeList, in vtable order.
  HRESULT get_item(LONG index, IXMLDOMNode** listItem) override;
  HRESULT get_length(LONG* listLength) override;
  HRESULT nextNode(IXMLDOMNode** nextItem) override;
  HRESULT reset() override;
  HRESULT get__newEnum(IUnknown**) override { return E_NOTIMPL; }

 protected:
  ~CDomNodeList() = default;

 private:
  SharedXmlTree tree_;
  std::vector<pugi::xpath_node> nodes_;
  std::size_t cursor_ = 0;  // index of the node nextNode gives next
};

}  // namespace qovxml
