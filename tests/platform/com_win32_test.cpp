// Win32 services: MulDiv rounding and overflow, the re-entrant mutex across threads, handle
// checks, the process heap and the Windows directory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "qovcom/win32.h"

namespace {

// The first three members are MulDiv's arguments in order. An expected value of -1 can mean
// failure or a real result: -1 * 1 / 2 is -0.5, which rounds away from zero to -1.
struct MulDivCase {
  INT number, numerator, denominator, expected;
};

// The product needs more than 32 bits even where the quotient fits: 2000000000 * 3 is 6000000000,
// and a quarter of that is 1500000000. The sign of the exact quotient decides the direction of
// rounding, so 15 / -2 = -7.5 gives -8. A zero divisor and a quotient outside INT both return -1.
TEST(MulDiv, RoundsHalvesAwayFromZeroAndFlagsOverflow) {
  const MulDivCase cases[] = {
      {5, 3, 2, 8},            // 7.5
      {-5, 3, 2, -8},          // -7.5
      {5, -3, 2, -8},
      {-5, -3, -2, -8},        // 15 / -2
      {3, 1, -2, -2},          // -1.5
      {1, 1, 2, 1},            // 0.5
      {-1, 1, 2, -1},
      {1, 1, 3, 0},            // 0.33
      {2, 1, 3, 1},            // 0.67
      {7, 1, 4, 2},            // 1.75
      {5, 1, 4, 1},            // 1.25
      {44100, 1000, 1000, 44100},
      {44100, 333, 1000, 14685},  // 14685.3
      {48000, 1, 3, 16000},
      {123, 0, 5, 0},
      {1, 1, 0, -1},           // zero divisor
      {INT_MAX, 2, 1, -1},     // overflow
      {INT_MIN, 1, 1, INT_MIN},
      {INT_MIN, -1, 1, -1},    // 2^31 does not fit
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {INT_MAX, INT_MAX, 1, -1},
      {2000000000, 3, 4, 1500000000},  // the product passes 32 bits
  };
  for (const MulDivCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << "*" << c.numerator << "/" << c.denominator);
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
  }
}

// Owns a mutex handle for a test.
struct MutexHandle {
  // Unnamed and not owned at first, so each test has to take the mutex itself.
  HANDLE h = CreateMutex(nullptr, FALSE, nullptr);
  ~MutexHandle() { CloseHandle(h); }
};

TEST(Mutex, OwnerReentersAndReleasesEachTaking) {
  MutexHandle mutex;
  ASSERT_NE(mutex.h, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex.h, INFINITE), WAIT_OBJECT_0);
  // A zero timeout never blocks, so without re-entry this would return WAIT_TIMEOUT. The mutex is
  // now taken twice and needs two releases.
  EXPECT_EQ(WaitForSingleObject(mutex.h, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex.h));
  // Still owned once: another thread cannot take it.
  DWORD otherResult = 0;
  // The check needs a second thread, since a wait on the owning thread would simply re-enter.
  // Joining before otherResult is read makes a plain variable sufficient.
  std::thread([&] { otherResult = WaitForSingleObject(mutex.h, 0); }).join();
  EXPECT_EQ(otherResult, WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mutex.h));
  EXPECT_FALSE(ReleaseMutex(mutex.h));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));
  std::thread([&] {
    otherResult = WaitForSingleObject(mutex.h, 0);
    // Releases before the thread ends; otherwise the mutex would be left abandoned.
    ReleaseMutex(mutex.h);
  }).join();
  EXPECT_EQ(otherResult, WAIT_OBJECT_0);
}

