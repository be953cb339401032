// The registry functions: keys, values, deletion, enumeration and argument checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "com_registry_fixture.h"
#include "qovcom/registry.h"

namespace {

// Exercises the registry functions with real calls against a fresh temporary file for each fixture
// test, checking both the returned status and the out parameters. Tests get keys through Create or
// direct calls and put the handles in a shared list, which TearDown closes. Set and Get move
// values as strings, with Get turning a failure into text so that one comparison covers data and
// errors. Where persistence matters, a test calls ReopenFromCopy and opens its keys again, so that
// the later reads depend on the bytes in the file. The last test stands outside the fixture and
// checks only how the file's path follows the environment.
class RegistryTest : public TemporaryRegistryTest {
 protected:
  // Closes the handles before the base class unsets the variable and removes the directory. The
  // statuses are ignored on purpose: the list may hold a handle whose key was deleted, or a null
  // one left by a failed expectation.
  void TearDown() override {
    for (HKEY key : open_) RegCloseKey(key);
    TemporaryRegistryTest::TearDown();
  }

  // Creates the key with any parents that are missing, or opens it if it exists. A failure is
  // recorded with EXPECT, since ASSERT cannot be used in a function that returns a value, and the
  // caller then gets null. The handle belongs to open_, so a test must not close it itself.
  HKEY Create(const char* path, HKEY parent = HKEY_CLASSES_ROOT) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    if (key) open_.push_back(key);
    return key;
  }

  // The size passed includes the terminating NUL that c_str() guarantees, so "abcdef" is handed
  // over as 7 bytes. A null name or "" sets the key's default value.
  static LSTATUS Set(HKEY key, const char* name, const std::string& data) {
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                         static_cast<DWORD>(data.size() + 1));
  }

  // The value's data without its terminating NUL, or "<error N>".
  static std::string Get(HKEY key, const char* name) {
    // The value is read in two calls: the first has no buffer and only learns the size, the second
    // fetches that many bytes.
    DWORD size = 0;
    DWORD type = REG_NONE;
    LSTATUS status = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return "<error " + std::to_string(status) + ">";
    std::vector<BYTE> data(size);
    status = RegQueryValueEx(key, name, nullptr, &type, data.data(), &size);
    if (status != ERROR_SUCCESS) return "<error " + std::to_string(status) + ">";
    EXPECT_EQ(type, REG_SZ);
    // back() needs at least one byte, which holds even for a value stored with no data, because
    // the terminator is counted in the reported size.
    EXPECT_EQ(data.back(), 0) << "values come back NUL-terminated";
    // The length comes from the size and not from a search for NUL, so a NUL inside the data
    // survives the comparison.
    return std::string(reinterpret_cast<const char*>(data.data()), size - 1);
  }

  // Lists the direct subkeys in the order the registry reports them, by raising the index until
  // ERROR_NO_MORE_ITEMS.
  static std::vector<std::string> SubkeyNames(HKEY key) {
    std::vector<std::string> names;
    char name[256];
    for (DWORD index = 0;; ++index) {
      // The count works both ways: the buffer's capacity with room for the NUL goes in, and the
      // name's length without it comes out. It must be set again on each turn, or a short name
      // would shrink the room for the next one.
      DWORD count = sizeof name;
      const LSTATUS status = RegEnumKeyEx(key, index, name, &count, nullptr, nullptr, nullptr, nullptr);
      if (status == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(status, ERROR_SUCCESS);
      // An unexpected status ends the loop as well; otherwise a lasting error would keep it
      // running without end.
      if (status != ERROR_SUCCESS) break;
      EXPECT_EQ(count, std::strlen(name));
      names.emplace_back(name, count);
    }
    return names;
  }

  // Handles that TearDown closes, in the order they were opened.
  std::vector<HKEY> open_;
};

