// The class objects of the module's classes, created on first request and kept until unload.
#include <new>

#include "class_factory.h"
#include "qovcom_server/com_server.h"

namespace qovcom {

namespace {

// One slot per class of the definition, in its order; allocated at the first request and
// guarded by ServerLock(). Each cached factory holds the module's reference. Plain pointers,
// so that nothing here has a destructor that could run at unload before or after
// ReleaseServerClassObjects.
ClassFactory** g_cached = nullptr;
std::size_t g_slots = 0;

}  // namespace

HRESULT GetServerClassObject(const ServerDefinition& definition, REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (std::size_t index = 0; index < definition.classCount; ++index) {
    const ServerClass& entry = definition.classes[index];
    if (*entry.clsid != clsid) continue;
    ClassFactory* factory = nullptr;
    {
      std::lock_guard<std::mutex> hold(ServerLock());
      if (!g_cached) {
        g_cached = new (std::nothrow) ClassFactory*[definition.classCount]();
        if (!g_cached) return E_OUTOFMEMORY;
        g_slots = definition.classCount;
      }
      if (!g_cached[index]) g_cached[index] = new (std::nothrow) ClassFactory(ServerCounts(), entry.create);
      factory = g_cached[index];
    }
    if (!factory) return E_OUTOFMEMORY;
    return factory->QueryInterface(iid, out);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

void ReleaseServerClassObjects() {
  std::lock_guard<std::mutex> hold(ServerLock());
  for (std::size_t index = 0; index < g_slots; ++index)
    if (g_cached[index]) g_cached[index]->Release();
  delete[] g_cached;
  g_cached = nullptr;
  g_slots = 0;
}

}  // namespace qovcom
