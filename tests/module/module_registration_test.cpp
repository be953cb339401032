// Registration and unregistration of the module: the exact registry entries, programmatic
// identifiers resolving through CurVer, creation by programmatic identifier, and the
// command-line registrar.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "module_fixture.h"
#include "qovcom/com_ptr.h"
#include "qovcom/guid_text.h"
#include "qovcom/registry.h"
#include "qovcom/task_memory.h"
#include "qovcom/typeinfo.h"
#include "qovwmv/qovwmvfile.h"
#include "registry_snapshot.h"

namespace {

// Every key the module writes outside the type library's own keys, with its values.
RegistrySnapshot ExpectedClassEntries() {
  // The three identifiers are written with GuidToString and compared as plain strings, so the
  // entries must match in letter case and braces too.
  const std::string app = GuidToString(APPID_QovWMVFile);
  const std::string lib = GuidToString(LIBID_QovWMVFileLib);
  const std::string module = ModuleFullPath();
  // An empty value map stands for a key that exists but holds no values. The parents AppID and
  // CLSID need such entries because ReadRegistry lists every key it walks through, and the tests
  // compare whole maps.
  RegistrySnapshot expected = {
      {"AppID", {}},
      {"AppID\\" + app, {{"", "QovWMVFile"}}},
      {"AppID\\libqovwmvfile.so", {{"AppID", app}}},
      {"CLSID", {}},
  };
  struct ClassNames {
    CLSID clsid;
    std::string description, versioned, independent;
  };
  const ClassNames classes[] = {
      {CLSID_WMVFile, "WMVFile Class", "QovWMVFile.WMVFile.1", "QovWMVFile.WMVFile"},
      {CLSID_QovProfileManager, "QovProfileManager Class", "QovWMVFile.QovProfileManager.1",
       "QovWMVFile.QovProfileManager"},
  };
  // Each class adds eleven keys: two under its versioned identifier, three under the independent
  // one and six at its class key. With the four fixed entries above the table holds 4 + 2 * 11 =
  // 26 keys.
  for (const ClassNames& c : classes) {
    const std::string clsid = GuidToString(c.clsid);
    const std::string key = "CLSID\\" + clsid;
    // Assigning through operator[] both creates the key and sets its whole value list, so a value
    // not named here makes the comparison fail.
    expected[c.versioned] = {{"", c.description}};
    expected[c.versioned + "\\CLSID"] = {{"", clsid}};
    expected[c.independent] = {{"", c.description}};
    expected[c.independent + "\\CLSID"] = {{"", clsid}};
    // CurVer is found only under the independent identifier and gives the versioned one, such as
    // QovWMVFile.WMVFile to QovWMVFile.WMVFile.1.
    expected[c.independent + "\\CurVer"] = {{"", c.versioned}};
    expected[key] = {{"", c.description}, {"AppID", app}};
    expected[key + "\\ProgID"] = {{"", c.versioned}};
    expected[key + "\\VersionIndependentProgID"] = {{"", c.independent}};
    // Programmable carries its meaning by being there, so the key is expected without even a
    // default value.
    expected[key + "\\Programmable"] = {};
    expected[key + "\\InprocServer32"] = {{"", module}, {"ThreadingModel", "Apartment"}};
    expected[key + "\\TypeLib"] = {{"", lib}};
  }
  return expected;
}

// The snapshot without the keys that RegisterTypeLib owns.
RegistrySnapshot WithoutTypeLibraryKeys(RegistrySnapshot snapshot) {
  // The loop has no step of its own: erase returns the iterator after the removed entry, and
  // advancing again would skip a key.
  for (auto it = snapshot.begin(); it != snapshot.end();) {
    const std::string& path = it->first;
    // rfind with start 0 matches only at the beginning of the path. The backslash in the prefix
    // keeps a sibling such as TypeLibrary from being dropped along with TypeLib.
    const bool owned = path == "TypeLib" || path.rfind("TypeLib\\", 0) == 0 || path == "Interface" ||
                       path.rfind("Interface\\", 0) == 0;
    it = owned ? snapshot.erase(it) : std::next(it);
  }
  return snapshot;
}

// Widens each char to one UTF-16 unit, which is a correct conversion for ASCII only.
std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class ModuleRegistrationTest : public ModuleTest {};

TEST_F(ModuleRegistrationTest, RegisterWritesExactlyTheClassAndApplicationEntries) {
  Register();
  // Map equality fails on a missing key and equally on an extra key or value, which is what makes
  // the check exact.
  EXPECT_EQ(WithoutTypeLibraryKeys(ReadRegistry()), ExpectedClassEntries());
}

TEST_F(ModuleRegistrationTest, RegisterRegistersTheTypeLibraryFromTheModule) {
  Register();
  const RegistrySnapshot snapshot = ReadRegistry();
  const std::string lib = GuidToString(LIBID_QovWMVFileLib);
  // The assertion stops the test before at(), which would throw if the version key were missing.
  ASSERT_EQ(snapshot.count("TypeLib\\" + lib + "\\1.0"), 1u);
  EXPECT_EQ(snapshot.at("TypeLib\\" + lib + "\\1.0").at(""), "QovWMVFile 1.0 Type Library");
  // The library's path is the module itself.
  bool names_module = false;
  // The search takes in all keys below the language key 0, so it does not depend on the name of
  // the platform subkey. Only a default value, whose name is empty, counts as the path.
  for (const auto& [path, values] : KeysUnder(snapshot, "TypeLib\\" + lib + "\\1.0\\0"))
    for (const auto& [name, value] : values) names_module |= name.empty() && value == ModuleFullPath();
  EXPECT_TRUE(names_module);
  // The event interface is checked with the two callable ones; each must lead back to the same
  // library identifier.
  for (const IID& iid : {IID_IWMVFile, IID_IQovProfileManager, DIID__IWMVFileEvents}) {
    const std::string key = "Interface\\" + GuidToString(iid) + "\\TypeLib";
    ASSERT_EQ(snapshot.count(key), 1u) << key;
    EXPECT_EQ(snapshot.at(key).at(""), lib);
  }
  ComPtr<ITypeLib> library;
  // Loading by identifier, version 1.0 and language 0 shows that the entries can be used and not
  // merely that they are present.
  ASSERT_EQ(LoadRegTypeLib(LIBID_QovWMVFileLib, 1, 0, 0, library.ReleaseAndGetAddressOf()), S_OK);
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->wMajorVerNum, 1);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  EXPECT_EQ(attributes->lcid, 0u);
  // The attributes belong to the library that handed them out, so they go back to it while the
  // ComPtr still holds it.
  library->ReleaseTLibAttr(attributes);
}