TEST_F(RegistryTest, CreatesOpensSetsAndQueries) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // One call creates all three levels. "{X}" is not a real class identifier, and none is needed:
  // to the registry it is just a name.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                           &disposition),
            ERROR_SUCCESS);
  open_.push_back(key);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_EQ(Set(key, nullptr, "/usr/lib/module.so"), ERROR_SUCCESS);
  EXPECT_EQ(Set(key, "ThreadingModel", "Apartment"), ERROR_SUCCESS);

  HKEY again = nullptr;
  // The same path again succeeds with a handle of its own; only the disposition tells that nothing
  // new was created.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &again,
                           &disposition),
            ERROR_SUCCESS);
  open_.push_back(again);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{X}", 0, KEY_READ, &opened), ERROR_SUCCESS);
  open_.push_back(opened);
  HKEY server = nullptr;
  // The path is relative to the handle given, so opening in two steps must reach the same key, and
  // the same values, as the full path from the root.
  ASSERT_EQ(RegOpenKeyEx(opened, "InprocServer32", 0, KEY_READ, &server), ERROR_SUCCESS);
  open_.push_back(server);
  EXPECT_EQ(Get(server, nullptr), "/usr/lib/module.so");
  EXPECT_EQ(Get(server, ""), "/usr/lib/module.so") << "\"\" is the default value too";
  EXPECT_EQ(Get(server, "ThreadingModel"), "Apartment");
  // Error 2 is ERROR_FILE_NOT_FOUND. The key exists, since it was made on the way to its subkey,
  // but no default value was ever set on it.
  EXPECT_EQ(Get(opened, nullptr), "<error 2>") << "a key without a default value";
  EXPECT_EQ(Get(server, "Missing"), "<error 2>");

  // Starts as a non-null pattern, so that the null seen afterwards proves the failed open wrote to
  // the result.
  HKEY missing = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{Y}", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);

  std::string text;
  EXPECT_EQ(RegQueryStringValue(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32", "ThreadingModel", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "Apartment");
  // Creates the missing key path and sets the value in one call. The size 5 is the four letters of
  // "text" and the NUL.
  EXPECT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, "New\\Key", "Name", REG_SZ, "text", 5), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryStringValue(HKEY_CLASSES_ROOT, "New\\Key", "Name", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "text");
  EXPECT_EQ(RegQueryStringValue(HKEY_CLASSES_ROOT, "New\\Nothing", "Name", &text), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, QueryReportsSizesAndRefusesShortBuffers) {
  HKEY key = Create("Sizes");
  ASSERT_EQ(Set(key, "Name", "abcdef"), ERROR_SUCCESS);
  DWORD size = 0;
  // Without a buffer the call succeeds and reports the size needed: six letters and the NUL make
  // 7.
  ASSERT_EQ(RegQueryValueEx(key, "Name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 7u);
  BYTE buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // One byte too few. The call must fail as a whole and report 7, not deliver the part that would
  // fit.
  size = 6;
  EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(buffer[0], '#') << "a short buffer is left untouched";
  // Exactly enough. The eighth byte of the buffer keeps its '#', which shows that nothing is
  // written past the reported size.
  size = 7;
  ASSERT_EQ(RegQueryValueEx(key, "Name", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "abcdef");
  EXPECT_EQ(buffer[7], '#');

  // Data given without a terminator is stored as it is and comes back terminated.
  ASSERT_EQ(RegSetValueEx(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("xyz"), 3), ERROR_SUCCESS);
  // Three bytes went in; Get checks that the last byte returned is a NUL and drops it, so "xyz"
  // here means a reported size of 4.
  EXPECT_EQ(Get(key, "Bare"), "xyz");
  // Null data is accepted only because the size is 0; with size 2 the same call is refused, as
  // RefusesBadArgumentsAndHandles checks. The value exists afterwards and reads back as a lone
  // NUL.
  ASSERT_EQ(RegSetValueEx(key, "Empty", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(Get(key, "Empty"), "");
}

TEST_F(RegistryTest, NamesMatchWithoutRegardToAsciiCase) {
  HKEY key = Create("Foo\\Bar");
  ASSERT_EQ(Set(key, "ThreadingModel", "Apartment"), ERROR_SUCCESS);
  HKEY other = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "fOO\\bAR", 0, KEY_READ, &other), ERROR_SUCCESS);
  open_.push_back(other);
  EXPECT_EQ(Get(other, "THREADINGMODEL"), "Apartment");
  // Writes through the second handle under another spelling. The read through the first handle
  // must see the change, so both handles and both spellings lead to one value.
  ASSERT_EQ(Set(other, "threadingmodel", "Both"), ERROR_SUCCESS);
  EXPECT_EQ(Get(key, "ThreadingModel"), "Both") << "one value, whatever the case";

  DWORD disposition = 0;
  HKEY upper = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "FOO", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &upper, &disposition),
            ERROR_SUCCESS);
  open_.push_back(upper);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  // The root has just one subkey at this point. This check has to stay ahead of the next Create,
  // which adds another key below the root.
  EXPECT_EQ(SubkeyNames(HKEY_CLASSES_ROOT), std::vector<std::string>{"Foo"}) << "the first spelling is kept";

  // Only ASCII letters fold: other bytes must match exactly.
  Create("\xC3\xA9t\xC3\xA9");  // "été"
  HKEY folded = nullptr;
  // Only the middle letter differs, 't' against 'T', and that is ASCII, so the key is found.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "\xC3\xA9T\xC3\xA9", 0, KEY_READ, &folded), ERROR_SUCCESS);
  open_.push_back(folded);
  // Here the accented letters are upper case too: their second byte is 0x89 instead of 0xA9. These
  // bytes are not folded, so the name is a different one.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "\xC3\x89T\xC3\x89", 0, KEY_READ, &folded), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, AnyCharactersRoundTripThroughTheFile) {
  // Holds quotes, braces, control characters and UTF-8, but no backslash, because in a path a
  // backslash separates keys.
  const std::string key_name = "Key with spaces, \"quotes\", 'ticks', %PERCENT%, {braces}, \t tab, \x01\x7F and \xE2\x82\xAC";
  // Value names are not paths, so these may contain backslashes and line breaks. The last pair
  // looks like an escape sequence but is plain text: it must come back as a backslash, an 'x' and
  // digits, not as the character those digits would name.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"back\\slash", "C:\\path\\to\\file"},
      {"line\nbreak\r\n", "first\nsecond\n"},
      {"quote\"", "\"quoted\" and \\\" escaped"},
      {"\xF0\x9F\x8E\xAC utf-8", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"", "default value"},
      {"\\x41 not an escape", "\\x00\\\\"},
  };
  HKEY key = Create(("Outer\\" + key_name).c_str());
  for (const auto& [name, data] : values) {
    // The size leaves out the terminator here, so these values also depend on the registry adding
    // one when Get reads them.
    ASSERT_EQ(RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                            static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }
  // The length is given explicitly because construction from a plain literal would stop at the
  // first NUL: 3 letters, the NUL and 6 letters make 10.
  const std::string embedded("nul\0inside", 10);
  ASSERT_EQ(RegSetValueEx(key, "embedded", 0, REG_SZ, reinterpret_cast<const BYTE*>(embedded.data()),
                          static_cast<DWORD>(embedded.size() + 1)),
            ERROR_SUCCESS);

  // From here on the handles opened before are of no use for the test; the keys are opened anew
  // from the copied file.
  ReopenFromCopy();
  HKEY reread = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, ("Outer\\" + key_name).c_str(), 0, KEY_READ, &reread), ERROR_SUCCESS);
  open_.push_back(reread);
  for (const auto& [name, data] : values) EXPECT_EQ(Get(reread, name.c_str()), data) << name;
  EXPECT_EQ(Get(reread, "embedded"), embedded);
  HKEY outer = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Outer", 0, KEY_READ, &outer), ERROR_SUCCESS);
  open_.push_back(outer);
  // A single subkey with the exact name shows that no character in it was taken for a separator or
  // lost in the file.
  EXPECT_EQ(SubkeyNames(outer), std::vector<std::string>{key_name});
}

