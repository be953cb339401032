/*
 * Connects event sinks to one outgoing interface and identifies each connection by a cookie.
 * Advise asks the sink for that interface and stores the pointer it gets under a fresh cookie;
 * Unadvise and the destructor give that one reference back. Reference counts on the point itself
 * go to the container, so a client that holds the point keeps the whole container alive.
 */
#include "connection_point.h"

#include "connection_enumerators.h"
#include "qovcom/out_pointer.h"

namespace qovwmv {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* container, REFIID iid)
    : container_(container), iid_(iid) {}

ConnectionPoint::~ConnectionPoint() {
  for (CONNECTDATA& connection : connections_) connection.pUnk->Release();
}

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** out) {
  if (const HRESULT hr = qovcom::ClearOut(out); FAILED(hr)) return hr;
  if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef() { return container_->AddRef(); }

ULONG ConnectionPoint::Release() { return container_->Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (const HRESULT hr = qovcom::ClearOut(iid); FAILED(hr)) return hr;
  *iid = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (const HRESULT hr = qovcom::ClearOut(container); FAILED(hr)) return hr;
  container_->AddRef();
  *container = container_;
  return S_OK;
}

DWORD ConnectionPoint::NextCookie() {
  // Cookies are never 0 and never one that is still connected, also after wrapping around.
  for (;;) {
    // After 0xFFFFFFFF the increment wraps to 0, which is skipped because Advise uses 0 to mean
    // that no connection was made.
    if (++last_cookie_ == 0) continue;
    bool in_use = false;
    for (const CONNECTDATA& connection : connections_) in_use |= connection.dwCookie == last_cookie_;
    if (!in_use) return last_cookie_;
  }
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie) *cookie = 0;
  if (!sink || !cookie) return E_POINTER;
  IUnknown* outgoing = nullptr;
  // The reference that QueryInterface returns is the one the list keeps, so no further AddRef
  // follows.
  if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&outgoing))) || !outgoing)
    return CONNECT_E_CANNOTCONNECT;
  const DWORD given = NextCookie();
  try {
    connections_.push_back({outgoing, given});
  } catch (...) {
    // push_back threw, so no list entry owns the reference and it has to be given back here.
    outgoing->Release();
    return E_OUTOFMEMORY;
  }
  *cookie = given;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->dwCookie != cookie) continue;
    // Copied out first, because erase invalidates the iterator.
    IUnknown* sink = it->pUnk;
    connections_.erase(it);
    // Released last: the sink may call back into this object while it goes.
    sink->Release();
    return S_OK;
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** out) {
  if (const HRESULT hr = qovcom::ClearOut(out); FAILED(hr)) return hr;
  return CreateConnectionEnumerator(connections_, out);
}

}  // namespace qovwmv
