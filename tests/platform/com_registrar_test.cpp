// Registration scripts run forwards and backwards: NoRemove, ForceRemove, replacements and
// syntax errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com_registry_fixture.h"
#include "qovcom_server/registrar.h"
#include "qovcom/registry.h"

namespace {

// An application script and a class script in the shape modules register with.
constexpr char kApplicationScript[] = R"(
HKCR
{
  NoRemove AppID
  {
    '%APPID%' = s 'Example'
    'example.so'
    {
      val AppID = s '%APPID%'
    }
  }
}
)";

// The CLSID parent is NoRemove because other classes share it, while the key of this class is
// ForceRemove, so old contents are cleared before the new ones are written. Names between percent
// signs are filled in from kReplacements.
constexpr char kClassScript[] = R"(
HKCR
{
  Example.Thing.1 = s 'Thing Class'
  {
    CLSID = s '%CLSID%'
  }
  Example.Thing = s 'Thing Class'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'Example.Thing.1'
  }
  NoRemove CLSID
  {
    ForceRemove %CLSID% = s 'Thing Class'
    {
      ProgID = s 'Example.Thing.1'
      VersionIndependentProgID = s 'Example.Thing'
      ForceRemove 'Programmable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      'TypeLib' = s '%LIBID%'
      val AppID = s '%APPID%'
    }
  }
}
)";

// The module path holds a space, a quote and braces, which would upset the parser if replacements
// were pasted in before the script is read. WINPATH brings a backslash, to show that a replacement
// cannot smuggle a key separator into a key name.
const RegistrarReplacements kReplacements = {
    {"MODULE", "/opt/lib dir/it's {here}.so"},  // replacements are text, never syntax
    {"CLSID", "{11111111-2222-3333-4444-555555555555}"},
    {"LIBID", "{66666666-7777-8888-9999-AAAAAAAAAAAA}"},
    {"APPID", "{BBBBBBBB-CCCC-DDDD-EEEE-FFFFFFFFFFFF}"},
    {"WINPATH", "C:\\dir"},
};

class RegistrarTest : public TemporaryRegistryTest {
 protected:
  // Counts any failure to open as absence, so a false result does not tell a missing key from an
  // unreadable registry.
  static bool KeyExists(const std::string& path) {
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key);
    if (key) RegCloseKey(key);
    return status == ERROR_SUCCESS;
  }
  // Turns a failed read into text such as "<error 2>", which is ERROR_FILE_NOT_FOUND, so that one
  // string comparison can expect either a value or a failure. A null name reads the default value.
  static std::string Value(const std::string& path, const char* name = nullptr) {
    std::string value;
    const LSTATUS status = RegQueryStringValue(HKEY_CLASSES_ROOT, path.c_str(), name, &value);
    return status == ERROR_SUCCESS ? value : "<error " + std::to_string(status) + ">";
  }
  static void Set(const std::string& path, const char* name, const std::string& data) {
    ASSERT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, path.c_str(), name, REG_SZ, data.c_str(),
                             static_cast<DWORD>(data.size() + 1)),
              ERROR_SUCCESS);
  }
  // Runs a script with the shared replacements: registering true applies it, false undoes it.
  static HRESULT Run(const char* script, bool registering, std::string* error = nullptr) {
    return RegistrarRun(script, kReplacements, registering, error);
  }

  // Must match the CLSID entry of kReplacements, as the scripts create the key from that text.
  const std::string class_key_ = "CLSID\\{11111111-2222-3333-4444-555555555555}";
};

