// Class loading: initialisation per thread, instances from the test server, the standard
// failures, and unloading through CoFreeUnusedLibraries.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <dlfcn.h>

#include "com_registry_fixture.h"
#include "com_test_server.h"
#include "qovcom/combase.h"
#include "qovcom/guid_text.h"
#include "qovcom/registry.h"

namespace {

// Runs the COM class loader against real shared modules whose paths come from build macros. The
// fixture registers two classes for the test server and initialises COM on the test's thread; the
// tests then go through CoCreateInstance or CoGetClassObject and check the result code and the
// returned pointer. Several of them preload that pointer with a non-null value to prove that a
// failed call clears it. Registry contents, the thread's initialisation count and the set of
// loaded modules carry over from one call to the next, so the order of set-up, release and
// unloading matters.
constexpr char kServerPath[] = QOV_TEST_SERVER;
constexpr char kNoEntryPath[] = QOV_TEST_NOENTRY;
// A class identifier whose registration each case of the failure table writes its own way.
constexpr CLSID kProbe = {0x0BADC0DE, 0x0001, 0x0002, {3, 4, 5, 6, 7, 8, 9, 10}};

bool IsLoaded(const char* path) {
  // RTLD_NOLOAD yields a handle only if the module is already in the process, so asking does not
  // load it. A successful call still adds a reference, and without the dlclose the check itself
  // would keep the module loaded.
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

void RegisterServer(REFCLSID clsid, const char* path) {
  // The path is stored as the default value of InprocServer32, and its size counts the terminating
  // NUL: "/a.so" is 6 bytes. A failed assertion leaves only this helper, and the calling function
  // carries on.
  const std::string key = "CLSID\\" + GuidToString(clsid) + "\\InprocServer32";
  ASSERT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, path,
                           static_cast<DWORD>(std::char_traits<char>::length(path) + 1)),
            ERROR_SUCCESS);
}

class ClassLoaderTest : public TemporaryRegistryTest {
 protected:
  void SetUp() override {
    TemporaryRegistryTest::SetUp();
    RegisterServer(CLSID_TestCounter, kServerPath);
    // This class points at the same module, which loads but does not provide it; that separates
    // "class not served" from "not registered".
    RegisterServer(CLSID_TestUnserved, kServerPath);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // Tear-down mirrors set-up in reverse. The unused modules are freed before the base class
    // finishes, so that a module loaded by one test does not linger into the next.
    CoUninitialize();
    CoFreeUnusedLibraries();
    TemporaryRegistryTest::TearDown();
  }
};

TEST_F(ClassLoaderTest, CreatesInstancesOfTheRegisteredServer) {
  void* pointer = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &pointer), S_OK);
  auto* counter = static_cast<ITestCounter*>(pointer);
  EXPECT_EQ(counter->Increment(), 1);
  EXPECT_EQ(counter->Increment(), 2);
  void* second = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_IUnknown, &second), S_OK);
  // Both objects are alive at this point, so equal addresses could not come from reused memory.
  EXPECT_NE(second, pointer) << "each call makes a new object";
  static_cast<IUnknown*>(second)->Release();
  counter->Release();

  // One module per path: both requests reach the same loaded copy and its one class object.
  void* factory1 = nullptr;
  void* factory2 = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &factory1), S_OK);
  ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown, &factory2), S_OK);
  EXPECT_EQ(factory1, factory2);
  // Each successful CoGetClassObject hands out its own reference, so both pointers are released
  // although they are equal.
  static_cast<IUnknown*>(factory1)->Release();
  static_cast<IUnknown*>(factory2)->Release();
}

