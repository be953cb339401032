// CDomDocument: the object behind the DOMDocument class. It holds one parsed tree, replaced
// whole by each load or loadXML (an empty tree after a refused one); nodes and lists handed
// out earlier keep the tree they came from.
#pragma once

#include "dom_node_base.h"

namespace qovxml {

class CDomDocument : public DomNodeBase<IXMLDOMDocument, &IID_IXMLDOMDocument> {
 public:
  CDomDocument() : DomNodeBase(EmptyXmlTree(), pugi::xpath_node(EmptyXmlTree()->document)) {}
  void* InterfaceFor(REFIID iid) { return NodeInterfaceFor(iid); }

  // IXMLDOMDocument, in vtable order.
  HRESULT get_doctype(IXMLDOMDocumentType**) override { return E_NOTIMPL; }
  HRESULT get_implementation(IXMLDOMImplementation**) override { return E_NOTIMPL; }
  HRESULT get_documentElement(IXMLDOMElement** element) override;
  HRESULT putref_documentElement(IXMLDOMElement*) override { return E_NOTIMPL; }
  HRESULT createElement(BSTR, IXMLDOMElement**) override { return E_NOTIMPL; }
  HRESULT createDocumentFragment(IXMLDOMDocumentFragment**) override { return E_NOTIMPL; }
  HRESULT createTextNode(BSTR, IXMLDOMText**) override { return E_NOTIMPL; }
  HRESULT createComment(BSTR, IXMLDOMComment**) override { return E_NOTIMPL; }
  HRESULT createCDATASection(BSTR, IXMLDOMCDATASection**) override { return E_NOTIMPL; }
  HRESULT createProcessingInstruction(BSTR, BSTR, IXMLDOMProcessingInstruction**) override { return E_NOTIMPL; }
  HRESULT createAttribute(BSTR, IXMLDOMAttribute**) override { return E_NOTIMPL; }
  HRESULT createEntityReference(BSTR, IXMLDOMEntityReference**) override { return E_NOTIMPL; }
  HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** resultList) override {
    return NodeElementsByTagName(tree_, node_.node(), tagName, resultList);
  }
  HRESULT createNode(VARIANT, BSTR, BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT nodeFromID(BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) override;
  HRESULT get_readyState(LONG*) override { return E_NOTIMPL; }
  HRESULT get_parseError(IXMLDOMParseError**) override { return E_NOTIMPL; }
  HRESULT get_url(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_async(VARIANT_BOOL* isAsync) override;
  HRESULT put_async(VARIANT_BOOL isAsync) override;
  HRESULT abort() override { return E_NOTIMPL; }
  HRESULT loadXML(BSTR bstrXML, VARIANT_BOOL* isSuccessful) override;
  HRESULT save(VARIANT) override { return E_NOTIMPL; }
  HRESULT get_validateOnParse(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_validateOnParse(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_resolveExternals(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_resolveExternals(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_preserveWhiteSpace(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_preserveWhiteSpace(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_onreadystatechange(VARIANT) override { return E_NOTIMPL; }
  HRESULT put_ondataavailable(VARIANT) override { return E_NOTIMPL; }
  HRESULT put_ontransformnode(VARIANT) override { return E_NOTIMPL; }

 protected:
  ~CDomDocument() = default;

 private:
  // Takes a parse's tree, or an empty one when it was refused; reports success as load does.
  HRESULT TakeParse(XmlParseResult parsed, VARIANT_BOOL* isSuccessful);

  VARIANT_BOOL async_ = VARIANT_TRUE;
};

}  // namespace qovxml
