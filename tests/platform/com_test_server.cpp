// A tiny in-process server: one class (a counter) with a cached class factory, an object and
// lock count for DllCanUnloadNow, and registration through the registrar. Setting
// QOVCOM_TEST_SERVER_REFUSE makes DllRegisterServer and DllUnregisterServer fail.
#include <atomic>
#include <cstdlib>
#include <new>

#include "com_test_server.h"
#include "qovcom/combase.h"
#include "qovcom/guid_text.h"
#include "qovcom_server/registrar.h"

namespace {

// Counts live Counter objects through their constructor and destructor. DllCanUnloadNow answers
// S_OK only when this and g_locks are both zero.
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

class Counter final : public ITestCounter {
 public:
  Counter() { ++g_objects; }
  ~Counter() { --g_objects; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITestCounter) {
      *ppv = static_cast<ITestCounter*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  LONG Increment() override { return ++count_; }

 private:
  // Starts at 0, so whoever creates a Counter must take a reference before calling anything that
  // may release it.
  ULONG references_ = 0;
  LONG count_ = 0;
};

// The class object lives as long as the module; its references do not keep the module.
class CounterFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      // No AddRef is needed here, because the factory is a static object and its count is not
      // tracked.
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed answers: AddRef and Release change nothing and cannot delete the static factory.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* counter = new (std::nothrow) Counter;
    if (!counter) return E_OUTOFMEMORY;
    // Holds the object during the query. On success the count goes 1, 2, then 1 after Release,
    // which is the caller's reference. If the interface is refused it goes 1, then 0, and Release
    // deletes the object.
    counter->AddRef();
    const HRESULT hr = counter->QueryInterface(riid, ppv);
    counter->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock) ++g_locks;
    else --g_locks;
    return S_OK;
  }
};

CounterFactory g_factory;

// One script serves both registering and unregistering. RunScript supplies the text for %CLSID%
// and %MODULE%.
constexpr char kScript[] = R"(
HKCR
{
  QovComTest.Counter.1 = s 'Test Counter'
  {
    CLSID = s '%CLSID%'
  }
  QovComTest.Counter = s 'Test Counter'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'QovComTest.Counter.1'
  }
  NoRemove CLSID
  {
    ForceRemove %CLSID% = s 'Test Counter'
    {
      ProgID = s 'QovComTest.Counter.1'
      VersionIndependentProgID = s 'QovComTest.Counter'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
}
)";

HRESULT RunScript(bool registering) {
  // Tested before the registrar runs, so a refusal leaves the registry untouched. Only the
  // variable's presence counts, and even an empty value refuses.
  if (std::getenv("QOVCOM_TEST_SERVER_REFUSE")) return E_ACCESSDENIED;
  const RegistrarReplacements replacements = {
      {"MODULE", ModulePathOfAddress(reinterpret_cast<const void*>(&RunScript))},
      {"CLSID", GuidToString(CLSID_TestCounter)},
  };
  return RegistrarRun(kScript, replacements, registering);
}

}  // namespace

// Clears the output before comparing the class, so an unserved class leaves a null pointer behind.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (rclsid != CLSID_TestCounter) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() { return RunScript(true); }

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() { return RunScript(false); }
