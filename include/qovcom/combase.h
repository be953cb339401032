// COM runtime services: per-thread initialisation, class objects and instances from in-process
// servers found through the class registry, programmatic identifiers, and GUID text.
//
// An in-process server is a shared library registered under
// CLSID\{clsid}\InprocServer32 (default value: its path). It exports, with C linkage:
//   HRESULT DllGetClassObject(REFCLSID, REFIID, void**)   required
//   HRESULT DllCanUnloadNow()                              optional; without it the module stays
//   HRESULT DllRegisterServer(), DllUnregisterServer()     used by qovregsvr
// A module is loaded once per process (RTLD_NOW | RTLD_LOCAL) and stays loaded until
// CoFreeUnusedLibraries finds its DllCanUnloadNow answering S_OK. There are no apartments:
// the ThreadingModel value is not consulted and interface pointers are used directly.
#pragma once

#include "guid.h"
#include "hresult.h"
#include "unknown.h"
#include "wintypes.h"

using LPCLSID = CLSID*;
using LPIID = IID*;
struct COSERVERINFO;  // remote activation is not supported: the pointer must be null

// Signatures of the exports of an in-process server.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID rclsid, REFIID riid, void** ppv);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

// Execution contexts; only CLSCTX_INPROC_SERVER is served.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// Concurrency models of CoInitializeEx.
constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;

// The thread was initialised before with the other concurrency model.
constexpr HRESULT RPC_E_CHANGED_MODE = MakeHResult(0x80010106);

// CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED).
HRESULT CoInitialize(LPVOID pvReserved);

// Initialises COM on this thread: S_OK the first time, S_FALSE when it already is (each call
// needs its CoUninitialize), RPC_E_CHANGED_MODE (not counted) when the thread was initialised
// with the other model, E_INVALIDARG for a non-null pvReserved or unknown flags.
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);

// Undoes one successful CoInitialize(Ex) of this thread; does nothing when there is none.
// Loaded modules stay loaded.
void CoUninitialize();

// Gets the class object of rclsid from its in-process server. *ppv is null on failure.
// E_POINTER for a null ppv; E_INVALIDARG for a non-null pServerInfo; CO_E_NOTINITIALIZED
// without CoInitialize on this thread; REGDB_E_CLASSNOTREG when the class has no
// InprocServer32 path or dwClsContext excludes CLSCTX_INPROC_SERVER; REGDB_E_READREGDB when
// the registry cannot be read; CO_E_DLLNOTFOUND when the module does not load; CO_E_ERRORINDLL
// when it has no DllGetClassObject; else whatever DllGetClassObject returns.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO* pServerInfo, REFIID riid, LPVOID* ppv);

// Creates an instance through the class object's IClassFactory::CreateInstance; the errors of
// CoGetClassObject, then those of CreateInstance (CLASS_E_NOAGGREGATION among them) unchanged.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);

// Unloads every loaded module whose DllCanUnloadNow returns S_OK.
void CoFreeUnusedLibraries();

// The programmatic identifier of a class (CLSID\{clsid}\ProgID default value) in a
// CoTaskMemAlloc'd string. REGDB_E_CLASSNOTREG when there is none, REGDB_E_READREGDB when the
// registry cannot be read, E_POINTER for a null out pointer (*lplpszProgID is null on failure).
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

// The class of a programmatic identifier: the CLSID of the identifier named by its CurVer
// subkey when it has one that resolves, else its own CLSID subkey. CO_E_CLASSSTRING when the
// identifier is unknown or names no valid CLSID, REGDB_E_READREGDB when the registry cannot be
// read, E_INVALIDARG / E_POINTER for null arguments (*lpclsid is GUID_NULL on failure).
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);

// The braced text of a GUID in a CoTaskMemAlloc'd string; E_POINTER for a null out pointer,
// E_OUTOFMEMORY.
HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
// As StringFromCLSID, for an interface identifier.
HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);

// Writes the braced text and its NUL (39 chars) into lpsz; returns 39, or 0 when lpsz is
// null or cchMax is below 39 (nothing written).
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);

// Parses the braced GUID form strictly; text not starting with '{' is taken as a programmatic
// identifier (CLSIDFromProgID). CO_E_CLASSSTRING for bad text or an unknown identifier,
// E_INVALIDARG / E_POINTER for null arguments (*pclsid is GUID_NULL on failure).
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);

// Parses the braced GUID form strictly; CO_E_CLASSSTRING for bad text, E_INVALIDARG /
// E_POINTER for null arguments (*lpiid is GUID_NULL on failure).
HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);
