// Small steps of a walk through a document of the XML document object, shared by the readers
// of profile list files: attributes as text and as numbers, child elements by path, element
// lists by name. Each step answers "absent" (an empty pointer, no text) instead of failing, so
// that every reader decides what a missing piece means for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qovcom/com_ptr.h"
#include "qovcom/oleauto.h"
#include "xml_dom.h"

namespace qovwmv {

// The number at the start of an attribute's text as the list's readers take it: leading
// white space skipped, an optional sign, then digits up to the first other character; 0 when
// no digit follows. Values beyond 64 bits saturate.
int64_t LeadingInteger(std::u16string_view text);

// The value clamped into 32 bits.
int32_t SaturatedInt32(int64_t value);

// The attribute's text; absent when the element has none so named.
std::optional<std::u16string> AttributeText(IXMLDOMElement* element, const char16_t* name);

// The first element a path selects below `parent` (a child's name, for instance); empty when
// there is none, it is not an element, or `parent` is null.
ComPtr<IXMLDOMElement> ChildElement(IXMLDOMNode* parent, const char16_t* path);

// Every element below `element` so named, at any depth, in document order; empty when the
// list cannot be made.
ComPtr<IXMLDOMNodeList> ElementsNamed(IXMLDOMElement* element, const char16_t* name);
// The same for every element of a document.
ComPtr<IXMLDOMNodeList> ElementsNamed(IXMLDOMDocument* document, const char16_t* name);

// The element at the list's cursor, moving the cursor on; empty at the end or for a node of
// another kind.
ComPtr<IXMLDOMElement> NextElement(IXMLDOMNodeList* list);

// The length of the list; 0 for a null list or one that cannot tell.
LONG LengthOf(IXMLDOMNodeList* list);

// Loads the file `path` into `document`; the load's result, with S_FALSE for a file that is
// missing, unreadable or refused.
HRESULT LoadDocumentFile(IXMLDOMDocument* document, BSTR path);

}  // namespace qovwmv
