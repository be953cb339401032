// The Win32 services the components use: kernel handles with unnamed re-entrant mutexes, the
// process heap, MulDiv, the calling thread's last-error code and the Windows directory.
#pragma once

#include <cstddef>
#include <string>

#include "winerror.h"
#include "wintypes.h"

using HANDLE = void*;
using SIZE_T = size_t;

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x00000004;
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;
constexpr DWORD HEAP_REALLOC_IN_PLACE_ONLY = 0x00000010;

// Last-error codes of these services beyond those of winerror.h (ERROR_SUCCESS,
// ERROR_INVALID_HANDLE, ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_PARAMETER come from there).
constexpr LSTATUS ERROR_NOT_SUPPORTED = 50;
constexpr LSTATUS ERROR_NOT_OWNER = 288;

// Last-error code of the calling thread, set by the failing calls below.
DWORD GetLastError();
// Sets the calling thread's last-error code.
void SetLastError(DWORD code);

// New mutex, owned by the calling thread (count 1) when bInitialOwner is TRUE. The owner may
// take it again; each wait must be matched by a release. Named mutexes are not supported:
// a non-null name gives null (ERROR_NOT_SUPPORTED). Security attributes are ignored.
HANDLE CreateMutex(void* lpMutexAttributes, BOOL bInitialOwner, const char* lpName);
// Waits up to dwMilliseconds (INFINITE: no limit, 0: just tries) for the object. WAIT_OBJECT_0
// when taken; WAIT_ABANDONED when taken from a thread that ended while owning it; WAIT_TIMEOUT;
// WAIT_FAILED for a null, closed or unknown handle (ERROR_INVALID_HANDLE).
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// Drops one ownership count; FALSE (ERROR_NOT_OWNER) when the calling thread does not own it,
// FALSE (ERROR_INVALID_HANDLE) for a handle that is no mutex.
BOOL ReleaseMutex(HANDLE hMutex);
// Closes a handle; FALSE (ERROR_INVALID_HANDLE) for null, pseudo, closed or unknown handles.
// Threads already waiting on the object keep it alive until they return.
BOOL CloseHandle(HANDLE hObject);

// The process heap's pseudo handle; the only heap the functions below accept.
HANDLE GetProcessHeap();
// Allocates dwBytes (0 allowed) from the heap, zero-filled with HEAP_ZERO_MEMORY; null for another
// heap handle or when memory runs out.
LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
// Frees a block of HeapAlloc/HeapReAlloc; TRUE for null; FALSE for another heap handle.
BOOL HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem);
// Resizes a block, keeping its contents; with HEAP_ZERO_MEMORY the added bytes are zero; with
// HEAP_REALLOC_IN_PLACE_ONLY it fails unless the block shrinks or keeps its size. Null (block
// unchanged) for a null block, another heap handle or no memory.
LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes);
// Size of a heap block; (SIZE_T)-1 for a null block or another heap handle.
SIZE_T HeapSize(HANDLE hHeap, DWORD dwFlags, const void* lpMem);

// nNumber * nNumerator / nDenominator with a 64-bit product, rounded to nearest with halves
// away from zero; -1 when nDenominator is 0 or the result does not fit in 32 bits.
INT MulDiv(INT nNumber, INT nNumerator, INT nDenominator);

// The Windows directory: the WINDIR environment variable when set and not empty, else the
// installed data directory of this system. No trailing separator is added.
std::string GetWindowsDirectoryUtf8();
// Copies the Windows directory with its NUL into buffer and returns its length without the
// NUL; when uSize is too small (or buffer null), copies nothing and returns the size needed
// including the NUL.
UINT GetWindowsDirectoryA(char* lpBuffer, UINT uSize);