TEST_F(RegistrarTest, RegistersAndUnregistersTheModuleEntries) {
  // What was there before: another class, and stale leftovers of an older registration.
  Set("CLSID\\{OTHER}", nullptr, "Other Class");
  Set("AppID\\{OTHER}", nullptr, "Other");
  // Three kinds of leftover below the class key: a subkey the script does not mention, a subkey
  // under one it does mention, and a value in a key it writes again.
  Set(class_key_ + "\\Stale", nullptr, "old");
  Set(class_key_ + "\\Programmable\\Junk", nullptr, "old");
  Set(class_key_ + "\\InprocServer32", "Stale", "old");

  ASSERT_EQ(Run(kApplicationScript, true), S_OK);
  ASSERT_EQ(Run(kClassScript, true), S_OK);
  EXPECT_EQ(Value("AppID\\{BBBBBBBB-CCCC-DDDD-EEEE-FFFFFFFFFFFF}"), "Example");
  EXPECT_EQ(Value("AppID\\example.so", "AppID"), "{BBBBBBBB-CCCC-DDDD-EEEE-FFFFFFFFFFFF}");
  EXPECT_EQ(Value("Example.Thing.1"), "Thing Class");
  EXPECT_EQ(Value("Example.Thing.1\\CLSID"), "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(Value("Example.Thing\\CurVer"), "Example.Thing.1");
  EXPECT_EQ(Value(class_key_), "Thing Class");
  EXPECT_EQ(Value(class_key_, "AppID"), "{BBBBBBBB-CCCC-DDDD-EEEE-FFFFFFFFFFFF}");
  EXPECT_EQ(Value(class_key_ + "\\InprocServer32"), "/opt/lib dir/it's {here}.so");
  EXPECT_EQ(Value(class_key_ + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Value(class_key_ + "\\TypeLib"), "{66666666-7777-8888-9999-AAAAAAAAAAAA}");
  EXPECT_EQ(Value(class_key_ + "\\VersionIndependentProgID"), "Example.Thing");
  EXPECT_TRUE(KeyExists(class_key_ + "\\Programmable"));
  // The script gives Programmable no text, so the key exists while its default value does not.
  EXPECT_EQ(Value(class_key_ + "\\Programmable"), "<error 2>") << "an empty key";
  // ForceRemove replaced the class key whole.
  EXPECT_FALSE(KeyExists(class_key_ + "\\Stale"));
  EXPECT_FALSE(KeyExists(class_key_ + "\\Programmable\\Junk"));
  EXPECT_EQ(Value(class_key_ + "\\InprocServer32", "Stale"), "<error 2>");
  EXPECT_EQ(Value("CLSID\\{OTHER}"), "Other Class");

  ASSERT_EQ(Run(kClassScript, true), S_OK) << "registering twice is fine";

  // Undone in the opposite order to registration.
  ASSERT_EQ(Run(kClassScript, false), S_OK);
  ASSERT_EQ(Run(kApplicationScript, false), S_OK);
  // The std::string conversions give the braced list one element type, as class_key_ already is
  // one.
  for (const std::string& gone : {class_key_, std::string("Example.Thing.1"), std::string("Example.Thing"),
                                  std::string("AppID\\{BBBBBBBB-CCCC-DDDD-EEEE-FFFFFFFFFFFF}"),
                                  std::string("AppID\\example.so")})
    EXPECT_FALSE(KeyExists(gone)) << gone;
  EXPECT_TRUE(KeyExists("CLSID")) << "NoRemove keys stay";
  EXPECT_TRUE(KeyExists("AppID"));
  EXPECT_EQ(Value("CLSID\\{OTHER}"), "Other Class");
  EXPECT_EQ(Value("AppID\\{OTHER}"), "Other");

  EXPECT_EQ(Run(kClassScript, false), S_OK) << "unregistering what is gone is fine";
  ReopenFromCopy();
  EXPECT_EQ(Value("CLSID\\{OTHER}"), "Other Class");
}

TEST_F(RegistrarTest, NoRemoveKeepsTheKeyAndItsDefaultButNotTheScriptsValuesAndSubkeys) {
  // The odd casing of noremove, VAL and S shows that keywords match without regard to case. Shared
  // is a marked key and Plain an unmarked one, so a single run shows how differently the two are
  // undone.
  const char* script = R"(
    HKCR {
      noremove Shared = s 'shared default' {
        VAL Owned = S 'mine'
        Owned.Sub { Deeper }
      }
      Plain = s 'plain' { Child }
    })";
  // Entries of another owner are placed under both keys first. Those under Shared must survive
  // unregistering, while the one under Plain goes with its key.
  Set("Shared", "Foreign", "theirs");
  Set("Shared\\Foreign.Sub", nullptr, "theirs");
  Set("Plain\\Foreign.Sub", nullptr, "theirs");
  ASSERT_EQ(Run(script, true), S_OK);
  EXPECT_EQ(Value("Shared", "Owned"), "mine");
  EXPECT_TRUE(KeyExists("Shared\\Owned.Sub\\Deeper"));

  ASSERT_EQ(Run(script, false), S_OK);
  // The default text stays with the NoRemove key, although the script itself wrote it; the named
  // value Owned and the subkey Owned.Sub are removed.
  EXPECT_EQ(Value("Shared"), "shared default");
  EXPECT_EQ(Value("Shared", "Owned"), "<error 2>");
  EXPECT_FALSE(KeyExists("Shared\\Owned.Sub"));
  EXPECT_EQ(Value("Shared", "Foreign"), "theirs");
  EXPECT_TRUE(KeyExists("Shared\\Foreign.Sub"));
  EXPECT_FALSE(KeyExists("Plain")) << "a plain key goes with everything below it";
}

TEST_F(RegistrarTest, ReadsQuotesBracesKeywordsAndReplacements) {
  // A doubled quote stands for one quote and a doubled percent sign for one percent. Inside quotes
  // NoRemove and val are plain names and not keywords.
  const char* script =
      "HKEY_CLASSES_ROOT{ 'It''s' = s 'a ''quoted'' %% value'\n"
      "  'NoRemove' = s NoQuotes {\n"
      "    val 'val' = s '%MODULE%'\n"
      "    '' }}\n"  // '' is not allowed as a key name: see the syntax errors
      ;
  std::string error;
  EXPECT_EQ(Run(script, true, &error), E_INVALIDARG);
  // Differs from the script above in how it uses '': as the name of a val entry it is allowed and
  // means the default value. That entry comes later than the text NoQuotes and replaces it.
  const char* valid =
      "HKEY_CLASSES_ROOT\n{ 'It''s' = s 'a ''quoted'' %% value'\n"
      "  'NoRemove' = s NoQuotes {\n"
      "    val 'val' = s '%MODULE%'\n"
      "    val '' = s 'default through val' }}\n"
      "HKCR { Second { First{Inner} }}";
  ASSERT_EQ(Run(valid, true, &error), S_OK) << error;
  EXPECT_EQ(Value("It's"), "a 'quoted' % value");
  EXPECT_EQ(Value("NoRemove"), "default through val");
  EXPECT_EQ(Value("NoRemove", "val"), "/opt/lib dir/it's {here}.so");
  EXPECT_TRUE(KeyExists("Second\\First{Inner}")) << "braces inside a word belong to the name";
}

TEST_F(RegistrarTest, SyntaxErrorsChangeNothing) {
  // Writing a key first makes sure there is a file whose bytes can be compared at the end.
  Set("Existing", nullptr, "before");
  const std::string before = FileBytes();
  // Many of the scripts hold a sound entry named Good ahead of the error, and the first has a
  // whole sound block. A runner that wrote while it was still parsing would leave Good behind, so
  // the entire script has to be parsed before the first write.
  const struct {
    const char* what;
    const char* script;
  } cases[] = {
      {"unterminated quote", "HKCR { Good = s 'ok' }\nHKCR { Key = s 'open }"},
      {"missing brace", "HKCR { Good { Inner }"},
      {"extra brace", "HKCR { Good } }"},
      {"unknown replacement", "HKCR { Good = s '%NOPE%' }"},
      {"unmatched percent", "HKCR { Good = s '50% off' }"},
      {"unsupported type", "HKCR { Good { val Number = d '5' } }"},
      {"unsupported root", "HKLM { Software }"},
      {"no root", "Good { }"},
      {"value without assignment", "HKCR { Good { val Name } }"},
      {"value without text", "HKCR { Good = s }"},
      {"both markers", "HKCR { NoRemove ForceRemove Good }"},
      {"empty key name", "HKCR { '' = s 'x' }"},
      {"separator in a key name", "HKCR { 'A\\B' }"},
      {"separator from a replacement", "HKCR { '%WINPATH%' }"},
      {"delete marker", "HKCR { Delete Good }"},
      {"stray equals", "HKCR { = s 'x' }"},
      {"brace as a name", "HKCR { NoRemove { } }"},
  };
  // Both directions must refuse the script, since unregistering with a half-read script could
  // delete keys. The message has to contain a line number prefix so that the place can be found.
  for (const auto& [what, script] : cases) {
    std::string error;
    EXPECT_EQ(RegistrarRun(script, kReplacements, true, &error), E_INVALIDARG) << what;
    EXPECT_NE(error.find("line "), std::string::npos) << what << ": " << error;
    EXPECT_EQ(RegistrarRun(script, kReplacements, false), E_INVALIDARG) << what;
  }
  EXPECT_FALSE(KeyExists("Good"));
  EXPECT_EQ(FileBytes(), before) << "nothing was written";
  EXPECT_EQ(RegistrarRun(nullptr, kReplacements, true), E_INVALIDARG);
}

TEST_F(RegistrarTest, RefusesScriptsNestedBeyondTheKeyDepthLimit) {
  // The braces balance, 600 nested keys closed by 600 braces plus the pair of the root, so depth
  // is the one thing wrong with the script.
  std::string deep = "HKCR {";
  for (int i = 0; i < 600; ++i) deep += " K {";
  for (int i = 0; i < 600; ++i) deep += " }";
  deep += " }";
  std::string error;
  EXPECT_EQ(Run(deep.c_str(), true, &error), E_INVALIDARG);
  // Even the outermost key is absent, so the depth is refused before anything is created.
  EXPECT_FALSE(KeyExists("K"));
}

}  // namespace
