// SAFEARRAY: descriptors with a hidden header holding the element type, zero-filled data,
// lock counting, bounds and element access. Bounds are stored in reverse order, so
// rgsabound[0] is the last dimension (the one SafeArrayRedim changes) and rgIndices[0] pairs
// with rgsabound[cDims - 1].
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "variant_internal.h"

using namespace qovcom_detail;

namespace {

// The descriptor is preceded by 16 hidden bytes; the element type sits in the 4 bytes just
// before it, where FADF_HAVEVARTYPE says to look.
constexpr size_t kHiddenBytes = 16;
constexpr USHORT kNotOwnedMemory = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED;

// Bytes of one element: the scalars, then the pointer and structure types; 0 for any other.
ULONG ElementSize(VARTYPE vt) {
  if (const size_t scalar = ScalarSize(vt)) return static_cast<ULONG>(scalar);
  switch (vt) {
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
    case VT_INT_PTR:
    case VT_UINT_PTR:
      return sizeof(void*);
    case VT_DECIMAL:
      return sizeof(DECIMAL);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN: return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT: return FADF_HAVEVARTYPE | FADF_VARIANT;
    default: return FADF_HAVEVARTYPE;
  }
}

DWORD* HiddenVartype(SAFEARRAY* psa) { return reinterpret_cast<DWORD*>(psa) - 1; }

std::atomic_ref<ULONG> LockCount(SAFEARRAY* psa) { return std::atomic_ref<ULONG>(psa->cLocks); }

// Cells of all dimensions, or false when the product or its byte size overflows 32 bits.
bool CountCells(const SAFEARRAY* psa, uint64_t* cells, size_t* bytes) {
  uint64_t product = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    if (__builtin_mul_overflow(product, uint64_t{psa->rgsabound[d].cElements}, &product)) {
      return false;
    }
  }
  // The data of one array is limited to what a 32-bit count of bytes can describe.
  uint64_t byteCount = 0;
  if (__builtin_mul_overflow(product, uint64_t{psa->cbElements}, &byteCount) ||
      byteCount > std::numeric_limits<ULONG>::max()) {
    return false;
  }
  *cells = product;
  *bytes = static_cast<size_t>(byteCount);
  return true;
}

// The upper bound of a dimension (lLbound - 1 when empty) must stay representable as a LONG.
bool BoundFits(const SAFEARRAYBOUND& bound) {
  const int64_t upper = int64_t{bound.lLbound} + int64_t{bound.cElements} - 1;
  return upper <= std::numeric_limits<LONG>::max() && upper >= std::numeric_limits<LONG>::min();
}

SAFEARRAY* AllocateDescriptor(USHORT cDims) {
  const size_t size = kHiddenBytes + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<unsigned char*>(std::calloc(1, size));
  return block ? reinterpret_cast<SAFEARRAY*>(block + kHiddenBytes) : nullptr;
}

void FreeDescriptor(SAFEARRAY* psa) { std::free(reinterpret_cast<unsigned char*>(psa) - kHiddenBytes); }

// Frees the strings, variants and interface references held in count cells from first on.
void ReleaseElements(const SAFEARRAY* psa, unsigned char* first, uint64_t count) {
  if (psa->fFeatures & FADF_BSTR) {
    auto* items = reinterpret_cast<BSTR*>(first);
    for (uint64_t i = 0; i < count; ++i) SysFreeString(items[i]);
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    auto* items = reinterpret_cast<IUnknown**>(first);
    for (uint64_t i = 0; i < count; ++i) {
      if (items[i]) items[i]->Release();
    }
  } else if (psa->fFeatures & FADF_VARIANT) {
    auto* items = reinterpret_cast<VARIANT*>(first);
    for (uint64_t i = 0; i < count; ++i) VariantClear(&items[i]);
  }
}

// Deep-copies count cells; on failure the copied part is released and false returned.
bool CopyElements(const SAFEARRAY* psa, const unsigned char* from, unsigned char* to,
                  uint64_t count) {
  if (psa->fFeatures & FADF_BSTR) {
    auto* source = reinterpret_cast<BSTR const*>(from);
    auto* target = reinterpret_cast<BSTR*>(to);
    for (uint64_t i = 0; i < count; ++i) {
      if (!DuplicateBstr(source[i], &target[i])) {
        ReleaseElements(psa, to, i);
        return false;
      }
    }
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    std::memcpy(to, from, count * sizeof(IUnknown*));
    auto* items = reinterpret_cast<IUnknown**>(to);
    for (uint64_t i = 0; i < count; ++i) {
      if (items[i]) items[i]->AddRef();
    }
  } else if (psa->fFeatures & FADF_VARIANT) {
    auto* source = reinterpret_cast<const VARIANT*>(from);
    auto* target = reinterpret_cast<VARIANT*>(to);
    for (uint64_t i = 0; i < count; ++i) {
      VariantInit(&target[i]);
      if (FAILED(VariantCopy(&target[i], &source[i]))) {
        ReleaseElements(psa, to, i);
        return false;
      }
    }
  } else {
    std::memcpy(to, from, count * psa->cbElements);
  }
  return true;
}

