// Checked access to clients' byte arrays and new byte arrays for them.
#include "qovcom_server/byte_vector.h"

#include <cstring>
#include <limits>

namespace qovcom {

ByteVectorView::~ByteVectorView() {
  if (array_) SafeArrayUnaccessData(array_);
}

HRESULT ByteVectorView::Open(SAFEARRAY* array) {
  if (array_ || !array || SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != 1)
    return E_INVALIDARG;
  const size_t count = array->rgsabound[0].cElements;
  void* data = nullptr;
  const HRESULT hr = SafeArrayAccessData(array, &data);
  if (FAILED(hr)) return hr;
  if (!data && count > 0) {
    SafeArrayUnaccessData(array);
    return E_INVALIDARG;
  }
  array_ = array;
  data_ = static_cast<const uint8_t*>(data);
  size_ = count;
  return S_OK;
}

SAFEARRAY* NewByteVector(const uint8_t* data, size_t size) {
  if (size > std::numeric_limits<ULONG>::max()) return nullptr;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(size));
  if (!array) return nullptr;
  if (size > 0) std::memcpy(array->pvData, data, size);
  return array;
}

}  // namespace qovcom
