// Registering type libraries in the class registry (a temporary file): the keys written,
// LoadRegTypeLib's choice of version and locale, and unregistration.
#include <gtest/gtest.h>

#include <string>

#include "com_registry_fixture.h"
#include "com_typelib_test_support.h"
#include "qovcom/guid_text.h"
#include "qovcom/registry.h"
#include "qovcom/typeinfo.h"

namespace {

using namespace typelib_test;

class TypeLibRegistrationTest : public TemporaryRegistryTest {};

// Reads a string value under HKEY_CLASSES_ROOT; an empty name means the key's default value. A
// failed read gives "<missing>", which keeps an absent value apart from one that exists but is
// empty, as HELPDIR is in a later test.
std::string Value(const std::string& key, const char* name = "") {
  std::string value;
  return RegQueryStringValue(HKEY_CLASSES_ROOT, key.c_str(), name, &value) == ERROR_SUCCESS ? value : "<missing>";
}

// Any failure to open counts as absent. The handle is closed at once, so a check leaves no key
// open.
bool KeyExists(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

TEST_F(TypeLibRegistrationTest, RegisterWritesKeysAndUnregisterRemovesThem) {
  ITypeLib* library = nullptr;
  ASSERT_EQ(Load(QOV_TYPELIB_MODULE, &library), S_OK);
  const std::u16string path = U16(QOV_TYPELIB_MODULE);
  ASSERT_EQ(RegisterTypeLib(library, path.c_str(), u"/usr/share/help"), S_OK);
  library->Release();
  // Plants an interface key that does not belong to the library, to show later that unregistering
  // leaves it alone. The 5 is the length of "other" without its terminator.
  ASSERT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, "Interface\\{00000000-0000-0000-0000-000000000001}", nullptr, REG_SZ, "other", 5),
            ERROR_SUCCESS);

  const std::string libKey = "TypeLib\\" + GuidToString(kLibid);
  EXPECT_EQ(Value(libKey + "\\1.0"), "QovWMVFile 1.0 Type Library");
  EXPECT_EQ(Value(libKey + "\\1.0\\0\\win32"), QOV_TYPELIB_MODULE);
  EXPECT_EQ(Value(libKey + "\\1.0\\FLAGS"), "0");
  EXPECT_EQ(Value(libKey + "\\1.0\\HELPDIR"), "/usr/share/help");
  // The two ordinary interfaces are registered with the type library marshaler, the events
  // interface with the dispatch one.
  const struct {
    GUID iid;
    const char* name;
    GUID marshaler;
  } interfaces[] = {
      {kIidWMVFile, "IWMVFile", CLSID_PSOAInterface},
      {kIidProfileManager, "IQovProfileManager", CLSID_PSOAInterface},
      {kIidEvents, "_IWMVFileEvents", CLSID_PSDispatch},
  };
  for (const auto& expected : interfaces) {
    const std::string key = "Interface\\" + GuidToString(expected.iid);
    EXPECT_EQ(Value(key), expected.name);
    EXPECT_EQ(Value(key + "\\ProxyStubClsid32"), GuidToString(expected.marshaler));
    EXPECT_EQ(Value(key + "\\ProxyStubClsid"), GuidToString(expected.marshaler));
    EXPECT_EQ(Value(key + "\\TypeLib"), GuidToString(kLibid));
    EXPECT_EQ(Value(key + "\\TypeLib", "Version"), "1.0");
  }
  EXPECT_FALSE(KeyExists("Interface\\" + GuidToString(kClsidWMVFile)));  // classes are not interfaces

