// Attribute reads of elements and the members of node lists.
#include "dom_objects.h"

#include <new>

namespace qovxml {

HRESULT CDomElement::getAttribute(BSTR name, VARIANT* value) {
  if (!value) return E_POINTER;
  // Sets VT_EMPTY without freeing earlier content, so the variant passed in must not own anything.
  VariantInit(value);
  std::string wanted;
  try {
    wanted = BstrToUtf8(name);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  for (pugi::xml_attribute attribute : node_.node().attributes()) {
    // The comparison is exact, including case.
    if (wanted != attribute.name()) continue;
    BSTR text = nullptr;
    const HRESULT hr = ReturnBstr(attribute.value(), &text);
    if (FAILED(hr)) return hr;
    // Set only once the string exists, so a failed allocation leaves VT_EMPTY. The caller then
    // owns the string.
    value->vt = VT_BSTR;
    value->bstrVal = text;
    return S_OK;
  }
  // A missing attribute gives VT_NULL and S_FALSE, while one present but empty gives an empty
  // string and S_OK.
  value->vt = VT_NULL;
  return S_FALSE;
}

void* CDomNodeList::InterfaceFor(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IXMLDOMNodeList) return static_cast<IXMLDOMNodeList*>(this);
  return nullptr;
}

HRESULT CDomNodeList::get_item(LONG index, IXMLDOMNode** listItem) {
  if (!listItem) return E_POINTER;
  *listItem = nullptr;
  // With three nodes, indexes 0 to 2 are valid; -1 and 3 give S_FALSE and null. The cursor of
  // nextNode is not moved.
  if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) return S_FALSE;
  return NewDomNode(tree_, nodes_[static_cast<std::size_t>(index)], listItem);
}

HRESULT CDomNodeList::get_length(LONG* listLength) {
  if (!listLength) return E_POINTER;
  // A tree holds far fewer nodes than LONG counts (its text is at most a few hundred MiB).
  *listLength = static_cast<LONG>(nodes_.size());
  return S_OK;
}

HRESULT CDomNodeList::nextNode(IXMLDOMNode** nextItem) {
  if (!nextItem) return E_POINTER;
  *nextItem = nullptr;
  if (cursor_ >= nodes_.size()) return S_FALSE;
  const HRESULT hr = NewDomNode(tree_, nodes_[cursor_], nextItem);
  // Advances only on success, so a call that failed can be repeated without skipping a node.
  if (SUCCEEDED(hr)) ++cursor_;
  return hr;
}

HRESULT CDomNodeList::reset() {
  cursor_ = 0;
  return S_OK;
}

}  // namespace qovxml