TEST_F(ModuleRegistrationTest, ProgrammaticIdentifiersResolveAndCreateBothClasses) {
  RegisterAudioConverter();
  Register();
  struct Case {
    const char* progid;
    CLSID clsid;
    IID iid;
  };
  const Case cases[] = {
      {"QovWMVFile.WMVFile", CLSID_WMVFile, IID_IWMVFile},
      {"QovWMVFile.WMVFile.1", CLSID_WMVFile, IID_IWMVFile},
      {"QovWMVFile.QovProfileManager", CLSID_QovProfileManager, IID_IQovProfileManager},
      {"QovWMVFile.QovProfileManager.1", CLSID_QovProfileManager, IID_IQovProfileManager},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progid);
    // Starting from GUID_NULL in each round keeps an identifier found for the previous case from
    // passing as this one's.
    CLSID clsid = GUID_NULL;
    ASSERT_EQ(CLSIDFromProgID(U16(c.progid).c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, c.clsid);
    IUnknown* object = nullptr;
    // Creation uses the identifier just looked up and not the one in the table, so lookup and
    // creation are tested as one chain.
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, c.iid, reinterpret_cast<void**>(&object)), S_OK);
    ASSERT_NE(object, nullptr);
    // Gives back the single reference that CoCreateInstance returned.
    object->Release();
  }
  // The version-independent identifier's CurVer names the versioned one, whose class key
  // names this module as its in-process server.
  std::string value;
  // A null value name reads the key's default value.
  ASSERT_EQ(RegQueryStringValue(HKEY_CLASSES_ROOT, "QovWMVFile.WMVFile\\CurVer", nullptr, &value), ERROR_SUCCESS);
  EXPECT_EQ(value, "QovWMVFile.WMVFile.1");
  LPOLESTR progid = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_WMVFile, &progid), S_OK);
  EXPECT_EQ(std::u16string(progid), u"QovWMVFile.WMVFile.1");
  // ProgIDFromCLSID allocates the string for the caller, so each result is freed before the
  // pointer serves the next call.
  CoTaskMemFree(progid);
  progid = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_QovProfileManager, &progid), S_OK);
  EXPECT_EQ(std::u16string(progid), u"QovWMVFile.QovProfileManager.1");
  CoTaskMemFree(progid);
}