  // The registration finds the library again, for any locale (the library is neutral).
  for (LCID lcid : {0u, 0x409u, 0x807u}) {
    ASSERT_EQ(LoadRegTypeLib(kLibid, 1, 0, lcid, &library), S_OK) << lcid;
    EXPECT_EQ(library->GetTypeInfoCount(), 5u);
    library->Release();
  }
  // A registered 1.0 does not satisfy a request for 1.1, as the minor version may only be equal or
  // higher, and the major version must match. The third call passes an interface's identifier,
  // which names no library.
  EXPECT_EQ(LoadRegTypeLib(kLibid, 1, 1, 0, &library), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(LoadRegTypeLib(kLibid, 2, 0, 0, &library), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(LoadRegTypeLib(kIidWMVFile, 1, 0, 0, &library), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(LoadRegTypeLib(kLibid, 1, 0, 0, nullptr), E_INVALIDARG);

  // Unlike loading, which accepted 0x409 for the neutral library, unregistering needs the exact
  // locale and platform. These failed calls must leave the registration in place for the
  // successful one below.
  EXPECT_EQ(UnRegisterTypeLib(kLibid, 1, 0, 0x409, SYS_WIN32), TYPE_E_REGISTRYACCESS);  // no such locale
  EXPECT_EQ(UnRegisterTypeLib(kLibid, 1, 0, 0, SYS_WIN64), TYPE_E_REGISTRYACCESS);
  ASSERT_EQ(UnRegisterTypeLib(kLibid, 1, 0, 0, SYS_WIN32), S_OK);
  // 1.0 was the only version, so the library's whole key goes with it.
  EXPECT_FALSE(KeyExists(libKey));
  for (const auto& expected : interfaces) EXPECT_FALSE(KeyExists("Interface\\" + GuidToString(expected.iid)));
  EXPECT_TRUE(KeyExists("Interface\\{00000000-0000-0000-0000-000000000001}"));  // not this library's
  EXPECT_EQ(LoadRegTypeLib(kLibid, 1, 0, 0, &library), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(UnRegisterTypeLib(kLibid, 1, 0, 0, SYS_WIN32), TYPE_E_REGISTRYACCESS);
}

TEST_F(TypeLibRegistrationTest, ChoosesTheHighestMinorAndKeepsOtherVersions) {
  ScratchFiles scratch;
  const std::string v12 = Replace(kMinimal, "importlib stdole;", "importlib stdole; version 1.2;");
  const std::string v15 = Replace(kMinimal, "importlib stdole;", "importlib stdole; version 1.15; helpstring \"fifteen\";");
  // The order matters: 1.15 is registered second, so its registration is the last to write the
  // interface key both versions share.
  const std::string paths[] = {scratch.Write("v12", v12), scratch.Write("v15", v15)};
  for (const std::string& path : paths) {
    ITypeLib* library = nullptr;
    ASSERT_EQ(Load(path, &library), S_OK);
    const std::u16string wide = U16(path);
    ASSERT_EQ(RegisterTypeLib(library, wide.c_str(), nullptr), S_OK);
    library->Release();
  }
  const std::string libKey = "TypeLib\\{11111111-2222-3333-4444-555555555555}";
  EXPECT_EQ(Value(libKey + "\\1.f"), "fifteen");  // hex key names, as the platform writes them
  EXPECT_EQ(Value(libKey + "\\1.2"), "L");        // without a help string: the name
  EXPECT_EQ(Value(libKey + "\\1.2\\HELPDIR"), "");

  GUID libid;
  ASSERT_TRUE(GuidFromString("{11111111-2222-3333-4444-555555555555}", &libid));
  ITypeLib* library = nullptr;
  // Asks for at least 1.3: 1.2 is too low, while 1.15 qualifies because its key "f" is read as 15.
  ASSERT_EQ(LoadRegTypeLib(libid, 1, 3, 0, &library), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->wMinorVerNum, 15);
  library->ReleaseTLibAttr(attr);
  library->Release();

  // Removing 1.15 keeps 1.2; the interface key goes with 1.15, whose registration wrote it last.
  ASSERT_EQ(UnRegisterTypeLib(libid, 1, 15, 0, SYS_WIN32), S_OK);
  EXPECT_TRUE(KeyExists(libKey + "\\1.2"));
  EXPECT_FALSE(KeyExists(libKey + "\\1.f"));
  EXPECT_FALSE(KeyExists("Interface\\{11111111-2222-3333-4444-666666666666}"));
  // With 1.15 gone, a request for 1.0 is met by the remaining 1.2.
  ASSERT_EQ(LoadRegTypeLib(libid, 1, 0, 0, &library), S_OK);
  library->Release();
  ASSERT_EQ(UnRegisterTypeLib(libid, 1, 2, 0, SYS_WIN32), S_OK);
  EXPECT_FALSE(KeyExists(libKey));
}

TEST_F(TypeLibRegistrationTest, RegisterChecksItsArguments) {
  ITypeLib* library = nullptr;
  // A valid library, so the refusals of the null and empty paths can only come from the path.
  ASSERT_EQ(Load(kFixture, &library), S_OK);
  EXPECT_EQ(RegisterTypeLib(nullptr, u"/x", nullptr), E_INVALIDARG);
  EXPECT_EQ(RegisterTypeLib(library, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(RegisterTypeLib(library, u"", nullptr), E_INVALIDARG);
  // 9 lies outside the SYSKIND values, so it is refused as an argument, not reported as a missing
  // registration.
  EXPECT_EQ(UnRegisterTypeLib(kLibid, 1, 0, 0, static_cast<SYSKIND>(9)), E_INVALIDARG);
  library->Release();
}

}  // namespace
