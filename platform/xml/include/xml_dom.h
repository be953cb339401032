// Client view of the XML document object (module libqovxmldom.so): the DOMDocument class, its
// identifiers, and the node interfaces in their published vtable order.
//
// A client creates the document with CoCreateInstance(CLSID_DOMDocument, ...), loads it from a
// file path (load) or from text (loadXML), and walks it by element names (getElementsByTagName,
// selectSingleNode), reading attributes and each node's text form (xml). The tree is read-only:
// the members that would change it, and the rest that this system never calls, answer
// E_NOTIMPL. IDispatch is not served (no type information; Invoke answers E_NOTIMPL).
//
// Loading never reads a DTD, never expands external entities and never touches the network;
// a document holding a DOCTYPE, a NUL character, elements nested deeper than
// kXmlMaxElementDepth, duplicate attributes or more than one root element is refused like
// malformed text: the call reports VARIANT_FALSE with S_FALSE and the document is left empty.
#pragma once

#include "qovcom/dispatch.h"
#include "qovcom/guid.h"
#include "qovcom/oleauto.h"

// {2933BF90-7B36-11D2-B20E-00C04F983E60}: the DOMDocument class.
inline constexpr CLSID CLSID_DOMDocument = {
    0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF80-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMNode = {
    0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF81-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMDocument = {
    0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF82-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMNodeList = {
    0x2933BF82, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF86-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMElement = {
    0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {6E0C4B5D-2A91-4F38-9C1E-7B3D5A8F0C21}: the module's type library QovXmlDomLib 1.0.
inline constexpr GUID LIBID_QovXmlDomLib = {
    0x6E0C4B5D, 0x2A91, 0x4F38, {0x9C, 0x1E, 0x7B, 0x3D, 0x5A, 0x8F, 0x0C, 0x21}};

// Programmatic identifiers the module registers (the version-independent one's CurVer names
// the versioned one).
inline constexpr const char* kProgIdDomDocument = "QovXml.DOMDocument.1";
inline constexpr const char* kProgIdDomDocumentIndependent = "QovXml.DOMDocument";

// Deepest element nesting a document may have; deeper documents are refused.
inline constexpr int kXmlMaxElementDepth = 256;

enum DOMNodeType : int32_t {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12,
};

// Interfaces that only hold slots here: none of them is ever handed out.
struct IXMLDOMNamedNodeMap;
struct IXMLDOMDocumentType;
struct IXMLDOMImplementation;
struct IXMLDOMDocumentFragment;
struct IXMLDOMText;
struct IXMLDOMComment;
struct IXMLDOMCDATASection;
struct IXMLDOMProcessingInstruction;
struct IXMLDOMAttribute;
struct IXMLDOMEntityReference;
struct IXMLDOMParseError;
struct IXMLDOMNodeList;
struct IXMLDOMDocument;

// Edge behaviour of the served members:
// - An absent result (no such node, an index past the end, a missing attribute) is S_FALSE
//   with a null pointer (VT_NULL for a VARIANT).
// - Null out-pointers give E_POINTER; a query that is not a path gives E_INVALIDARG.
// - Strings are BSTRs owned by the caller; names compare exactly (letter case counts).
struct IXMLDOMNode : IDispatch {
  // The element's or attribute's name; "#text", "#comment", "#cdata-section", "#document" for
  // those kinds; a processing instruction's target.
  virtual HRESULT get_nodeName(BSTR* name) = 0;
  virtual HRESULT get_nodeValue(VARIANT* value) = 0;
  virtual HRESULT put_nodeValue(VARIANT value) = 0;
  virtual HRESULT get_nodeType(DOMNodeType* type) = 0;
  virtual HRESULT get_parentNode(IXMLDOMNode** parent) = 0;
  virtual HRESULT get_childNodes(IXMLDOMNodeList** children) = 0;
  virtual HRESULT get_firstChild(IXMLDOMNode** firstChild) = 0;
  virtual HRESULT get_lastChild(IXMLDOMNode** lastChild) = 0;
  virtual HRESULT get_previousSibling(IXMLDOMNode** previousSibling) = 0;
  virtual HRESULT get_nextSibling(IXMLDOMNode** nextSibling) = 0;
  virtual HRESULT get_attributes(IXMLDOMNamedNodeMap** attributeMap) = 0;
  virtual HRESULT insertBefore(IXMLDOMNode* newChild, VARIANT refChild, IXMLDOMNode** outNewChild) = 0;
  virtual HRESULT replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild, IXMLDOMNode** outOldChild) = 0;
  virtual HRESULT removeChild(IXMLDOMNode* childNode, IXMLDOMNode** oldChild) = 0;
  virtual HRESULT appendChild(IXMLDOMNode* newChild, IXMLDOMNode** outNewChild) = 0;
  virtual HRESULT hasChildNodes(VARIANT_BOOL* hasChild) = 0;
  virtual HRESULT get_ownerDocument(IXMLDOMDocument** document) = 0;
  virtual HRESULT cloneNode(VARIANT_BOOL deep, IXMLDOMNode** cloneRoot) = 0;
  virtual HRESULT get_nodeTypeString(BSTR* nodeType) = 0;
  virtual HRESULT get_text(BSTR* text) = 0;
  virtual HRESULT put_text(BSTR text) = 0;
  virtual HRESULT get_specified(VARIANT_BOOL* isSpecified) = 0;
  virtual HRESULT get_definition(IXMLDOMNode** definitionNode) = 0;
  virtual HRESULT get_nodeTypedValue(VARIANT* typedValue) = 0;
  virtual HRESULT put_nodeTypedValue(VARIANT typedValue) = 0;
  virtual HRESULT get_dataType(VARIANT* dataTypeName) = 0;
  virtual HRESULT put_dataType(BSTR dataTypeName) = 0;
  // The node's text form: an element with its attributes and contents ("<a x=\"1\"/>" when it
  // has no contents); for the document, each top-level node followed by CR LF.
  virtual HRESULT get_xml(BSTR* xmlString) = 0;
  virtual HRESULT transformNode(IXMLDOMNode* stylesheet, BSTR* xmlString) = 0;
  // Nodes matching a path relative to this node, in document order.
  virtual HRESULT selectNodes(BSTR queryString, IXMLDOMNodeList** resultList) = 0;
  // The first node in document order matching a path relative to this node ("PRX",
  // "wmmediatype/waveformatex", "//profile", "@name"); S_FALSE and null when none matches.
  virtual HRESULT selectSingleNode(BSTR queryString, IXMLDOMNode** resultNode) = 0;
  virtual HRESULT get_parsed(VARIANT_BOOL* isParsed) = 0;
  virtual HRESULT get_namespaceURI(BSTR* namespaceURI) = 0;
  virtual HRESULT get_prefix(BSTR* prefixString) = 0;
  virtual HRESULT get_baseName(BSTR* nameString) = 0;
  virtual HRESULT transformNodeToObject(IXMLDOMNode* stylesheet, VARIANT outputObject) = 0;
};

struct IXMLDOMNodeList : IDispatch {
  // Node index (from 0); S_FALSE and null outside 0..length-1.
  virtual HRESULT get_item(LONG index, IXMLDOMNode** listItem) = 0;
  virtual HRESULT get_length(LONG* listLength) = 0;
  // The node at the list's cursor, moving it on; S_FALSE and null past the end.
  virtual HRESULT nextNode(IXMLDOMNode** nextItem) = 0;
  // Puts the cursor back before the first node.
  virtual HRESULT reset() = 0;
  virtual HRESULT get__newEnum(IUnknown** enumerator) = 0;
};

struct IXMLDOMElement : IXMLDOMNode {
  virtual HRESULT get_tagName(BSTR* tagName) = 0;
  // The attribute's value as VT_BSTR; VT_NULL with S_FALSE when the element has none so named.
  virtual HRESULT getAttribute(BSTR name, VARIANT* value) = 0;
  virtual HRESULT setAttribute(BSTR name, VARIANT value) = 0;
  virtual HRESULT removeAttribute(BSTR name) = 0;
  virtual HRESULT getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode) = 0;
  virtual HRESULT setAttributeNode(IXMLDOMAttribute* DOMAttribute, IXMLDOMAttribute** attributeNode) = 0;
  virtual HRESULT removeAttributeNode(IXMLDOMAttribute* DOMAttribute, IXMLDOMAttribute** attributeNode) = 0;
  // Every element below this one (at any depth, not itself) whose name is tagName, or every
  // element for "*", in document order.
  virtual HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** resultList) = 0;
  virtual HRESULT normalize() = 0;
};

struct IXMLDOMDocument : IXMLDOMNode {
  virtual HRESULT get_doctype(IXMLDOMDocumentType** documentType) = 0;
  virtual HRESULT get_implementation(IXMLDOMImplementation** impl) = 0;
  // The root element; S_FALSE and null while the document is empty.
  virtual HRESULT get_documentElement(IXMLDOMElement** DOMElement) = 0;
  virtual HRESULT putref_documentElement(IXMLDOMElement* DOMElement) = 0;
  virtual HRESULT createElement(BSTR tagName, IXMLDOMElement** element) = 0;
  virtual HRESULT createDocumentFragment(IXMLDOMDocumentFragment** docFrag) = 0;
  virtual HRESULT createTextNode(BSTR data, IXMLDOMText** text) = 0;
  virtual HRESULT createComment(BSTR data, IXMLDOMComment** comment) = 0;
  virtual HRESULT createCDATASection(BSTR data, IXMLDOMCDATASection** cdata) = 0;
  virtual HRESULT createProcessingInstruction(BSTR target, BSTR data, IXMLDOMProcessingInstruction** pi) = 0;
  virtual HRESULT createAttribute(BSTR name, IXMLDOMAttribute** attribute) = 0;
  virtual HRESULT createEntityReference(BSTR name, IXMLDOMEntityReference** entityRef) = 0;
  // Every element of the document whose name is tagName ("*": all), in document order.
  virtual HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** resultList) = 0;
  virtual HRESULT createNode(VARIANT Type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) = 0;
  virtual HRESULT nodeFromID(BSTR idString, IXMLDOMNode** node) = 0;
  // Replaces the document with the file whose path xmlSource holds (VT_BSTR; UTF-8, UTF-16 or
  // a declared ISO-8859-1, found by byte-order mark or declaration). S_OK with VARIANT_TRUE,
  // or S_FALSE with VARIANT_FALSE and an empty document when the file cannot be read or is
  // refused. E_INVALIDARG for another VARIANT type. Loading is always synchronous.
  virtual HRESULT load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) = 0;
  virtual HRESULT get_readyState(LONG* value) = 0;
  virtual HRESULT get_parseError(IXMLDOMParseError** errorObj) = 0;
  virtual HRESULT get_url(BSTR* urlString) = 0;
  // Kept and reported; loading is synchronous whatever it says.
  virtual HRESULT get_async(VARIANT_BOOL* isAsync) = 0;
  virtual HRESULT put_async(VARIANT_BOOL isAsync) = 0;
  virtual HRESULT abort() = 0;
  // Replaces the document with the text, as load does for a file.
  virtual HRESULT loadXML(BSTR bstrXML, VARIANT_BOOL* isSuccessful) = 0;
  virtual HRESULT save(VARIANT destination) = 0;
  virtual HRESULT get_validateOnParse(VARIANT_BOOL* isValidating) = 0;
  virtual HRESULT put_validateOnParse(VARIANT_BOOL isValidating) = 0;
  virtual HRESULT get_resolveExternals(VARIANT_BOOL* isResolving) = 0;
  virtual HRESULT put_resolveExternals(VARIANT_BOOL isResolving) = 0;
  virtual HRESULT get_preserveWhiteSpace(VARIANT_BOOL* isPreserving) = 0;
  virtual HRESULT put_preserveWhiteSpace(VARIANT_BOOL isPreserving) = 0;
  virtual HRESULT put_onreadystatechange(VARIANT readystatechangeSink) = 0;
  virtual HRESULT put_ondataavailable(VARIANT ondataavailableSink) = 0;
  virtual HRESULT put_ontransformnode(VARIANT ontransformnodeSink) = 0;
};