TEST_F(ModuleRegistrationTest, UnregisterRemovesEverythingButTheAppIdAndClsidKeys) {
  Register();
  ASSERT_EQ(module().unregisterServer(), S_OK);
  const RegistrySnapshot snapshot = ReadRegistry();
  // The loop below would also pass on an empty registry, so the two keys that must stay are
  // asserted first.
  ASSERT_EQ(snapshot.count("AppID"), 1u);
  ASSERT_EQ(snapshot.count("CLSID"), 1u);
  // What is left are empty top-level keys only.
  for (const auto& [path, values] : snapshot) {
    // A path without a backslash is a top-level key, so this shows that no subkey survived under
    // AppID or CLSID.
    EXPECT_EQ(path.find('\\'), std::string::npos) << path;
    EXPECT_TRUE(values.empty()) << path;
  }
  for (const char* gone : {"QovWMVFile.WMVFile", "QovWMVFile.WMVFile.1", "QovWMVFile.QovProfileManager",
                           "QovWMVFile.QovProfileManager.1"})
    EXPECT_EQ(snapshot.count(gone), 0u) << gone;
  ComPtr<ITypeLib> library;
  EXPECT_EQ(LoadRegTypeLib(LIBID_QovWMVFileLib, 1, 0, 0, library.ReleaseAndGetAddressOf()), TYPE_E_LIBNOTREGISTERED);
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(CLSIDFromProgID(u"QovWMVFile.WMVFile", &clsid), CO_E_CLASSSTRING);
}

TEST_F(ModuleRegistrationTest, UnregisterKeepsOtherServersEntriesUnderAppIdAndClsid) {
  // The size counts the closing zero: five letters and one make 6. The snapshot reader drops that
  // last byte again, so the value reads back as "Other".
  ASSERT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, "CLSID\\{00000000-1111-2222-3333-444444444444}", nullptr, REG_SZ,
                           "Other", 6),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, "AppID\\other.so", "AppID", REG_SZ, "x", 2), ERROR_SUCCESS);
  // The foreign entries are in place before registration, so they must outlive both the writing
  // and the removing of the module's own keys.
  Register();
  ASSERT_EQ(module().unregisterServer(), S_OK);
  const RegistrySnapshot snapshot = ReadRegistry();
  ASSERT_EQ(snapshot.count("CLSID\\{00000000-1111-2222-3333-444444444444}"), 1u);
  EXPECT_EQ(snapshot.at("CLSID\\{00000000-1111-2222-3333-444444444444}").at(""), "Other");
  ASSERT_EQ(snapshot.count("AppID\\other.so"), 1u);
  EXPECT_EQ(snapshot.at("AppID\\other.so").at("AppID"), "x");
}

TEST_F(ModuleRegistrationTest, RegisterReplacesStaleClassKeysWhole) {
  const std::string key = "CLSID\\" + GuidToString(CLSID_WMVFile);
  // Three kinds of leftovers are planted: an unknown subkey, a stray value on the class key, and a
  // stray value on a subkey that registration itself creates. Merely overwriting known values
  // would leave all three behind.
  ASSERT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, (key + "\\Stale").c_str(), nullptr, REG_SZ, "old", 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, key.c_str(), "Leftover", REG_SZ, "old", 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, (key + "\\Programmable").c_str(), "Leftover", REG_SZ, "old", 4),
            ERROR_SUCCESS);
  Register();
  // Registering twice changes nothing either.
  Register();
  EXPECT_EQ(WithoutTypeLibraryKeys(ReadRegistry()), ExpectedClassEntries());
}

// Runs qovregsvr on the module with the test's registry; returns its exit status.
int RunRegistrar(bool unregister) {
  // The pieces form a line such as 'registrar' -u 'module' > /dev/null. The quotes keep a path
  // with spaces in one argument.
  std::string command = "'";
  command += QOV_REGSVR_PATH;
  command += unregister ? "' -u '" : "' '";
  command += ModuleFullPath();
  command += "' > /dev/null";
  const int status = std::system(command.c_str());
  // system() returns a wait status and not the exit code itself. A registrar ended by a signal
  // gives -1, which cannot be mistaken for the success code 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ModuleRegistrationTest, CommandLineRegistrarRegistersAndUnregistersTheModule) {
  ASSERT_EQ(RunRegistrar(false), 0);
  // The registrar ran as a separate process, so finding its entries here also shows that they
  // reached the registry this process reads.
  EXPECT_EQ(WithoutTypeLibraryKeys(ReadRegistry()), ExpectedClassEntries());
  ASSERT_EQ(RunRegistrar(true), 0);
  const RegistrySnapshot snapshot = ReadRegistry();
  // The same rule holds as for unregistering within the process: the module's own keys go, while
  // the two shared parents stay.
  EXPECT_EQ(snapshot.count("CLSID\\" + GuidToString(CLSID_WMVFile)), 0u);
  EXPECT_EQ(snapshot.count("QovWMVFile.WMVFile"), 0u);
  EXPECT_EQ(snapshot.count("AppID"), 1u);
  EXPECT_EQ(snapshot.count("CLSID"), 1u);
}

}  // namespace
