// The process heap: malloc blocks with a 16-byte header holding the block size, so that
// HeapReAlloc can zero what it adds and HeapSize can answer.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "qovcom/win32.h"

namespace {

constexpr size_t kHeaderBytes = 16;  // keeps the user block 16-byte aligned
// Only the address matters: it is the handle value that IsProcessHeap compares with.
int processHeapTag;

struct BlockHeader {
  size_t size;
};

// Steps back without any check, so the pointer must come from HeapAlloc or HeapReAlloc, and
// callers test for null first.
BlockHeader* HeaderOf(const void* mem) {
  return reinterpret_cast<BlockHeader*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(mem)) -
                                        kHeaderBytes);
}

bool IsProcessHeap(HANDLE heap) { return heap == GetProcessHeap(); }

}  // namespace

HANDLE GetProcessHeap() { return &processHeapTag; }

LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
  // The limit of half the range keeps the addition of the header below from wrapping round to a
  // small block.
  if (!IsProcessHeap(hHeap) || dwBytes > std::numeric_limits<size_t>::max() / 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* block = static_cast<unsigned char*>(std::malloc(kHeaderBytes + dwBytes));
  if (!block) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  reinterpret_cast<BlockHeader*>(block)->size = dwBytes;
  if (dwFlags & HEAP_ZERO_MEMORY) std::memset(block + kHeaderBytes, 0, dwBytes);
  return block + kHeaderBytes;
}

BOOL HeapFree(HANDLE hHeap, DWORD /*dwFlags*/, LPVOID lpMem) {
  if (!IsProcessHeap(hHeap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The test has to be on the user pointer, since stepping back from null would not give null.
  // Freeing null succeeds.
  if (lpMem) std::free(HeaderOf(lpMem));
  return TRUE;
}

LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) {
  if (!IsProcessHeap(hHeap) || !lpMem || dwBytes > std::numeric_limits<size_t>::max() / 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Read before realloc, which may move the block and its header; the old size marks where added
  // bytes begin.
  const size_t oldSize = HeaderOf(lpMem)->size;
  if (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) {
    if (dwBytes > oldSize) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // Shrinking changes only the recorded size, so a later in-place request above it is refused
    // although the malloc block is still longer.
    HeaderOf(lpMem)->size = dwBytes;
    return lpMem;
  }
  auto* block = static_cast<unsigned char*>(std::realloc(HeaderOf(lpMem), kHeaderBytes + dwBytes));
  // A failed realloc leaves the old block alone, so lpMem stays valid with its old size.
  if (!block) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  reinterpret_cast<BlockHeader*>(block)->size = dwBytes;
  if ((dwFlags & HEAP_ZERO_MEMORY) && dwBytes > oldSize) {
    // Growing from 10 to 24 bytes clears bytes 10 to 23.
    std::memset(block + kHeaderBytes + oldSize, 0, dwBytes - oldSize);
  }
  return block + kHeaderBytes;
}

SIZE_T HeapSize(HANDLE hHeap, DWORD /*dwFlags*/, const void* lpMem) {
  if (!IsProcessHeap(hHeap) || !lpMem) return static_cast<SIZE_T>(-1);
  return HeaderOf(lpMem)->size;
}