TEST_F(ClassLoaderTest, ReportsTheStandardFailures) {
  const std::string probe_key = "CLSID\\" + GuidToString(kProbe);
  // A minimal outer object, needed only as a non-null argument. It lives on the stack, so its
  // reference counts are constants and Release never deletes it.
  struct Outer : IUnknown {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
  } outer_object;
  IUnknown* outer = &outer_object;
  // A path of "-" writes nothing for the probe class. Rows that combine it with one of the
  // fixture's classes therefore use the registration made in SetUp.
  const struct {
    const char* what;
    const char* server_path;  // null: no InprocServer32 key; "-": no key for the class at all
    CLSID clsid;
    IUnknown* outer;
    DWORD context;
    HRESULT expected;
  } cases[] = {
      {"not registered", "-", kProbe, nullptr, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"no InprocServer32", nullptr, kProbe, nullptr, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"empty module path", "", kProbe, nullptr, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"module missing", "/nonexistent/dir/module.so", kProbe, nullptr, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
      {"no DllGetClassObject", kNoEntryPath, kProbe, nullptr, CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},
      {"class not served", "-", CLSID_TestUnserved, nullptr, CLSCTX_INPROC_SERVER, CLASS_E_CLASSNOTAVAILABLE},
      {"aggregation refused", "-", CLSID_TestCounter, outer, CLSCTX_INPROC_SERVER, CLASS_E_NOAGGREGATION},
      {"out-of-process only", "-", CLSID_TestCounter, nullptr, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts without a key for the probe class, so no registration leaks from one row
    // into the next. Finding nothing to delete is normal, as on the first row.
    const LSTATUS cleared = RegDeleteTree(HKEY_CLASSES_ROOT, probe_key.c_str());
    ASSERT_TRUE(cleared == ERROR_SUCCESS || cleared == ERROR_FILE_NOT_FOUND);
    if (!c.server_path) {
      // Writes the class key itself without an InprocServer32 key below it. The size 6 is the five
      // letters of "Probe" plus the NUL.
      ASSERT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, probe_key.c_str(), nullptr, REG_SZ, "Probe", 6), ERROR_SUCCESS);
    } else if (std::string(c.server_path) != "-") {
      RegisterServer(kProbe, c.server_path);
    }
    // The variable starts out holding its own address, so the null check after the call fails
    // unless the call has really cleared it.
    void* pointer = &pointer;
    EXPECT_EQ(CoCreateInstance(c.clsid, c.outer, c.context, IID_ITestCounter, &pointer), c.expected);
    EXPECT_EQ(pointer, nullptr);
    if (c.outer) continue;  // the class object itself is fine
    pointer = &pointer;
    // Asking for the class object must fail with the same code as creating an instance, because
    // these failures arise before any object is made.
    EXPECT_EQ(CoGetClassObject(c.clsid, c.context, nullptr, IID_IClassFactory, &pointer), c.expected);
    EXPECT_EQ(pointer, nullptr);
  }
  EXPECT_FALSE(IsLoaded(kNoEntryPath)) << "a module without the entry point is not kept";

  EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, nullptr), E_POINTER);
  EXPECT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, nullptr), E_POINTER);
  void* pointer = &pointer;
  // No COSERVERINFO is stored at this address. The argument only has to be non-null, which must be
  // refused with E_INVALIDARG.
  auto* server_info = reinterpret_cast<COSERVERINFO*>(&pointer);
  EXPECT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, server_info, IID_IClassFactory, &pointer),
            E_INVALIDARG);
  EXPECT_EQ(pointer, nullptr);
}

TEST_F(ClassLoaderTest, DamagedRegistryIsAReadFailure) {
  // Replaces the registry contents after the fixture has registered its classes. The result must
  // be a read error and not "class not registered", although the class can no longer be looked up.
  WriteFileBytes("QOVCOM-REGISTRY 1\ngarbage\n");
  void* pointer = &pointer;
  EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &pointer),
            REGDB_E_READREGDB);
  EXPECT_EQ(pointer, nullptr);
}

TEST_F(ClassLoaderTest, InitialisationIsCountedPerThread) {
  // S_FALSE still counts as an initialisation and needs its own CoUninitialize. The failing calls
  // after it add nothing to the count, so one call below restores the fixture's level.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "already initialised by the fixture";
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  int reserved = 0;
  EXPECT_EQ(CoInitializeEx(&reserved, COINIT_APARTMENTTHREADED), E_INVALIDARG);
  EXPECT_EQ(CoInitializeEx(nullptr, 0x100), E_INVALIDARG);
  CoUninitialize();  // the S_FALSE one; the fixture's remains

  // The new thread starts uninitialised even though the fixture has initialised the thread that
  // created it.
  std::thread other([] {
    void* pointer = &pointer;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &pointer),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &pointer),
              CO_E_NOTINITIALIZED);
    // A failed assertion in here returns from the lambda only, and the outer test still joins the
    // thread and continues.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "each thread chooses its own model";
    ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &pointer), S_OK);
    static_cast<IUnknown*>(pointer)->Release();
    CoUninitialize();
    CoUninitialize();  // one too many does nothing
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &pointer),
              CO_E_NOTINITIALIZED);
  });
  // Joining first guarantees that the other thread's CoUninitialize calls, including the surplus
  // one, are done before this thread's state is checked.
  other.join();

  void* pointer = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &pointer), S_OK)
      << "this thread is still initialised";
  static_cast<IUnknown*>(pointer)->Release();
}

TEST_F(ClassLoaderTest, FreesUnusedLibrariesOnlyWhenTheyAgree) {
  // SetUp only writes registrations and loads nothing, so after this call the server must be
  // absent; the later checks depend on that starting point.
  CoFreeUnusedLibraries();
  ASSERT_FALSE(IsLoaded(kServerPath));
  void* pointer = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &pointer), S_OK);
  auto* counter = static_cast<ITestCounter*>(pointer);
  EXPECT_TRUE(IsLoaded(kServerPath));
  CoFreeUnusedLibraries();
  EXPECT_TRUE(IsLoaded(kServerPath)) << "an object is alive";
  EXPECT_EQ(counter->Increment(), 1);
  // Dropping the last object makes the module eligible for unloading, but it goes only at the next
  // CoFreeUnusedLibraries.
  counter->Release();
  EXPECT_TRUE(IsLoaded(kServerPath)) << "modules stay loaded until they are freed";

  void* factory_pointer = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &factory_pointer), S_OK);
  auto* factory = static_cast<IClassFactory*>(factory_pointer);
  // The lock must hold the module in memory by itself, with no counter object alive.
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(IsLoaded(kServerPath)) << "the server is locked";
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  CoFreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(kServerPath)) << "unused and unlocked: unloaded";

  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &pointer), S_OK)
      << "loaded again on demand";
  counter = static_cast<ITestCounter*>(pointer);
  // Counting begins at 1 again because this is a new object from a newly loaded module.
  EXPECT_EQ(counter->Increment(), 1);
  counter->Release();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(kServerPath));
}

}  // namespace
