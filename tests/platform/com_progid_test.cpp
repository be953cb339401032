// Programmatic identifiers: CLSID and CurVer lookup, and the identifier of a class.
#include <gtest/gtest.h>

#include <string>

#include "com_registry_fixture.h"
#include "qovcom/combase.h"
#include "qovcom/guid_text.h"
#include "qovcom/registry.h"
#include "qovcom/task_memory.h"

namespace {

// Checks how a programmatic identifier resolves to a CLSID and how a CLSID leads back to its
// identifier. The tests write keys under HKEY_CLASSES_ROOT of a temporary registry and then call
// the COM lookup functions. A lookup follows the CurVer value to another identifier and falls back
// on the identifier's own CLSID key when that leads nowhere. kCurrent and kStale differ in their
// last byte, so a result tells which key it came from.
constexpr CLSID kCurrent = {0x10000000, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr CLSID kStale = {0x10000000, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};

class ProgIdTest : public TemporaryRegistryTest {
 protected:
  // Writes the default value of a key, counting the NUL as REG_SZ data requires. A failed ASSERT
  // here ends this helper but not the test that called it.
  static void Set(const std::string& path, const std::string& data) {
    ASSERT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, path.c_str(), nullptr, REG_SZ, data.c_str(),
                             static_cast<DWORD>(data.size() + 1)),
              ERROR_SUCCESS);
  }
  static HRESULT Resolve(const char16_t* prog_id, CLSID* clsid) { return CLSIDFromProgID(prog_id, clsid); }
};

TEST_F(ProgIdTest, VersionIndependentIdentifierFollowsCurVer) {
  Set("Example.Thing.2\\CLSID", GuidToString(kCurrent));
  Set("Example.Thing\\CLSID", GuidToString(kStale));  // left from an older version
  // The identifier now has both its own CLSID, kStale, and a CurVer. Getting kCurrent proves that
  // CurVer is tried first.
  Set("Example.Thing\\CurVer", "Example.Thing.2");
  CLSID clsid{};
  ASSERT_EQ(Resolve(u"Example.Thing", &clsid), S_OK);
  EXPECT_EQ(clsid, kCurrent);
  ASSERT_EQ(Resolve(u"EXAMPLE.thing", &clsid), S_OK) << "identifiers match without regard to case";
  EXPECT_EQ(clsid, kCurrent);
  ASSERT_EQ(Resolve(u"Example.Thing.2", &clsid), S_OK);
  EXPECT_EQ(clsid, kCurrent);
  ASSERT_EQ(CLSIDFromString(u"Example.Thing", &clsid), S_OK) << "CLSIDFromString takes identifiers too";
  EXPECT_EQ(clsid, kCurrent);
}

TEST_F(ProgIdTest, FallsBackOrFailsWhenCurVerLeadsNowhere) {
  Set("Dangling\\CLSID", GuidToString(kStale));
  Set("Dangling\\CurVer", "Missing.Version");
  // These two name each other and have no CLSID, so the lookup must notice the cycle and fail
  // instead of running on. Self also loops, but has a CLSID to fall back on.
  Set("LoopA\\CurVer", "LoopB");
  Set("LoopB\\CurVer", "LoopA");
  Set("Self\\CurVer", "Self");
  Set("Self\\CLSID", GuidToString(kCurrent));
  Set("BadText\\CLSID", "not a guid");
  Set("Empty", "");
  Set("Path\\CurVer", "Dangling\\CurVer");
  // The table gives the result and the CLSID left in the output. The lone surrogate 0xD800 is not
  // valid UTF-16.
  const struct {
    const char16_t* prog_id;
    HRESULT expected;
    CLSID clsid;
  } cases[] = {
      {u"Dangling", S_OK, kStale},        // its own CLSID when CurVer names nothing
      {u"Self", S_OK, kCurrent},          // a CurVer naming itself
      {u"LoopA", CO_E_CLASSSTRING, GUID_NULL},
      {u"BadText", CO_E_CLASSSTRING, GUID_NULL},
      {u"Empty", CO_E_CLASSSTRING, GUID_NULL},
      {u"Path", CO_E_CLASSSTRING, GUID_NULL},  // a CurVer is an identifier, never a key path
      {u"Dangling\\CLSID", CO_E_CLASSSTRING, GUID_NULL},
      {u"Unknown.Thing", CO_E_CLASSSTRING, GUID_NULL},
      {u"", CO_E_CLASSSTRING, GUID_NULL},
      {u"Bad\xD800Surrogate", CO_E_CLASSSTRING, GUID_NULL},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Starts nonzero, so the failing cases show that the output is cleared.
    CLSID clsid = kStale;
    EXPECT_EQ(Resolve(cases[i].prog_id, &clsid), cases[i].expected) << "case " << i;
    EXPECT_EQ(clsid, cases[i].clsid) << "case " << i;
  }
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromProgID(u"Self", nullptr), E_POINTER);
}

TEST_F(ProgIdTest, NamesTheIdentifierOfAClass) {
  // The registry takes UTF-8 bytes: C3 A9 is U+00E9, which must come back as one UTF-16 code unit.
  Set("CLSID\\" + GuidToString(kCurrent) + "\\ProgID", "Example.Thing.\xC3\xA9");
  LPOLESTR prog_id = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(kCurrent, &prog_id), S_OK);
  EXPECT_EQ(std::u16string(prog_id), u"Example.Thing.\u00E9");
  CoTaskMemFree(prog_id);

  // A non-null value, never dereferenced, so the check below proves that failure clears the
  // output.
  prog_id = reinterpret_cast<LPOLESTR>(&prog_id);
  EXPECT_EQ(ProgIDFromCLSID(kStale, &prog_id), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(prog_id, nullptr);
  // The class key now exists but has no ProgID below it; the answer stays the same as for a
  // missing class.
  Set("CLSID\\" + GuidToString(kStale), "a class without ProgID");
  EXPECT_EQ(ProgIDFromCLSID(kStale, &prog_id), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(ProgIDFromCLSID(kCurrent, nullptr), E_POINTER);

  // This replaces the whole registry file, so it has to come after the checks that need the keys.
  // Damage must be told apart from an identifier that is not registered.
  WriteFileBytes("damaged");
  EXPECT_EQ(ProgIDFromCLSID(kCurrent, &prog_id), REGDB_E_READREGDB);
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"Example.Thing", &clsid), REGDB_E_READREGDB);
  EXPECT_EQ(CLSIDFromString(u"Example.Thing", &clsid), REGDB_E_READREGDB);
}

}  // namespace
