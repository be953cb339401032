// The language lookup, loaded as a client loads it: CMultiLanguage created through the
// registry, answering RFC 1766 names of locale identifiers in lower case.
#include "component_fixture.h"
#include "mlang.h"

namespace {

class MLangTest : public ComponentTest {
 protected:
  // Relies on SetUp having registered the module. A failed creation is recorded and yields an
  // empty pointer, so callers assert on it before use. The object must be released before
  // TearDown, which expects the module to be unloadable.
  ComPtr<IMultiLanguage> Create() {
    ComPtr<IMultiLanguage> lookup;
    EXPECT_EQ(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                               IID_IMultiLanguage, reinterpret_cast<void**>(lookup.ReleaseAndGetAddressOf())),
              S_OK);
    return lookup;
  }
};

TEST_F(MLangTest, NamesLocaleIdentifiersInLowerCaseWithAHyphen) {
  ComPtr<IMultiLanguage> lookup = Create();
  ASSERT_TRUE(lookup);
  const std::pair<LCID, const char16_t*> cases[] = {
      {1033, u"en-us"}, {1031, u"de-de"}, {2052, u"zh-cn"}, {1036, u"fr-fr"}, {2057, u"en-gb"}, {1041, u"ja-jp"}};
  for (const auto& [lcid, expected] : cases) {
    BSTR name = nullptr;
    ASSERT_EQ(lookup->GetRfc1766FromLcid(lcid, &name), S_OK) << lcid;
    EXPECT_EQ(std::u16string(name, SysStringLen(name)), expected) << lcid;
    // The name just returned goes back in, so each pair must map both ways: 1033 gives "en-us",
    // and "en-us" gives 1033.
    LCID back = 0;
    EXPECT_EQ(lookup->GetLcidFromRfc1766(&back, name), S_OK);
    EXPECT_EQ(back, lcid);
    SysFreeString(name);
  }
}

TEST_F(MLangTest, UnknownIdentifiersAndNamesFailClearly) {
  ComPtr<IMultiLanguage> lookup = Create();
  ASSERT_TRUE(lookup);
  for (const LCID unknown : {LCID{0}, LCID{0x7FFF}, LCID{0xFFFFFFFF}}) {
    // A non-null marker, never dereferenced: the null check below passes only if the failing call
    // itself clears the output.
    BSTR name = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(lookup->GetRfc1766FromLcid(unknown, &name), E_INVALIDARG) << unknown;
    EXPECT_EQ(name, nullptr);
  }
  EXPECT_EQ(lookup->GetRfc1766FromLcid(1033, nullptr), E_POINTER);
  BSTR bogus = SysAllocString(u"xx-\u00e9");
  LCID lcid = 0;
  EXPECT_EQ(lookup->GetLcidFromRfc1766(&lcid, bogus), E_INVALIDARG);
  SysFreeString(bogus);
}

TEST_F(MLangTest, CreationFailsWhenTheClassIsNotRegistered) {
  // Undoes SetUp's registration so the class lookup finds no entry. Other tests are unaffected,
  // since each gets its own registry file, and TearDown still reaches the module through its
  // loaded entry points.
  ASSERT_EQ(LoadedComponent().unregisterServer(), S_OK);
  ComPtr<IMultiLanguage> lookup;
  EXPECT_EQ(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_INPROC_SERVER, IID_IMultiLanguage,
                             reinterpret_cast<void**>(lookup.ReleaseAndGetAddressOf())),
            REGDB_E_CLASSNOTREG);
}

}  // namespace
