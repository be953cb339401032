// The identifiers and interface of the small in-process server built for the class-loading
// tests (com_test_server.cpp).
#pragma once

#include "qovcom/unknown.h"

// {8D1F6A52-3C07-4E2B-9A44-1B7C5E0F2D91}: the class the server serves.
inline constexpr CLSID CLSID_TestCounter = {0x8D1F6A52, 0x3C07, 0x4E2B, {0x9A, 0x44, 0x1B, 0x7C, 0x5E, 0x0F, 0x2D, 0x91}};
// {8D1F6A53-3C07-4E2B-9A44-1B7C5E0F2D91}: a class registered to the server that it does not serve.
inline constexpr CLSID CLSID_TestUnserved = {0x8D1F6A53, 0x3C07, 0x4E2B, {0x9A, 0x44, 0x1B, 0x7C, 0x5E, 0x0F, 0x2D, 0x91}};
// {8D1F6A54-3C07-4E2B-9A44-1B7C5E0F2D91}
inline constexpr IID IID_ITestCounter = {0x8D1F6A54, 0x3C07, 0x4E2B, {0x9A, 0x44, 0x1B, 0x7C, 0x5E, 0x0F, 0x2D, 0x91}};

// A counter: each call returns one more than the last, starting at 1.
struct ITestCounter : IUnknown {
  virtual LONG Increment() = 0;
};

// The server's programmatic identifiers, as its DllRegisterServer writes them.
inline constexpr char kTestCounterProgId[] = "QovComTest.Counter";
inline constexpr char kTestCounterVersionedProgId[] = "QovComTest.Counter.1";
