// Fixed-size integer and character types under the names that COM-style interfaces use.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using USHORT = uint16_t;
using WORD = uint16_t;
using SHORT = int16_t;
using INT = int32_t;
using UINT = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using QWORD = uint64_t;
using BOOL = int32_t;
using LCID = uint32_t;
using DISPID = int32_t;
using MEMBERID = int32_t;
using SCODE = int32_t;
using DATE = double;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using LPVOID = void*;

// BOOL is a 32-bit integer, not bool, so it can hold values besides these two: a BOOL of 2 passes
// a plain if test yet compares unequal to TRUE, whereas comparing with FALSE agrees with the if
// test.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
