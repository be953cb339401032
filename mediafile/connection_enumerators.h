// Enumerators over a snapshot of connection points or of connections, as handed out by a
// connection point container and a connection point. Each item holds a reference for as long
// as the enumerator (or a clone) holds it; every item handed out carries a new reference that
// the receiver releases.
#pragma once

#include <vector>

#include "qovcom/dispatch.h"

namespace qovwmv {

// New enumerator over points (each AddRef'd by the enumerator), counted as a module object.
// E_POINTER for a null out, E_OUTOFMEMORY.
HRESULT CreateConnectionPointEnumerator(const std::vector<IConnectionPoint*>& points,
                                        IEnumConnectionPoints** out);

// New enumerator over connections (each sink AddRef'd by the enumerator), counted as a module
// object. E_POINTER for a null out, E_OUTOFMEMORY.
HRESULT CreateConnectionEnumerator(const std::vector<CONNECTDATA>& connections,
                                   IEnumConnections** out);

}  // namespace qovwmv
