// libFuzzer target: arbitrary bytes as the text of the XML document object's loadXML (taken as
// UTF-8, malformed sequences replaced), then the walk its callers make of a loaded document:
// every element by name, its attributes, a path from it and its text form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cdom_document.h"
#include "qovcom/bstr_owner.h"
#include "qovcom/com_ptr.h"
#include "qovcom_server/com_server.h"
#include "qovcom/utf_text.h"
#include "qovcom/variant_owner.h"

namespace {

qovcom::BstrOwner NewBstr(std::u16string_view text) {
  return qovcom::BstrOwner(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

void Walk(IXMLDOMDocument* document) {
  const qovcom::BstrOwner any = NewBstr(u"*");
  const qovcom::BstrOwner attribute = NewBstr(u"name");
  const qovcom::BstrOwner path = NewBstr(u"wmmediatype/waveformatex");
  ComPtr<IXMLDOMNodeList> elements;
  if (document->getElementsByTagName(any.Get(), elements.ReleaseAndGetAddressOf()) == S_OK) {
    ComPtr<IXMLDOMNode> node;
    while (elements->nextNode(node.ReleaseAndGetAddressOf()) == S_OK) {
      ComPtr<IXMLDOMElement> element;
      if (node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.ReleaseAndGetAddressOf())) != S_OK)
        continue;
      qovcom::VariantOwner value;
      element->getAttribute(attribute.Get(), value.Out());
      ComPtr<IXMLDOMNode> selected;
      element->selectSingleNode(path.Get(), selected.ReleaseAndGetAddressOf());
      qovcom::BstrOwner xml;
      element->get_xml(xml.Out());
    }
  }
  qovcom::BstrOwner xml;
  document->get_xml(xml.Out());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ComPtr<IXMLDOMDocument> document;
  if (qovcom::CreateServerObject<qovxml::CDomDocument>(nullptr, IID_IXMLDOMDocument,
                                                       reinterpret_cast<void**>(document.ReleaseAndGetAddressOf())) != S_OK)
    return 0;
  const std::u16string text =
      qovcom::Utf8ToUtf16Lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  const qovcom::BstrOwner source = NewBstr(text);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(source.Get(), &loaded);
  if (loaded == VARIANT_TRUE) Walk(document.Get());
  return 0;
}
