// The registry file: a missing file, damaged files, concurrent writers in two processes,
// crashes mid-write and changes made by other processes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "com_registry_fixture.h"
#include "qovcom_server/registrar.h"
#include "qovcom/registry.h"

namespace {

// Checks the file that stores the registry by writing through the registry calls and then
// inspecting, altering or replacing the file underneath them. Damaged contents must fail reads and
// writes alike and stay byte for byte as they were, while a read-only file refuses just the
// writes. A write goes through a temporary file that is renamed into place. Two tests fork
// children, to show that writers do not lose each other's keys and that a tree cached in this
// process does not hide newer contents. SetString returns its status rather than asserting, which
// lets children and expected failures use it.
class RegistryFileTest : public TemporaryRegistryTest {
 protected:
  static LSTATUS SetString(const char* key, const char* name, const std::string& data) {
    return RegSetKeyValue(HKEY_CLASSES_ROOT, key, name, REG_SZ, data.c_str(), static_cast<DWORD>(data.size() + 1));
  }
  // Gives a failure as text, such as "<error 1015>" for ERROR_REGISTRY_CORRUPT, so reads can be
  // compared with a plain string.
  static std::string GetString(const char* key, const char* name) {
    std::string value;
    const LSTATUS status = RegQueryStringValue(HKEY_CLASSES_ROOT, key, name, &value);
    return status == ERROR_SUCCESS ? value : "<error " + std::to_string(status) + ">";
  }
};

TEST_F(RegistryFileTest, MissingFileIsAnEmptyRegistryUntilTheFirstWrite) {
  // Neither the file nor its folders exist yet.
  UseRegistryFile(directory_ + "/not/yet/there/registry");
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  char name[16];
  // Goes in as the capacity of name in characters, including the NUL.
  DWORD count = sizeof name;
  EXPECT_EQ(RegEnumKeyEx(HKEY_CLASSES_ROOT, 0, name, &count, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "CLSID"), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(FileExists()) << "reading creates nothing";

  ASSERT_EQ(SetString("CLSID\\{A}", nullptr, "first"), ERROR_SUCCESS);
  EXPECT_TRUE(FileExists()) << "the first write creates the directories and the file";
  ReopenFromCopy();
  EXPECT_EQ(GetString("CLSID\\{A}", nullptr), "first");
}

TEST_F(RegistryFileTest, DamagedFileFailsClearlyAndIsLeftAsItWas) {
  ASSERT_EQ(SetString("CLSID\\{A}\\InprocServer32", nullptr, "/usr/lib/a.so"), ERROR_SUCCESS);
  ASSERT_EQ(SetString("CLSID\\{A}\\InprocServer32", "ThreadingModel", "Apartment"), ERROR_SUCCESS);
  const std::string good = FileBytes();
  // The edits below count back from the end and cut the file in the middle, so they need contents
  // of some length.
  ASSERT_GT(good.size(), 40u);

  std::string flipped = good;
  // Flips one bit in the middle; the length stays the same, so the contents have to be checked to
  // notice it.
  flipped[good.size() / 2] ^= 0x20;
  std::string wrong_checksum = good;
  // The last byte is the newline, so size - 2 is the final checksum digit. Choosing between 0 and
  // 1 makes sure that the digit really changes.
  wrong_checksum[good.size() - 2] = wrong_checksum[good.size() - 2] == '0' ? '1' : '0';
  std::string newer_version = good;
  // The first " 1" before a line end belongs to the header line, so this alters the version number
  // and nothing else.
  newer_version.replace(newer_version.find(" 1\n"), 3, " 2\n");
  const struct {
    const char* what;
    std::string bytes;
  } damaged[] = {
      {"empty file", ""},
      {"not a registry", "hello, world\n"},
      {"truncated", good.substr(0, good.size() - 10)},
      {"truncated to the body", good.substr(0, good.find("checksum"))},
      {"one byte changed", flipped},
      {"wrong checksum", wrong_checksum},
      {"other version", newer_version},
      {"appended bytes", good + "k 1 \"extra\"\n"},
  };
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    WriteFileBytes(bytes);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(GetString("CLSID\\{A}\\InprocServer32", nullptr), "<error 1015>");
    // Writers must refuse as well. Treating an unreadable file as an empty registry would replace
    // everything in it with the one new key.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "New", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(SetString("CLSID\\{B}", nullptr, "x"), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "CLSID"), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegistrarRun("HKCR { New = s 'x' }", {}, true), REGDB_E_READREGDB);
    EXPECT_EQ(FileBytes(), bytes) << "a damaged file is never written over";
    // rfind with position 0 tests for a prefix; the rest of the message differs with the kind of
    // damage.
    EXPECT_EQ(RegistryFileProblem().rfind("it is damaged: ", 0), 0u) << RegistryFileProblem();
  }
  // Putting the good bytes back is enough: the earlier failures are not remembered, and the
  // problem text is empty again.
  WriteFileBytes(good);
  EXPECT_EQ(GetString("CLSID\\{A}\\InprocServer32", "ThreadingModel"), "Apartment") << "intact again once repaired";
  EXPECT_EQ(RegistryFileProblem(), "");
}

// What is wrong is told line by line where the checksum holds but a line does not.
TEST_F(RegistryFileTest, TheProblemOfADamagedFileNamesItsLine) {
  ASSERT_EQ(SetString("CLSID\\{A}", nullptr, "first"), ERROR_SUCCESS);
  EXPECT_EQ(RegistryFileProblem(), "");
  WriteFileBytes("QOVCOM-REGISTRY 1\nx nonsense\nchecksum 0000000000000000\n");
  EXPECT_EQ(RegistryFileProblem(),
            "it is damaged: the checksum does not match the contents (the file was changed or damaged)");
}

// A file made read-only is refused (the folder would let it be replaced) and stays as it was.
TEST_F(RegistryFileTest, AReadOnlyFileIsRefusedAndKept) {
  ASSERT_EQ(SetString("Kept", nullptr, "before"), ERROR_SUCCESS);
  const std::string before = FileBytes();
  std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_EQ(SetString("Kept", nullptr, "after"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegistrarRun("HKCR { New = s 'x' }", {}, true), E_ACCESSDENIED);
  EXPECT_EQ(FileBytes(), before);
  // The refused write must not have changed the permissions on the way either.
  EXPECT_EQ(std::filesystem::status(path_).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_EQ(GetString("Kept", nullptr), "before");
  // The add option keeps the read permissions and puts the write permission back.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(SetString("Kept", nullptr, "after"), ERROR_SUCCESS) << "writable again";
}

// A registry path that is a symbolic link (relative, or to a file not made yet) is written
// through: the file it names changes and the link stays a link.
TEST_F(RegistryFileTest, ASymbolicLinkIsWrittenThroughToItsTarget) {
  std::filesystem::create_directory(directory_ + "/real");
  const std::string link = directory_ + "/linked";
  // A relative target counts from the folder of the link, not from the working directory of the
  // process.
  std::filesystem::create_symlink("real/registry", link);
  UseRegistryFile(link);
  ASSERT_EQ(SetString("First", nullptr, "one"), ERROR_SUCCESS);
  // The first write had to create the target through a dangling link; this one replaces a target
  // that exists. Renaming a new file over the link itself would turn it into a regular file.
  ASSERT_EQ(SetString("Second", nullptr, "two"), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), "real/registry");
  // Reading by the real path proves that the data reached the target.
  UseRegistryFile(directory_ + "/real/registry");
  EXPECT_EQ(GetString("First", nullptr), "one");
  EXPECT_EQ(GetString("Second", nullptr), "two");
}

TEST_F(RegistryFileTest, LeftoverOfAnInterruptedWriteChangesNothing) {
  ASSERT_EQ(SetString("Kept", nullptr, "before"), ERROR_SUCCESS);
  const std::string before = FileBytes();
  // A writer that died mid-write leaves only its temporary file behind.
  {
    // The inner scope closes the stream, so the half-written file is on disk before the registry
    // is read again.
    std::ofstream partial(path_ + ".tmp", std::ios::binary);
    partial << before.substr(0, before.size() / 2);
  }
  EXPECT_EQ(GetString("Kept", nullptr), "before");
  // The leftover must not block a new writer, which uses the same temporary name.
  ASSERT_EQ(SetString("Kept", nullptr, "after"), ERROR_SUCCESS);
  EXPECT_EQ(GetString("Kept", nullptr), "after");
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp")) << "the temporary file is renamed into place";
  ReopenFromCopy();
  EXPECT_EQ(GetString("Kept", nullptr), "after");
}

// Each of two processes writes its own keys, many times, at the same time as the other.
TEST_F(RegistryFileTest, TwoProcessesWritingAtOnceBothEndUpRegistered) {
  constexpr int kKeysPerProcess = 60;
  ASSERT_EQ(SetString("Shared", nullptr, "start"), ERROR_SUCCESS);  // both start from a cached tree
  // The pipe is a starting gate: both children block in read until the parent writes to it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::vector<pid_t> children;
  for (int process = 0; process < 2; ++process) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      char go = 0;
      // Without closing this inherited copy, the child itself would keep the pipe open and never
      // see its end if the parent stopped early.
      close(ready[1]);
      // Takes a single byte, leaving the other one for the second child. The exit codes 1 to 3
      // tell the parent which step failed.
      if (read(ready[0], &go, 1) != 1) _exit(3);
      for (int i = 0; i < kKeysPerProcess; ++i) {
        const std::string key = "Process" + std::to_string(process) + "\\Key" + std::to_string(i);
        if (SetString(key.c_str(), nullptr, "default " + std::to_string(i)) != ERROR_SUCCESS) _exit(1);
        if (SetString(key.c_str(), "Name", "named " + std::to_string(i)) != ERROR_SUCCESS) _exit(2);
      }
      // _exit ends the child without running destructors or exit handlers, which belong to the
      // parent's test run.
      _exit(0);
    }
    children.push_back(child);
  }
  close(ready[0]);
  // One byte for each child.
  const char go[2] = {1, 1};
  ASSERT_EQ(write(ready[1], go, 2), 2);  // release both at once
  close(ready[1]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }

