// Helpers of the XML document object tests: owned BSTRs and VARIANTs, documents loaded from
// text or files, and short ways to walk a tree and read its attributes and text forms.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "qovcom/com_ptr.h"
#include "qovcom/oleauto.h"
#include "qovcom/utf_text.h"
#include "xml_dom.h"

namespace xml_test {

// A BSTR owned for the length of a test step.
class OwnedBstr {
 public:
  explicit OwnedBstr(std::u16string_view text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  OwnedBstr() = default;
  OwnedBstr(const OwnedBstr&) = delete;
  OwnedBstr& operator=(const OwnedBstr&) = delete;
  ~OwnedBstr() { SysFreeString(text_); }
  BSTR get() const { return text_; }
  BSTR* out() {
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }
  std::u16string text() const { return text_ ? std::u16string(text_, SysStringLen(text_)) : u""; }

 private:
  BSTR text_ = nullptr;
};

inline std::u16string U16(std::string_view utf8) { return qovcom::Utf8ToUtf16Lossy(utf8); }

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// loadXML of UTF-8 text; the result code and the success flag.
struct LoadOutcome {
  HRESULT hr;
  VARIANT_BOOL success;
};

inline LoadOutcome LoadText(IXMLDOMDocument* document, std::u16string_view text) {
  OwnedBstr source(text);
  LoadOutcome outcome{E_FAIL, 7};
  outcome.hr = document->loadXML(source.get(), &outcome.success);
  return outcome;
}

inline LoadOutcome LoadPath(IXMLDOMDocument* document, const std::string& path) {
  OwnedBstr source(U16(path));
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_BSTR;
  argument.bstrVal = source.get();
  LoadOutcome outcome{E_FAIL, 7};
  outcome.hr = document->load(argument, &outcome.success);
  return outcome;
}

template <class T>
ComPtr<T> As(IUnknown* object, REFIID iid) {
  ComPtr<T> result;
  if (object) object->QueryInterface(iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()));
  return result;
}

// The first node a path selects from node, as an element (empty when none or not an element).
inline ComPtr<IXMLDOMElement> Select(IXMLDOMNode* node, std::u16string_view path) {
  ComPtr<IXMLDOMNode> found;
  OwnedBstr query(path);
  if (node->selectSingleNode(query.get(), found.ReleaseAndGetAddressOf()) != S_OK) return {};
  return As<IXMLDOMElement>(found.Get(), IID_IXMLDOMElement);
}

// The attribute's value, or "<null>" when the element has none so named.
inline std::u16string Attribute(IXMLDOMElement* element, std::u16string_view name) {
  OwnedBstr attributeName(name);
  VARIANT value;
  VariantInit(&value);
  const HRESULT hr = element->getAttribute(attributeName.get(), &value);
  std::u16string text = u"<null>";
  if (hr == S_OK && value.vt == VT_BSTR) text.assign(value.bstrVal, SysStringLen(value.bstrVal));
  VariantClear(&value);
  return text;
}

inline std::u16string Xml(IXMLDOMNode* node) {
  OwnedBstr text;
  EXPECT_EQ(node->get_xml(text.out()), S_OK);
  return text.text();
}

inline std::u16string Name(IXMLDOMNode* node) {
  OwnedBstr text;
  EXPECT_EQ(node->get_nodeName(text.out()), S_OK);
  return text.text();
}

inline LONG Length(IXMLDOMNodeList* list) {
  LONG length = -1;
  EXPECT_EQ(list->get_length(&length), S_OK);
  return length;
}

template <class Container>
ComPtr<IXMLDOMNodeList> ElementsNamed(Container* container, std::u16string_view name) {
  ComPtr<IXMLDOMNodeList> list;
  OwnedBstr tagName(name);
  EXPECT_EQ(container->getElementsByTagName(tagName.get(), list.ReleaseAndGetAddressOf()), S_OK);
  return list;
}

inline ComPtr<IXMLDOMElement> Item(IXMLDOMNodeList* list, LONG index) {
  ComPtr<IXMLDOMNode> node;
  if (list->get_item(index, node.ReleaseAndGetAddressOf()) != S_OK) return {};
  return As<IXMLDOMElement>(node.Get(), IID_IXMLDOMElement);
}

}  // namespace xml_test
