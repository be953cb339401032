// The owners of Automation types and heap blocks: what each gives up and when, and the bounds a
// media-type copy keeps its format block to.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "qovcom/bstr_heap_block.h"
#include "qovcom/bstr_owner.h"
#include "qovcom/heap_block.h"
#include "qovcom/media_type_copy.h"
#include "qovcom/out_pointer.h"
#include "qovcom/safe_array_owner.h"
#include "qovcom/task_memory_owner.h"
#include "qovcom/win32.h"

namespace {

// Checks the owners of BSTRs, SAFEARRAYs, task memory and process-heap blocks, along with the
// media-type copy and the ClearOut helper. Ownership leaves through Detach or a move, and the raw
// resource must then be released with the function that matches its allocator. The later tests
// turn to limits: sizes that overflow, format blocks that reach outside their allocation, and null
// out-pointers.
TEST(ComOwnersTest, DetachHandsOverAndResetFrees) {
  qovcom::BstrOwner text = qovcom::BstrOwner::FromText(u"abc");
  ASSERT_TRUE(text);
  BSTR handed = text.Detach();
  EXPECT_FALSE(text);
  EXPECT_EQ(SysStringLen(handed), 3u);
  qovcom::BstrOwner copy = qovcom::BstrOwner::CopyOf(handed);
  // A different address shows that the copy has its own string, so handed can be freed while copy
  // is still alive.
  EXPECT_NE(copy.Get(), handed);
  SysFreeString(handed);
  EXPECT_FALSE(qovcom::BstrOwner::CopyOf(nullptr));

  qovcom::SafeArrayOwner array(SafeArrayCreateVector(VT_I2, 0, 4));
  ASSERT_TRUE(array);
  qovcom::SafeArrayOwner moved = std::move(array);
  EXPECT_FALSE(array);
  SAFEARRAY* raw = moved.Detach();
  // S_OK also shows that the array was still alive, so neither the move nor Detach had destroyed
  // it.
  EXPECT_EQ(SafeArrayDestroy(raw), S_OK);

  qovcom::TaskMemoryOwner<int32_t> memory(static_cast<int32_t*>(CoTaskMemAlloc(sizeof(int32_t))));
  ASSERT_TRUE(memory);
  qovcom::TaskMemoryOwner<int32_t> taken = std::move(memory);
  EXPECT_FALSE(memory);
  // Kept for comparison, since Detach empties the owner; from then on the block must be freed by
  // hand.
  int32_t* block = taken.Get();
  EXPECT_EQ(taken.Detach(), block);
  EXPECT_FALSE(taken);
  CoTaskMemFree(block);
}

// The strings in the block go with it: replaced, overwritten by a move or reset, each is freed
// (the sanitizer build reports any left behind); handed over, block and strings are the client's.
TEST(ComOwnersTest, ABstrHeapBlockOwnsItsStringsUntilItHandsThemOver) {
  qovcom::BstrHeapBlock names = qovcom::BstrHeapBlock::Allocate(3);
  ASSERT_TRUE(names);
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], nullptr);
  names.Put(0, qovcom::BstrOwner::FromText(u"first"));
  // Slot 0 is already filled, so this Put has to free "first" before it stores "one". Slot 2 stays
  // null on purpose and is checked after the hand-over.
  names.Put(0, qovcom::BstrOwner::FromText(u"one"));
  names.Put(1, qovcom::BstrOwner::FromText(u"two"));
  qovcom::BstrHeapBlock replaced = qovcom::BstrHeapBlock::Allocate(1);
  replaced.Put(0, qovcom::BstrOwner::FromText(u"dropped"));
  // The target already owns a block with a string in it; both must be freed before it takes over
  // the three slots.
  replaced = std::move(names);
  EXPECT_FALSE(names);
  EXPECT_EQ(replaced.size(), 3u);

  BSTR* handed = replaced.Detach();
  EXPECT_FALSE(replaced);
  ASSERT_NE(handed, nullptr);
  // The block is a plain array of three pointers from the process heap, with no room for a header,
  // so a client can release it with HeapFree.
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, handed), 3 * sizeof(BSTR));
  EXPECT_EQ(std::u16string(handed[0]), u"one");
  EXPECT_EQ(std::u16string(handed[1]), u"two");
  EXPECT_EQ(handed[2], nullptr);
  // The strings go first, because their pointers live in the block. SysFreeString accepts the null
  // in slot 2.
  for (int slot = 0; slot < 3; ++slot) SysFreeString(handed[slot]);
  EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, handed));

  qovcom::BstrHeapBlock reset = qovcom::BstrHeapBlock::Allocate(2);
  // Slot 0 stays null, so Reset also meets an unfilled slot.
  reset.Put(1, qovcom::BstrOwner::FromText(u"freed"));
  reset.Reset();
  EXPECT_FALSE(reset);
  EXPECT_EQ(reset.size(), 0u);
}

