// libFuzzer target: arbitrary bytes as the text of the XML document object's loadXML (taken as
// UTF-8, malformed sequences replaced), then the walk its callers make of a loaded document:
// every element by name, its attributes, a path from it and its text form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cdom_document.h"
#include "qovcom/com_ptr.h"
#include "qovcom/com_server.h"
#include "qovcom/utf_text.h"

namespace {

BSTR NewBstr(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

void Walk(IXMLDOMDocument* document) {
  BSTR any = NewBstr(u"*");
  BSTR attribute = NewBstr(u"name");
  BSTR path = NewBstr(u"wmmediatype/waveformatex");
  ComPtr<IXMLDOMNodeList> elements;
  if (document->getElementsByTagName(any, elements.ReleaseAndGetAddressOf()) == S_OK) {
    ComPtr<IXMLDOMNode> node;
    while (elements->nextNode(node.ReleaseAndGetAddressOf()) == S_OK) {
      ComPtr<IXMLDOMElement> element;
      if (node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.ReleaseAndGetAddressOf())) != S_OK)
        continue;
      VARIANT value;
      VariantInit(&value);
      element->getAttribute(attribute, &value);
      VariantClear(&value);
      ComPtr<IXMLDOMNode> selected;
      element->selectSingleNode(path, selected.ReleaseAndGetAddressOf());
      BSTR xml = nullptr;
      element->get_xml(&xml);
      SysFreeString(xml);
    }
  }
  BSTR xml = nullptr;
  document->get_xml(&xml);
  SysFreeString(xml);
  SysFreeString(path);
  SysFreeString(attribute);
  SysFreeString(any);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ComPtr<IXMLDOMDocument> document;
  if (qovcom::CreateServerObject<qovxml::CDomDocument>(nullptr, IID_IXMLDOMDocument,
                                                       reinterpret_cast<void**>(document.ReleaseAndGetAddressOf())) != S_OK)
    return 0;
  const std::u16string text =
      qovcom::Utf8ToUtf16Lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  BSTR source = NewBstr(text);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(source, &loaded);
  SysFreeString(source);
  if (loaded == VARIANT_TRUE) Walk(document.Get());
  return 0;
}
