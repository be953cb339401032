// Loading the document from a file or from text, and its root element.
#include "cdom_document.h"

#include <new>

#include "qovcom/utf_text.h"

namespace qovxml {

// Replaces the tree and the node together, in that order, because node_ must refer to the document
// inside the new tree_. A refused parse still discards the former content. Running out of memory
// during the parse is a failure code, while any other refusal is S_FALSE, which passes SUCCEEDED,
// so callers should look at isSuccessful.
HRESULT CDomDocument::TakeParse(XmlParseResult parsed, VARIANT_BOOL* isSuccessful) {
  const bool loaded = parsed.status == XmlParseStatus::kOk;
  tree_ = loaded ? std::move(parsed.tree) : EmptyXmlTree();
  node_ = pugi::xpath_node(tree_->document);
  *isSuccessful = loaded ? VARIANT_TRUE : VARIANT_FALSE;
  if (parsed.status == XmlParseStatus::kNoMemory) return E_OUTOFMEMORY;
  return loaded ? S_OK : S_FALSE;
}

HRESULT CDomDocument::load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) {
  if (!isSuccessful) return E_POINTER;
  *isSuccessful = VARIANT_FALSE;
  // A path, given as a string or (as scripts pass one) by reference to a string.
  const BSTR* given = xmlSource.vt == VT_BSTR ? &xmlSource.bstrVal
                      : xmlSource.vt == (VT_BSTR | VT_BYREF) ? xmlSource.pbstrVal
                                                             : nullptr;
  // Also reached when a by-reference string carries a null pointer. The current tree stays as it
  // was on this path.
  if (!given) return E_INVALIDARG;
  try {
    XmlParseResult parsed;
    // Preset so that an empty path, or one that is not exact text, reaches TakeParse as a refused
    // parse: S_FALSE and an empty tree.
    parsed.status = XmlParseStatus::kUnreadable;
    const BSTR source = *given;
    const std::u16string_view path(source ? source : u"", source ? SysStringLen(source) : 0);
    // A path is taken only as exact text: no NUL inside, no unpaired surrogate.
    const std::optional<std::string> utf8 =
        path.find(u'\0') == std::u16string_view::npos ? qovcom::Utf16ToUtf8(std::u16string(path).c_str()) : std::nullopt;
    if (utf8 && !utf8->empty()) parsed = ParseXmlFile(*utf8);
    return TakeParse(std::move(parsed), isSuccessful);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// Unlike the path in load, the text is converted leniently: unpaired surrogates are replaced, and
// a null string is parsed as empty text.
HRESULT CDomDocument::loadXML(BSTR bstrXML, VARIANT_BOOL* isSuccessful) {
  if (!isSuccessful) return E_POINTER;
  *isSuccessful = VARIANT_FALSE;
  try {
    const std::string text = BstrToUtf8(bstrXML);
    return TakeParse(ParseXmlText(text), isSuccessful);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CDomDocument::get_documentElement(IXMLDOMElement** element) {
  if (!element) return E_POINTER;
  *element = nullptr;
  const pugi::xml_node root = tree_->document.document_element();
  if (!root) return S_FALSE;
  IXMLDOMNode* node = nullptr;
  HRESULT hr = NewDomNode(tree_, pugi::xpath_node(root), &node);
  if (FAILED(hr)) return hr;
  // The query adds the caller's reference and the Release below drops the local one, so on success
  // the caller holds the new object, and on failure it is destroyed.
  hr = node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element));
  node->Release();
  return hr;
}

HRESULT CDomDocument::get_async(VARIANT_BOOL* isAsync) {
  if (!isAsync) return E_POINTER;
  *isAsync = async_;
  return S_OK;
}

HRESULT CDomDocument::put_async(VARIANT_BOOL isAsync) {
  // Any nonzero value is stored as VARIANT_TRUE. The flag is only kept for reading back: load and
  // loadXML parse before they return, whatever it says.
  async_ = isAsync ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace qovxml