TEST_F(RegistryTest, DeletesKeysValuesAndWholeTrees) {
  Create("Tree\\A\\Deep\\Deeper");
  HKEY b = Create("Tree\\B");
  ASSERT_EQ(Set(b, "Value", "x"), ERROR_SUCCESS);
  // "Tree" already exists as the parent of the others, so this only opens it.
  HKEY tree = Create("Tree");
  ASSERT_EQ(Set(tree, nullptr, "default"), ERROR_SUCCESS);

  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Tree\\A"), ERROR_ACCESS_DENIED) << "a key with subkeys stays";
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Tree\\A\\Deep\\Deeper"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Tree\\A\\Deep\\Deeper"), ERROR_FILE_NOT_FOUND);
  // An empty subkey means the handle's own key, which for the root is refused.
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED) << "the root stays";

  // The delete uses another case than the set, and the second delete then finds nothing, so it was
  // the same value.
  EXPECT_EQ(RegDeleteValue(b, "value"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(b, "Value"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(b, ""), ERROR_SUCCESS) << "\"\" deletes the handle's own key";
  // The handle itself is still open, which is why the status is ERROR_KEY_DELETED and not
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(Set(b, "Value", "x"), ERROR_KEY_DELETED) << "a handle of a deleted key";
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(b, nullptr, nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);

  // "Tree\\A" still has its subkey "Deep", which made RegDeleteKey refuse it above. With a named
  // subkey the tree delete removes that key too, and as B is already gone, "Tree" is left without
  // subkeys.
  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "Tree\\A"), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(tree), std::vector<std::string>{});
  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "Tree\\A"), ERROR_FILE_NOT_FOUND);

  Create("Tree\\C\\D");
  EXPECT_EQ(RegDeleteTree(tree, nullptr), ERROR_SUCCESS) << "null empties the key itself";
  EXPECT_EQ(SubkeyNames(tree), std::vector<std::string>{});
  // The default value set at the start is gone as well, so emptying a key covers its values and
  // not only its subkeys.
  EXPECT_EQ(Get(tree, nullptr), "<error 2>");
  HKEY still = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Tree", 0, KEY_READ, &still), ERROR_SUCCESS);
  open_.push_back(still);

  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "Tree"), ERROR_SUCCESS);
  // Checks the deletion in the file's bytes too, not just in what the process remembers.
  ReopenFromCopy();
  EXPECT_EQ(SubkeyNames(HKEY_CLASSES_ROOT), std::vector<std::string>{});
}

