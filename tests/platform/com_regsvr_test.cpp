// qovregsvr: registering and unregistering the test server, and its failures.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "com_registry_fixture.h"
#include "com_test_server.h"
#include "qovcom/combase.h"
#include "qovcom/guid_text.h"
#include "qovcom/registry.h"

namespace {

// Runs the registration tool as a child process and checks its exit code, its output and the
// registry it leaves behind. The child inherits QOVCOM_REGISTRY from the fixture, so the tool and
// the test's own registry calls work on the same temporary file. One test registers a server,
// creates an object through it and unregisters it; the other walks through the failures, each kind
// with its own exit code.
constexpr char kTool[] = QOVREGSVR_PATH;
constexpr char kServerPath[] = QOV_TEST_SERVER;
constexpr char kNoEntryPath[] = QOV_TEST_NOENTRY;

// The exit code is -1 if the pipe could not be made or the child did not exit normally, and 127 if
// the tool could not be started.
struct RunResult {
  int exit_code;
  std::string output;  // stdout and stderr together
};

RunResult RunTool(const std::vector<std::string>& arguments) {
  int out[2];
  if (pipe(out) != 0) return {-1, "pipe failed"};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv{const_cast<char*>(kTool)};
    // The array only borrows the strings, which stay alive until execv replaces the process.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(kTool, argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test process.
    _exit(127);
  }
  // The parent must give up its write end, or the read loop would never see the end of the output.
  close(out[1]);
  RunResult result{-1, {}};
  char buffer[512];
  ssize_t got = 0;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  int status = 0;
  // Waiting comes after reading: a child that fills the pipe could not finish while nobody empties
  // it.
  if (waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

class RegsvrTest : public TemporaryRegistryTest {
 protected:
  // Reads a key's default value; a failure becomes text, so a missing key compares equal to
  // "<error 2>".
  static std::string Value(const std::string& path) {
    std::string value;
    const LSTATUS status = RegQueryStringValue(HKEY_CLASSES_ROOT, path.c_str(), nullptr, &value);
    return status == ERROR_SUCCESS ? value : "<error " + std::to_string(status) + ">";
  }
};

TEST_F(RegsvrTest, RegistersAndUnregistersAServer) {
  const RunResult registered = RunTool({kServerPath});
  ASSERT_EQ(registered.exit_code, 0) << registered.output;
  const std::string class_key = "CLSID\\" + GuidToString(CLSID_TestCounter);
  char absolute[PATH_MAX];
  ASSERT_NE(realpath(kServerPath, absolute), nullptr);
  EXPECT_EQ(Value(class_key + "\\InprocServer32"), absolute) << "the module registers its own absolute path";
  EXPECT_EQ(Value(class_key + "\\ProgID"), kTestCounterVersionedProgId);

  // The registration is usable: identifier to class to instance.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"QovComTest.Counter", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_TestCounter);
  void* pointer = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &pointer), S_OK);
  EXPECT_EQ(static_cast<ITestCounter*>(pointer)->Increment(), 1);
  static_cast<IUnknown*>(pointer)->Release();
  // The object is released first, so that its module can count as unused here.
  CoFreeUnusedLibraries();
  CoUninitialize();

  const RunResult unregistered = RunTool({"-u", kServerPath});
  ASSERT_EQ(unregistered.exit_code, 0) << unregistered.output;
  EXPECT_EQ(Value(class_key), "<error 2>");
  EXPECT_EQ(Value(std::string(kTestCounterProgId) + "\\CLSID"), "<error 2>");
  HKEY clsid_key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &clsid_key), ERROR_SUCCESS) << "CLSID stays";
  RegCloseKey(clsid_key);
}

TEST_F(RegsvrTest, ReportsWhatFailedAndExitsNonZero) {
  const RunResult usage = RunTool({});
  EXPECT_EQ(usage.exit_code, 1);
  EXPECT_NE(usage.output.find("usage"), std::string::npos) << usage.output;

  const RunResult missing = RunTool({directory_ + "/no-such-module.so"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.output.find("cannot load"), std::string::npos) << missing.output;

  const RunResult no_entry = RunTool({"-u", kNoEntryPath});
  EXPECT_EQ(no_entry.exit_code, 3);
  EXPECT_NE(no_entry.output.find("DllUnregisterServer"), std::string::npos) << no_entry.output;

  setenv("QOVCOM_TEST_SERVER_REFUSE", "1", 1);
  const RunResult refused = RunTool({kServerPath});
  // Unset at once, so the run on the damaged file below fails for its own reason.
  unsetenv("QOVCOM_TEST_SERVER_REFUSE");
  EXPECT_EQ(refused.exit_code, 4);
  EXPECT_NE(refused.output.find("DllRegisterServer"), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("0x80070005"), std::string::npos) << refused.output;
  // Also covers the three runs before it, and has to come before the test writes the file itself.
  EXPECT_FALSE(FileExists()) << "nothing was registered";

  WriteFileBytes("damaged");
  const RunResult damaged = RunTool({kServerPath});
  EXPECT_EQ(damaged.exit_code, 4);
  EXPECT_NE(damaged.output.find("0x80040150"), std::string::npos) << damaged.output;
  // The person is told which file to mend and what is wrong with it.
  EXPECT_NE(damaged.output.find(path_ + " cannot be used: it is damaged: the file is too short"), std::string::npos)
      << damaged.output;
  // The tool must leave a file it cannot read as it found it, not replace it with a new one.
  EXPECT_EQ(FileBytes(), "damaged");
}

}  // namespace
