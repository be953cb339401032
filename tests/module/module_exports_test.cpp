// The module's class objects and unload answer: DllGetClassObject, the class factory and
// DllCanUnloadNow, and what each class answers to QueryInterface and ISupportErrorInfo.
#include <gtest/gtest.h>

#include "module_fixture.h"
#include "qovcom/com_ptr.h"
#include "qovcom/dispatch.h"
#include "qovcom/errorinfo.h"
#include "qovwmv/qovwmvfile.h"
#include "test_objects.h"

namespace {

// Exercises the module's entry points and what its objects answer to QueryInterface. Objects are
// reached through class objects, either directly or by the fixture's Create, and lifetime is
// judged by canUnloadNow: S_FALSE while an object, a client's class object or a server lock
// remains, S_OK once they are gone. CheckInterfaces holds one object against a table of expected
// answers. The module stays loaded between tests, so a reference or lock left behind in one also
// fails the SetUp check of the next.
class ModuleExportsTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    RegisterAudioConverter();
  }
};

TEST_F(ModuleExportsTest, GetClassObjectServesBothClassesAndRefusesOthers) {
  for (const CLSID& clsid : {CLSID_WMVFile, CLSID_QovProfileManager}) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(module().getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_NE(factory, nullptr);
    // The class object is created once and kept.
    IUnknown* again = nullptr;
    ASSERT_EQ(module().getClassObject(clsid, IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, static_cast<IUnknown*>(factory));
    again->Release();
    // Starting from 1 makes the null check below prove that the refused request cleared the
    // pointer.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(module().getClassObject(clsid, IID_IDispatch, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    factory->Release();
  }
  void* out = reinterpret_cast<void*>(1);
  const CLSID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(module().getClassObject(unknown, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  // This GUID is known to the module, but it names an interface and not a class, so it is refused
  // like the made-up one.
  EXPECT_EQ(module().getClassObject(IID_IWMVFile, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(module().getClassObject(CLSID_WMVFile, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ModuleExportsTest, CanUnloadNowFollowsObjectsClassObjectsAndServerLocks) {
  IWMVFile* file = nullptr;
  ASSERT_EQ(Create(CLSID_WMVFile, IID_IWMVFile, &file), S_OK);
  EXPECT_EQ(module().canUnloadNow(), S_FALSE);
  // The reference count goes from 1 to 2 and back to 1. The answer stays S_FALSE after this
  // Release, because it depends on the object still existing; only the last Release changes it.
  file->AddRef();
  file->Release();
  EXPECT_EQ(module().canUnloadNow(), S_FALSE);
  file->Release();
  EXPECT_EQ(module().canUnloadNow(), S_OK);

  // A client holding a class object keeps the module; so does a server lock.
  IClassFactory* factory = nullptr;
  ASSERT_EQ(module().getClassObject(CLSID_QovProfileManager, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(module().canUnloadNow(), S_FALSE);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  // With the class object released, the lock alone has to keep the module, so the S_FALSE below
  // cannot come from the factory reference.
  factory->Release();
  EXPECT_EQ(module().canUnloadNow(), S_FALSE);
  ASSERT_EQ(module().getClassObject(CLSID_QovProfileManager, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
  // The lock is undone through a newly fetched class object, so it is not tied to the reference
  // that set it. Each LockServer(TRUE) needs its LockServer(FALSE), or the module never reports
  // that it can be unloaded.
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  EXPECT_EQ(module().canUnloadNow(), S_OK);
}

TEST_F(ModuleExportsTest, CreateInstanceChecksItsArgumentsAndDestroysRefusedObjects) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(module().getClassObject(CLSID_WMVFile, IID_IClassFactory,
                                    reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf())),
            S_OK);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IWMVFile, nullptr), E_POINTER);
  // An interface the class lacks: the half-made object is destroyed.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IQovProfileManager, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // An outer object may ask for IUnknown only.
  OuterObject outer;
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IWMVFile, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  // The refused creation must not keep a reference to the outer object, whose count is still the 1
  // it had before.
  EXPECT_EQ(outer.refs(), 1u);
  // The class object held here would itself cause S_FALSE. Once it is released, S_OK shows that
  // neither refused creation left an object behind.
  factory.Reset();
  EXPECT_EQ(module().canUnloadNow(), S_OK);
}

// One row of expected answers. The two flags are separate: IDispatch, for instance, is answered
// but does not support error info.
struct InterfaceCase {
  const char* name;
  IID iid;
  bool answered;
  bool errorInfo;  // ISupportErrorInfo's answer
};

// Tries each row on one object. Identity is compared through IUnknown alone, because COM promises
// a stable pointer only for that interface, while other interfaces of the same object may lie at
// different addresses.
void CheckInterfaces(IUnknown* object, const std::vector<InterfaceCase>& cases) {
  IUnknown* identity = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(support.ReleaseAndGetAddressOf())),
            S_OK);
  for (const InterfaceCase& c : cases) {
    // Adds the interface's name to a failure message, since the checks below are the same for each
    // row.
    SCOPED_TRACE(c.name);
    IUnknown* answer = reinterpret_cast<IUnknown*>(1);
    const HRESULT hr = object->QueryInterface(c.iid, reinterpret_cast<void**>(&answer));
    // Asked before the branch, so refused interfaces are covered too and must give S_FALSE.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(c.iid), c.errorInfo ? S_OK : S_FALSE);
    if (!c.answered) {
      EXPECT_EQ(hr, E_NOINTERFACE);
      EXPECT_EQ(answer, nullptr);
      // Nothing was handed out for a refused interface, so there is nothing to release.
      continue;
    }
    ASSERT_EQ(hr, S_OK);
    // Every interface leads back to the same identity.
    IUnknown* back = nullptr;
    ASSERT_EQ(answer->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(back, identity);
    back->Release();
    answer->Release();
  }
  // Balances the QueryInterface at the top, which held the identity pointer through the loop so
  // that it stayed valid for each comparison.
  identity->Release();
}

TEST_F(ModuleExportsTest, WMVFileAnswersItsInterfacesAndErrorInfoForIWMVFileOnly) {
  ComPtr<IWMVFile> file;
  ASSERT_EQ(Create(CLSID_WMVFile, IID_IWMVFile, file.ReleaseAndGetAddressOf()), S_OK);
  CheckInterfaces(file.Get(), {
                                  {"IUnknown", IID_IUnknown, true, false},
                                  {"IDispatch", IID_IDispatch, true, false},
                                  {"IWMVFile", IID_IWMVFile, true, true},
                                  {"ISupportErrorInfo", IID_ISupportErrorInfo, true, false},
                                  {"IConnectionPointContainer", IID_IConnectionPointContainer, true, false},
                                  {"IQovProfileManager", IID_IQovProfileManager, false, false},
                                  {"IClassFactory", IID_IClassFactory, false, false},
                              });
  // The dual interface and IDispatch are one pointer.
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(file->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  EXPECT_EQ(dispatch, static_cast<IDispatch*>(file.Get()));
  dispatch->Release();
  EXPECT_EQ(file->QueryInterface(IID_IWMVFile, nullptr), E_POINTER);
}

// The counterpart of the table above: each class refuses the other's main interface, and the
// manager, unlike WMVFile, is no connection point container.
TEST_F(ModuleExportsTest, QovProfileManagerAnswersItsInterfacesAndErrorInfoForItsOwnOnly) {
  ComPtr<IQovProfileManager> manager;
  ASSERT_EQ(Create(CLSID_QovProfileManager, IID_IQovProfileManager, manager.ReleaseAndGetAddressOf()), S_OK);
  CheckInterfaces(manager.Get(), {
                                     {"IUnknown", IID_IUnknown, true, false},
                                     {"IDispatch", IID_IDispatch, true, false},
                                     {"IQovProfileManager", IID_IQovProfileManager, true, true},
                                     {"ISupportErrorInfo", IID_ISupportErrorInfo, true, false},
                                     {"IWMVFile", IID_IWMVFile, false, false},
                                     {"IConnectionPointContainer", IID_IConnectionPointContainer, false, false},
                                 });
}

}  // namespace