TEST(Mutex, SecondThreadWaitsUntilTheOwnerReleases) {
  MutexHandle mutex;
  ASSERT_EQ(WaitForSingleObject(mutex.h, INFINITE), WAIT_OBJECT_0);
  std::atomic<bool> acquired{false};
  DWORD timedResult = 0;
  std::thread waiter([&] {
    // The owner holds the mutex through its 50 ms sleep, which leaves room for this 20 ms wait to
    // run out before the wait without limit starts.
    timedResult = WaitForSingleObject(mutex.h, 20);
    if (WaitForSingleObject(mutex.h, INFINITE) == WAIT_OBJECT_0) acquired = true;
    ReleaseMutex(mutex.h);
  });
  // The owner re-enters while the other thread waits.
  EXPECT_EQ(WaitForSingleObject(mutex.h, INFINITE), WAIT_OBJECT_0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(acquired.load());
  ReleaseMutex(mutex.h);
  // Only one of the two takings has been given back, so the waiter must still be blocked.
  EXPECT_FALSE(acquired.load());
  ReleaseMutex(mutex.h);
  waiter.join();
  EXPECT_EQ(timedResult, WAIT_TIMEOUT);
  EXPECT_TRUE(acquired.load());
}

TEST(Mutex, OtherThreadCannotReleaseIt) {
  MutexHandle mutex;
  ASSERT_EQ(WaitForSingleObject(mutex.h, INFINITE), WAIT_OBJECT_0);
  BOOL released = TRUE;
  DWORD error = 0;
  std::thread([&] {
    released = ReleaseMutex(mutex.h);
    // The last error is kept per thread, so it has to be read on the thread whose call failed.
    error = GetLastError();
  }).join();
  EXPECT_FALSE(released);
  EXPECT_EQ(error, DWORD(ERROR_NOT_OWNER));
  EXPECT_TRUE(ReleaseMutex(mutex.h));
}

TEST(Mutex, InitialOwnerHoldsItFromCreation) {
  // Uses a bare handle because MutexHandle creates its mutex without an owner. Initial ownership
  // counts as one taking: the first release succeeds and the second is refused.
  HANDLE owned = CreateMutex(nullptr, TRUE, nullptr);
  DWORD otherResult = 0;
  std::thread([&] { otherResult = WaitForSingleObject(owned, 0); }).join();
  EXPECT_EQ(otherResult, WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(owned));
  EXPECT_FALSE(ReleaseMutex(owned));
  EXPECT_TRUE(CloseHandle(owned));
}

TEST(Mutex, ThreadEndingWhileOwningAbandonsIt) {
  MutexHandle mutex;
  std::thread([&] { WaitForSingleObject(mutex.h, INFINITE); }).join();
  // WAIT_ABANDONED still grants ownership and is reported once. The next wait is an ordinary
  // re-entry, so two releases are needed in all.
  EXPECT_EQ(WaitForSingleObject(mutex.h, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex.h));
  EXPECT_EQ(WaitForSingleObject(mutex.h, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex.h));
}

TEST(Handles, ClosedNullAndUnknownHandlesAreRefused) {
  HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
  ASSERT_TRUE(CloseHandle(mutex));
  EXPECT_FALSE(CloseHandle(mutex));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_FAILED);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  // The process heap is passed around as a HANDLE, but it is not an object that CloseHandle may
  // close.
  EXPECT_FALSE(CloseHandle(GetProcessHeap()));
  int notAHandle = 0;
  EXPECT_EQ(WaitForSingleObject(&notAHandle, 0), WAIT_FAILED);
  // Named mutexes are refused with an error of their own instead of quietly returning an unnamed
  // one.
  EXPECT_EQ(CreateMutex(nullptr, FALSE, "named"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
}

TEST(Heap, ZeroFillsAndKeepsContentsWhenResized) {
  HANDLE heap = GetProcessHeap();
  auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 13));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(block[i], 0);
  // The size reported is the 13 bytes requested, not a figure rounded up by the allocator.
  EXPECT_EQ(HeapSize(heap, 0, block), 13u);
  // A nonzero pattern tells the kept bytes apart from the zeros that the resize has to add from
  // index 13 to 3999.
  std::memset(block, 0xAB, 13);
  block = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 4000));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(block[i], 0xAB);
  for (int i = 13; i < 4000; ++i) ASSERT_EQ(block[i], 0) << i;
  // Growing in place is refused, and the old block stays valid. The result is not assigned to
  // block, which would lose the only pointer to it. Shrinking in place returns the same address.
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, block, 5000), nullptr);
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, block, 8), block);
  EXPECT_EQ(HeapSize(heap, 0, block), 8u);
  EXPECT_TRUE(HeapFree(heap, 0, block));

  // A request for zero bytes still yields a real block, which has to be freed like the others.
  void* empty = HeapAlloc(heap, 0, 0);
  EXPECT_NE(empty, nullptr);
  EXPECT_TRUE(HeapFree(heap, 0, empty));
}