TEST_F(RegistryTest, EnumeratesSubkeysAndValues) {
  // Created in an order that is not alphabetical, so the sorted result cannot be the creation
  // order.
  for (const char* name : {"zeta", "Alpha", "beta", "Gamma"}) Create((std::string("List\\") + name).c_str());
  HKEY list = Create("List");
  // The order ignores case: by byte value "Gamma" would come before "beta".
  EXPECT_EQ(SubkeyNames(list), (std::vector<std::string>{"Alpha", "beta", "Gamma", "zeta"}));

  char name[8];
  DWORD count = 5;  // "Alpha" needs 6 with its NUL
  std::memset(name, '#', sizeof name);
  EXPECT_EQ(RegEnumKeyEx(list, 0, name, &count, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // On ERROR_MORE_DATA the count includes the NUL, 6 for "Alpha"; on success it is the length
  // without it.
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(name[0], '#');
  // Filled beforehand, so that the empty string below shows the class buffer was written.
  char class_name[4] = "xyz";
  DWORD class_count = sizeof class_name;
  count = sizeof name;
  ASSERT_EQ(RegEnumKeyEx(list, 3, name, &count, nullptr, class_name, &class_count, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "zeta");
  EXPECT_STREQ(class_name, "");
  count = sizeof name;
  EXPECT_EQ(RegEnumKeyEx(list, 4, name, &count, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  ASSERT_EQ(Set(list, "Second", "2"), ERROR_SUCCESS);
  ASSERT_EQ(Set(list, nullptr, "default"), ERROR_SUCCESS);
  ASSERT_EQ(Set(list, "Third", "three"), ERROR_SUCCESS);
  ASSERT_EQ(Set(list, "second", "two"), ERROR_SUCCESS);  // same value, keeps its place
  // Values keep the order in which they were first set, unlike subkeys, which come sorted. Setting
  // "second" changed the data but neither the place nor the spelling of "Second".
  const std::vector<std::pair<std::string, std::string>> expected = {{"Second", "two"}, {"", "default"}, {"Third", "three"}};
  for (DWORD index = 0; index < expected.size(); ++index) {
    char value_name[16];
    DWORD name_count = sizeof value_name;
    BYTE data[16];
    DWORD data_size = sizeof data;
    DWORD type = REG_NONE;
    ASSERT_EQ(RegEnumValue(list, index, value_name, &name_count, nullptr, &type, data, &data_size), ERROR_SUCCESS);
    // The two sizes count differently: the name's excludes its NUL, the data's includes it.
    // "Third" gives 5 and "three" gives 6.
    EXPECT_EQ(std::string(value_name, name_count), expected[index].first);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data)), expected[index].second);
    EXPECT_EQ(data_size, expected[index].second.size() + 1);
    EXPECT_EQ(type, REG_SZ);
  }
  char value_name[16];
  DWORD name_count = sizeof value_name;
  EXPECT_EQ(RegEnumValue(list, 3, value_name, &name_count, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  // A short data buffer: both sizes reported, neither buffer written.
  BYTE data[3];
  std::memset(data, '#', sizeof data);
  std::memset(value_name, '#', sizeof value_name);
  DWORD data_size = sizeof data;
  name_count = sizeof value_name;
  // The name would fit, but "three" needs 6 bytes and the buffer has 3. One short buffer is enough
  // to hold back both.
  EXPECT_EQ(RegEnumValue(list, 2, value_name, &name_count, nullptr, nullptr, data, &data_size), ERROR_MORE_DATA);
  EXPECT_EQ(data_size, 6u);
  EXPECT_EQ(value_name[0], '#');
  EXPECT_EQ(data[0], '#');
  name_count = 5;  // "Third" needs 6
  EXPECT_EQ(RegEnumValue(list, 2, value_name, &name_count, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(name_count, 6u);
}

TEST_F(RegistryTest, RefusesBadArgumentsAndHandles) {
  HKEY key = Create("Args");
  HKEY result = nullptr;
  const BYTE data[] = "x";
  DWORD size = 4;
  BYTE buffer[4];
  char name[8];
  DWORD count = sizeof name;
  struct Case {
    const char* what;
    LSTATUS status;
    LSTATUS expected;
  };
  // Every call runs while the array is being built, before the first comparison, so one wrong
  // status does not hide the others. "Args" has no subkey and no value, yet the expected status is
  // ERROR_INVALID_PARAMETER throughout: arguments are checked before anything is looked up. The
  // two separators in "A\\\\B" leave an empty name between them.
  const Case cases[] = {
      {"create, null result", RegCreateKeyEx(key, "A", 0, nullptr, 0, 0, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER},
      {"create, null subkey", RegCreateKeyEx(key, nullptr, 0, nullptr, 0, 0, nullptr, &result, nullptr), ERROR_INVALID_PARAMETER},
      {"create, reserved", RegCreateKeyEx(key, "A", 1, nullptr, 0, 0, nullptr, &result, nullptr), ERROR_INVALID_PARAMETER},
      {"create, volatile", RegCreateKeyEx(key, "A", 0, nullptr, 1, 0, nullptr, &result, nullptr), ERROR_INVALID_PARAMETER},
      {"create, empty name", RegCreateKeyEx(key, "A\\\\B", 0, nullptr, 0, 0, nullptr, &result, nullptr), ERROR_INVALID_PARAMETER},
      {"create, leading separator", RegCreateKeyEx(key, "\\A", 0, nullptr, 0, 0, nullptr, &result, nullptr), ERROR_INVALID_PARAMETER},
      {"create, trailing separator", RegCreateKeyEx(key, "A\\", 0, nullptr, 0, 0, nullptr, &result, nullptr), ERROR_INVALID_PARAMETER},
      {"open, null result", RegOpenKeyEx(key, "A", 0, 0, nullptr), ERROR_INVALID_PARAMETER},
      {"open, options", RegOpenKeyEx(key, "", 1, 0, &result), ERROR_INVALID_PARAMETER},
      {"set, other type", RegSetValueEx(key, "V", 0, 4 /* REG_DWORD */, data, 2), ERROR_INVALID_PARAMETER},
      {"set, reserved", RegSetValueEx(key, "V", 1, REG_SZ, data, 2), ERROR_INVALID_PARAMETER},
      {"set, null data", RegSetValueEx(key, "V", 0, REG_SZ, nullptr, 2), ERROR_INVALID_PARAMETER},
      {"query, data without size", RegQueryValueEx(key, "V", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER},
      {"query, reserved", RegQueryValueEx(key, "V", &size, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER},
      {"query string, null out", RegQueryStringValue(key, nullptr, "V", nullptr), ERROR_INVALID_PARAMETER},
      {"delete key, null subkey", RegDeleteKey(key, nullptr), ERROR_INVALID_PARAMETER},
      {"enum key, null name", RegEnumKeyEx(key, 0, nullptr, &count, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER},
      {"enum key, null count", RegEnumKeyEx(key, 0, name, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER},
      {"enum key, class without count", RegEnumKeyEx(key, 0, name, &count, nullptr, name, nullptr, nullptr), ERROR_INVALID_PARAMETER},
      {"enum value, null name", RegEnumValue(key, 0, nullptr, &count, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER},
      {"enum value, data without size", RegEnumValue(key, 0, name, &count, nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
  // All the refused creates and opens shared this result, and none of them may leave a handle in
  // it.
  EXPECT_EQ(result, nullptr);

  // Handles that were never issued, or were closed, are refused without being used.
  HKEY bogus = reinterpret_cast<HKEY>(&buffer);
  HKEY closed = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Args", 0, 0, &closed), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  // The cast gives the null the same type as the others, which the braced list needs to deduce its
  // element type.
  for (HKEY handle : {bogus, closed, static_cast<HKEY>(nullptr)}) {
    EXPECT_EQ(RegCloseKey(handle), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(handle, "", 0, 0, &result), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyEx(handle, "A", 0, nullptr, 0, 0, nullptr, &result, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueEx(handle, "V", 0, REG_SZ, data, 2), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(handle, "V", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteTree(handle, nullptr), ERROR_INVALID_HANDLE);
  }
  // Closing the predefined root reports success but has no effect, as the open that follows shows.
  EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
  HKEY root_again = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Args", 0, 0, &root_again), ERROR_SUCCESS) << "the root stays open";
  open_.push_back(root_again);
  // Searches for the name with both quotes, so the existing key "Args" does not match.
  EXPECT_FALSE(FileExists() && FileBytes().find("\"A\"") != std::string::npos) << "no refused call wrote a key";
}

TEST_F(RegistryTest, KeepsPathsWithinTheDepthLimit) {
  std::string path = "D";
  // One name plus 511 more gives a path of 512 keys.
  for (int i = 1; i < 512; ++i) path += "\\D";
  HKEY deepest = Create(path.c_str());
  ASSERT_NE(deepest, nullptr);
  HKEY too_deep = nullptr;
  // The path passed is a single name, so the limit must count from the root and not just the names
  // in this call.
  EXPECT_EQ(RegCreateKeyEx(deepest, "D", 0, nullptr, 0, 0, nullptr, &too_deep, nullptr), ERROR_INVALID_PARAMETER);
  ReopenFromCopy();
  HKEY reread = nullptr;
  // The file with the deepest allowed path has to be readable again, not only writable.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, 0, &reread), ERROR_SUCCESS);
  open_.push_back(reread);
}

// Changes the process environment directly, so it saves the three variables first and restores
// them at the end. The checks use EXPECT, which lets the test run on to the restoring loop after a
// failure.
TEST(RegistryFilePathTest, FollowsTheEnvironment) {
  struct Saved {
    const char* name;
    // A copy, because the pointer from getenv may not outlive the setenv calls below.
    std::string value;
    // Tells an unset variable from an empty one, so that it is unset again afterwards and not set
    // to "".
    bool set;
  };
  std::vector<Saved> saved;
  for (const char* name : {"QOVCOM_REGISTRY", "XDG_DATA_HOME", "HOME"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value ? value : "", value != nullptr});
  }
  // The steps add one variable at a time, from the weakest to the strongest: HOME alone, then
  // XDG_DATA_HOME, which counts only when it is an absolute path, then QOVCOM_REGISTRY, which is
  // used as the whole path with nothing appended.
  setenv("HOME", "/home/someone", 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("QOVCOM_REGISTRY");
  EXPECT_EQ(RegistryFilePath(), "/home/someone/.local/share/qovcom/registry");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(RegistryFilePath(), "/home/someone/.local/share/qovcom/registry");
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(RegistryFilePath(), "/data/qovcom/registry");
  setenv("QOVCOM_REGISTRY", "/tmp/explicit", 1);
  EXPECT_EQ(RegistryFilePath(), "/tmp/explicit");
  for (const Saved& s : saved) {
    if (s.set) setenv(s.name, s.value.c_str(), 1);
    else unsetenv(s.name);
  }
}

}  // namespace