TEST(ComOwnersTest, AHeapBlockKnowsItsLengthAndRefusesSizesThatWrap) {
  auto block = qovcom::HeapBlock<int16_t>::Allocate(10, true);
  ASSERT_TRUE(block);
  EXPECT_EQ(block.size(), 10u);
  EXPECT_EQ(block.bytes(), 20u);
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, block.data()), 20u);
  for (size_t i = 0; i < block.size(); ++i) EXPECT_EQ(block[i], 0);
  // A quarter of the size_t range times 8 bytes is about twice what size_t can hold. The product
  // would wrap, so the result must be an empty block of size 0.
  auto wrapping = qovcom::HeapBlock<int64_t>::Allocate(std::numeric_limits<size_t>::max() / 4);
  EXPECT_FALSE(wrapping);
  EXPECT_EQ(wrapping.size(), 0u);
}

struct FakeType {
  uint32_t cbFormat;
  uint8_t* pbFormat;
};

// A format block is handed out only when it lies inside the copy and is as long as asked.
TEST(ComOwnersTest, AMediaTypeCopyHandsOutOnlyAFormatBlockInsideItself) {
  qovcom::MediaTypeCopy<FakeType> copy;
  // One byte less than the structure itself is refused, since the members would not fit.
  EXPECT_FALSE(copy.Allocate(sizeof(FakeType) - 1));
  ASSERT_TRUE(copy.Allocate(sizeof(FakeType) + 8));
  auto* inside = reinterpret_cast<uint8_t*>(copy.Get()) + sizeof(FakeType);
  uint8_t outside[8] = {};
  struct Case {
    uint8_t* format;
    uint32_t length;
    size_t asked;
    bool handed;
  };
  // The format area is the 8 bytes from inside. Asking 9 of a length of 8 fails, and a length of 9
  // fails even when 1 byte is asked, because the block would end one byte past the copy. Starting
  // at inside + 4 with length 4 ends exactly at the limit and passes.
  const Case cases[] = {
      {inside, 8, 8, true},    {inside, 8, 9, false},  {inside, 9, 1, false},
      {outside, 8, 1, false},  {nullptr, 0, 0, false}, {inside + 4, 4, 4, true},
  };
  for (const Case& c : cases) {
    copy->pbFormat = c.format;
    copy->cbFormat = c.length;
    EXPECT_EQ(copy.FormatBlock(c.asked) != nullptr, c.handed) << c.length << " asked " << c.asked;
  }
}

TEST(ComOwnersTest, ClearOutClearsOrAnswersEPointer) {
  // Its own address serves as a non-null value without an allocation; it is never dereferenced.
  int* pointer = reinterpret_cast<int*>(&pointer);
  EXPECT_EQ(qovcom::ClearOut(&pointer), S_OK);
  EXPECT_EQ(pointer, nullptr);
  EXPECT_EQ(qovcom::ClearOut(static_cast<LONG*>(nullptr)), E_POINTER);
}

}  // namespace