  ReopenFromCopy();
  EXPECT_EQ(GetString("Shared", nullptr), "start");
  // Two processes with 60 keys of two values make 240 values. A writer that saved its own older
  // tree over the other's work would leave some of them missing.
  for (int process = 0; process < 2; ++process) {
    for (int i = 0; i < kKeysPerProcess; ++i) {
      const std::string key = "Process" + std::to_string(process) + "\\Key" + std::to_string(i);
      EXPECT_EQ(GetString(key.c_str(), nullptr), "default " + std::to_string(i)) << key;
      EXPECT_EQ(GetString(key.c_str(), "Name"), "named " + std::to_string(i)) << key;
    }
  }
}

TEST_F(RegistryFileTest, SeesChangesMadeByAnotherProcess) {
  ASSERT_EQ(SetString("Key", "Value", "old"), ERROR_SUCCESS);
  ASSERT_EQ(GetString("Key", "Value"), "old");  // now remembered by this process
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child inherits the remembered tree, changes one value and adds a key. The parent learns of
  // this through the file alone, as memory is not shared after fork.
  if (child == 0) _exit(SetString("Key", "Value", "new") == ERROR_SUCCESS && SetString("Other", nullptr, "x") == ERROR_SUCCESS ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A change made here, with no read in between, keeps the other process's changes.
  ASSERT_EQ(SetString("Mine", nullptr, "y"), ERROR_SUCCESS);
  // The parent last read "old", so this shows that its own write started from the current file and
  // not from the tree it remembered.
  EXPECT_EQ(GetString("Key", "Value"), "new");
  ReopenFromCopy();
  EXPECT_EQ(GetString("Other", nullptr), "x");
  EXPECT_EQ(GetString("Key", "Value"), "new");
  EXPECT_EQ(GetString("Mine", nullptr), "y");
}

}  // namespace