TEST(Heap, RefusesOtherHeapsAndNullBlocks) {
  HANDLE heap = GetProcessHeap();
  int other = 0;
  EXPECT_EQ(HeapAlloc(&other, 0, 8), nullptr);
  EXPECT_EQ(HeapAlloc(heap, 0, SIZE_MAX), nullptr);
  EXPECT_EQ(HeapReAlloc(heap, 0, nullptr, 8), nullptr);
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  void* block = HeapAlloc(heap, 0, 8);
  EXPECT_FALSE(HeapFree(&other, 0, block));
  EXPECT_EQ(HeapReAlloc(heap, 0, block, SIZE_MAX), nullptr);
  // HeapSize reports failure as the largest SIZE_T, since 0 is a possible size. The refused calls
  // leave block allocated, so it is freed through its own heap below.
  EXPECT_EQ(HeapSize(&other, 0, block), static_cast<SIZE_T>(-1));
  EXPECT_TRUE(HeapFree(heap, 0, block));
}

// Restores WINDIR after a test that changes it.
class WindowsDirectoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because a later setenv may invalidate the pointer from getenv. The flag
    // keeps an unset variable distinct from an empty one, so that TearDown can restore either.
    if (const char* value = std::getenv("WINDIR")) saved_ = value, hadValue_ = true;
  }
  void TearDown() override {
    if (hadValue_) {
      setenv("WINDIR", saved_.c_str(), 1);
    } else {
      unsetenv("WINDIR");
    }
  }
  std::string saved_;
  bool hadValue_ = false;
};

TEST_F(WindowsDirectoryTest, ComesFromWindirElseTheDataDirectory) {
  setenv("WINDIR", "/opt/windows", 1);
  EXPECT_EQ(GetWindowsDirectoryUtf8(), "/opt/windows");
  unsetenv("WINDIR");
  // The installed data directory, or the build tree's folder while nothing is installed.
  const std::string fallback = GetWindowsDirectoryUtf8();
  EXPECT_TRUE(fallback.ends_with("/share/qovwmv") || fallback.ends_with("/windows")) << fallback;
  // An empty variable counts as unset and gives the same fallback.
  setenv("WINDIR", "", 1);
  EXPECT_EQ(GetWindowsDirectoryUtf8(), fallback);
}

TEST_F(WindowsDirectoryTest, AnsiFormNeverWritesPastTheBuffer) {
  setenv("WINDIR", "/w/dir", 1);
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  // "/w/dir" has 6 characters and needs 7 bytes with its NUL. A buffer that is too small gets the
  // needed size, 7, and is not written to; on success the result is 6, without the NUL.
  EXPECT_EQ(GetWindowsDirectoryA(buffer, 6), 7u);  // needs 6 characters and the NUL
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(GetWindowsDirectoryA(nullptr, 0), 7u);
  EXPECT_EQ(GetWindowsDirectoryA(buffer, 7), 6u);
  EXPECT_STREQ(buffer, "/w/dir");
  // The NUL sits at index 6, so index 7 is the first byte beyond the stated size and has to keep
  // its fill.
  EXPECT_EQ(buffer[7], 'x');
}

}  // namespace
