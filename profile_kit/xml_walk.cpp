// The walk steps over the XML document object's interfaces.
#include "xml_walk.h"

#include <limits>
#include <new>

#include "qovcom/bstr_owner.h"
#include "qovcom/variant_owner.h"

namespace qovwmv {

namespace {

// Accepts the space and the control characters from tab to carriage return; other Unicode spaces,
// such as the no-break space, end the number.
bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// A BSTR of a constant name; std::bad_alloc when it cannot be made, which each reader answers.
qovcom::BstrOwner NameString(const char16_t* text) {
  qovcom::BstrOwner name = qovcom::BstrOwner::FromText(text);
  if (!name) throw std::bad_alloc();
  return name;
}

}  // namespace

// " -12kb" gives -12. "+ 5" gives 0, because the digits must follow the sign directly.
int64_t LeadingInteger(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  // Takes one sign at most, so "--5" stops at the second sign and gives 0.
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max();
  int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    const int digit = text[at] - u'0';
    // The test comes before the multiplication, because signed overflow would be undefined. Once
    // at the limit, the value stays there for all further digits.
    magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
  }
  // The magnitude never exceeds the largest int64_t, so negating it cannot overflow. The lowest
  // possible result is therefore one above the smallest int64_t.
  return negative ? -magnitude : magnitude;
}

int32_t SaturatedInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

std::optional<std::u16string> AttributeText(IXMLDOMElement* element, const char16_t* name) {
  const qovcom::BstrOwner attributeName = NameString(name);
  qovcom::VariantOwner value;
  std::optional<std::u16string> text;
  // A missing attribute is reported as S_FALSE, which SUCCEEDED would accept, hence the comparison
  // with S_OK. An attribute with a non-null but empty string counts as present with empty text.
  // `element` must not be null.
  if (element->getAttribute(attributeName.Get(), value.Out()) == S_OK && value.Get().vt == VT_BSTR &&
      value.Get().bstrVal)
    text.emplace(value.Get().bstrVal, SysStringLen(value.Get().bstrVal));
  return text;
}

ComPtr<IXMLDOMElement> ChildElement(IXMLDOMNode* parent, const char16_t* path) {
  ComPtr<IXMLDOMElement> element;
  if (!parent) return element;
  const qovcom::BstrOwner query = NameString(path);
  ComPtr<IXMLDOMNode> node;
  // No match also comes back as S_FALSE. If the path selects an attribute or text node, the
  // conversion to IXMLDOMElement fails and the result stays empty.
  if (parent->selectSingleNode(query.Get(), node.ReleaseAndGetAddressOf()) == S_OK && node)
    node.As(IID_IXMLDOMElement, &element);
  return element;
}

namespace {

// An element and a document both answer getElementsByTagName.
template <class Node>
ComPtr<IXMLDOMNodeList> ListOfElementsNamed(Node* node, const char16_t* name) {
  const qovcom::BstrOwner tagName = NameString(name);
  ComPtr<IXMLDOMNodeList> list;
  // Drops anything left in the pointer, so that empty is the only answer to a failed call.
  if (node->getElementsByTagName(tagName.Get(), list.ReleaseAndGetAddressOf()) != S_OK) list.Reset();
  return list;
}

}  // namespace

ComPtr<IXMLDOMNodeList> ElementsNamed(IXMLDOMElement* element, const char16_t* name) {
  return ListOfElementsNamed(element, name);
}

ComPtr<IXMLDOMNodeList> ElementsNamed(IXMLDOMDocument* document, const char16_t* name) {
  return ListOfElementsNamed(document, name);
}

ComPtr<IXMLDOMElement> NextElement(IXMLDOMNodeList* list) {
  ComPtr<IXMLDOMElement> element;
  ComPtr<IXMLDOMNode> node;
  // The cursor advances even when the node is not an element. In a mixed list an empty result
  // therefore does not prove that the end was reached; the lists from ElementsNamed hold elements
  // only. `list` must not be null.
  if (list->nextNode(node.ReleaseAndGetAddressOf()) == S_OK && node) node.As(IID_IXMLDOMElement, &element);
  return element;
}

LONG LengthOf(IXMLDOMNodeList* list) {
  LONG length = 0;
  return list && list->get_length(&length) == S_OK && length > 0 ? length : 0;
}

HRESULT LoadDocumentFile(IXMLDOMDocument* document, BSTR path) {
  // A plain VARIANT rather than a VariantOwner, whose cleanup would free the caller's string.
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_BSTR;
  source.bstrVal = path;  // borrowed, not cleared
  VARIANT_BOOL loaded = VARIANT_FALSE;
  const HRESULT hr = document->load(source, &loaded);
  // A call that succeeds without loading anything becomes S_FALSE, while error codes pass through
  // unchanged. Callers must compare with S_OK, since SUCCEEDED also accepts S_FALSE.
  return hr == S_OK && loaded != VARIANT_TRUE ? S_FALSE : hr;
}

}  // namespace qovwmv
