// One connection point of an object that sends events: sinks advise and unadvise on it and
// can be enumerated. It lives inside its container object and shares that object's identity
// for reference counting: AddRef and Release go to the container.
#pragma once

#include <vector>

#include "qovcom/dispatch.h"

namespace qovwmv {

class ConnectionPoint final : public IConnectionPoint {
 public:
  // container is the object this point belongs to (not held: the point is part of it); iid is
  // the outgoing interface the sinks must answer.
  ConnectionPoint(IConnectionPointContainer* container, REFIID iid);
  // Releases every sink still connected.
  ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  // Answers IUnknown and IConnectionPoint with itself; E_POINTER for a null out.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // The outgoing interface; E_POINTER for a null out.
  HRESULT GetConnectionInterface(IID* iid) override;
  // The container with a new reference; E_POINTER for a null out.
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  // Connects sink through its outgoing interface and gives a non-zero cookie. E_POINTER for a
  // null sink or cookie; CONNECT_E_CANNOTCONNECT when the sink lacks the interface.
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  // Disconnects the sink of cookie; CONNECT_E_NOCONNECTION for a cookie not connected.
  HRESULT Unadvise(DWORD cookie) override;
  // An enumerator over the connections of this moment; E_POINTER for a null out.
  HRESULT EnumConnections(IEnumConnections** out) override;

 private:
  DWORD NextCookie();

  IConnectionPointContainer* container_;
  IID iid_;
  std::vector<CONNECTDATA> connections_;  // each sink holds one reference
  DWORD last_cookie_ = 0;
};

}  // namespace qovwmv
