// Memory that crosses an interface and is freed by the other side.
#pragma once

#include <cstddef>

// Allocates cb bytes; null when the heap cannot supply them (cb 0 gives a valid block).
void* CoTaskMemAlloc(size_t cb);
// Frees a block from CoTaskMemAlloc; null is ignored.
void CoTaskMemFree(void* pv);