// Byte offset of the cell at rgIndices, or DISP_E_BADINDEX.
HRESULT CellOffset(const SAFEARRAY* psa, const LONG* rgIndices, size_t* offset) {
  uint64_t cell = 0;
  uint64_t stride = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    const SAFEARRAYBOUND& bound = psa->rgsabound[psa->cDims - 1 - d];
    const int64_t index = int64_t{rgIndices[d]} - bound.lLbound;
    if (index < 0 || index >= int64_t{bound.cElements}) return DISP_E_BADINDEX;
    cell += static_cast<uint64_t>(index) * stride;
    stride *= bound.cElements;  // bounded by the cell count checked at creation
  }
  *offset = static_cast<size_t>(cell * psa->cbElements);
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
  const ULONG elementSize = ElementSize(vt);
  if (!rgsabound || cDims == 0 || cDims > std::numeric_limits<USHORT>::max() || elementSize == 0) {
    return nullptr;
  }
  for (UINT d = 0; d < cDims; ++d) {
    if (!BoundFits(rgsabound[d])) return nullptr;
  }
  SAFEARRAY* psa = AllocateDescriptor(static_cast<USHORT>(cDims));
  if (!psa) return nullptr;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = FeaturesOf(vt);
  psa->cbElements = elementSize;
  *HiddenVartype(psa) = vt;
  for (UINT d = 0; d < cDims; ++d) psa->rgsabound[cDims - 1 - d] = rgsabound[d];
  uint64_t cells = 0;
  size_t bytes = 0;
  if (!CountCells(psa, &cells, &bytes) || !(psa->pvData = std::calloc(1, bytes ? bytes : 1))) {
    FreeDescriptor(psa);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  const SAFEARRAYBOUND bound = {cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (LockCount(psa).load() != 0) return DISP_E_ARRAYISLOCKED;
  uint64_t cells = 0;
  size_t bytes = 0;
  if (psa->pvData && CountCells(psa, &cells, &bytes)) {
    ReleaseElements(psa, static_cast<unsigned char*>(psa->pvData), cells);
  }
  if (psa->fFeatures & kNotOwnedMemory) return S_OK;
  std::free(psa->pvData);
  FreeDescriptor(psa);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  auto locks = LockCount(psa);
  ULONG current = locks.load();
  do {
    if (current == std::numeric_limits<ULONG>::max()) return E_UNEXPECTED;
  } while (!locks.compare_exchange_weak(current, current + 1));
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  auto locks = LockCount(psa);
  ULONG current = locks.load();
  do {
    if (current == 0) return E_UNEXPECTED;
  } while (!locks.compare_exchange_weak(current, current - 1));
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  const HRESULT hr = SafeArrayLock(psa);
  *ppvData = SUCCEEDED(hr) ? psa->pvData : nullptr;
  return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& bound = psa->rgsabound[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(int64_t{bound.lLbound} + int64_t{bound.cElements} - 1);
  return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* psaboundNew) {
  if (!psa || !psaboundNew || psa->cDims == 0) return E_INVALIDARG;
  if (LockCount(psa).load() != 0) return DISP_E_ARRAYISLOCKED;
  if ((psa->fFeatures & (kNotOwnedMemory | FADF_FIXEDSIZE)) || !BoundFits(*psaboundNew)) {
    return E_INVALIDARG;
  }
  uint64_t oldCells = 0, newCells = 0;
  size_t oldBytes = 0, newBytes = 0;
  if (!CountCells(psa, &oldCells, &oldBytes)) return E_INVALIDARG;
  const SAFEARRAYBOUND oldBound = psa->rgsabound[0];
  psa->rgsabound[0] = *psaboundNew;
  const bool fits = CountCells(psa, &newCells, &newBytes);
  psa->rgsabound[0] = oldBound;
  if (!fits) return E_INVALIDARG;

  auto* data = static_cast<unsigned char*>(psa->pvData);
  if (newBytes > oldBytes) {
    auto* grown = static_cast<unsigned char*>(std::realloc(data, newBytes));
    if (!grown) return E_OUTOFMEMORY;
    std::memset(grown + oldBytes, 0, newBytes - oldBytes);
    data = grown;
  } else if (newBytes < oldBytes) {
    // The last dimension varies slowest: the dropped cells are the tail of the data.
    ReleaseElements(psa, data + newBytes, oldCells - newCells);
    if (auto* shrunk = static_cast<unsigned char*>(std::realloc(data, newBytes ? newBytes : 1))) {
      data = shrunk;
    }
  }
  psa->pvData = data;
  psa->rgsabound[0] = *psaboundNew;
  return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData) {
  if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
  if (!psa->pvData || psa->cDims == 0) return E_INVALIDARG;
  size_t offset = 0;
  const HRESULT hr = CellOffset(psa, rgIndices, &offset);
  if (FAILED(hr)) return hr;
  *ppvData = static_cast<unsigned char*>(psa->pvData) + offset;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
  if (!pv) return E_INVALIDARG;
  void* cell = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
  if (FAILED(hr)) return hr;
  SafeArrayLock(psa);
  if (psa->fFeatures & FADF_BSTR) {
    if (!DuplicateBstr(*static_cast<BSTR*>(cell), static_cast<BSTR*>(pv))) hr = E_OUTOFMEMORY;
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    IUnknown* item = *static_cast<IUnknown**>(cell);
    if (item) item->AddRef();
    *static_cast<IUnknown**>(pv) = item;
  } else if (psa->fFeatures & FADF_VARIANT) {
    auto* out = static_cast<VARIANT*>(pv);
    VariantInit(out);
    hr = VariantCopy(out, static_cast<VARIANT*>(cell));
  } else {
    std::memcpy(pv, cell, psa->cbElements);
  }
  SafeArrayUnlock(psa);
  return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
  void* cell = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
  if (FAILED(hr)) return hr;
  const bool pointerItem = (psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH)) != 0;
  if (!pv && !pointerItem) return E_INVALIDARG;
  SafeArrayLock(psa);
  if (psa->fFeatures & FADF_BSTR) {
    BSTR copy = nullptr;
    if (DuplicateBstr(static_cast<BSTR>(pv), &copy)) {
      SysFreeString(*static_cast<BSTR*>(cell));
      *static_cast<BSTR*>(cell) = copy;
    } else {
      hr = E_OUTOFMEMORY;
    }
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    auto* item = static_cast<IUnknown*>(pv);
    if (item) item->AddRef();
    IUnknown* old = *static_cast<IUnknown**>(cell);
    *static_cast<IUnknown**>(cell) = item;
    if (old) old->Release();
  } else if (psa->fFeatures & FADF_VARIANT) {
    hr = VariantCopy(static_cast<VARIANT*>(cell), static_cast<const VARIANT*>(pv));
  } else {
    std::memmove(cell, pv, psa->cbElements);
  }
  SafeArrayUnlock(psa);
  return hr;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  if (psa->cDims == 0) return E_INVALIDARG;
  uint64_t cells = 0;
  size_t bytes = 0;
  if (!CountCells(psa, &cells, &bytes)) return E_INVALIDARG;
  SAFEARRAY* copy = AllocateDescriptor(psa->cDims);
  if (!copy) return E_OUTOFMEMORY;
  copy->cDims = psa->cDims;
  copy->fFeatures = psa->fFeatures & ~(kNotOwnedMemory | FADF_FIXEDSIZE);
  copy->cbElements = psa->cbElements;
  std::memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
  if (psa->fFeatures & FADF_HAVEVARTYPE) *HiddenVartype(copy) = *HiddenVartype(psa);
  copy->pvData = std::calloc(1, bytes ? bytes : 1);
  if (!copy->pvData) {
    FreeDescriptor(copy);
    return E_OUTOFMEMORY;
  }
  if (psa->pvData &&
      !CopyElements(psa, static_cast<const unsigned char*>(psa->pvData),
                    static_cast<unsigned char*>(copy->pvData), cells)) {
    std::free(copy->pvData);
    FreeDescriptor(copy);
    return E_OUTOFMEMORY;
  }
  *ppsaOut = copy;
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  if (psa->fFeatures & FADF_HAVEVARTYPE) {
    *pvt = static_cast<VARTYPE>(*HiddenVartype(psa));
  } else if (psa->fFeatures & FADF_BSTR) {
    *pvt = VT_BSTR;
  } else if (psa->fFeatures & FADF_UNKNOWN) {
    *pvt = VT_UNKNOWN;
  } else if (psa->fFeatures & FADF_DISPATCH) {
    *pvt = VT_DISPATCH;
  } else if (psa->fFeatures & FADF_VARIANT) {
    *pvt = VT_VARIANT;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}
