// Type libraries: ITypeLib and ITypeInfo with the records they hand out, the kind and flag
// values, and loading and registering a library.
//
// A library is written in a small text description (see platform/com/typelib_format.md) and
// is read either from such a file or from a shared library that carries it in the ELF section
// ".qovres.typelib.1" (its type-library resource number 1; CMake: qov_embed_typelib).
//
// A dual interface appears twice: GetTypeInfo and GetTypeInfoOfGuid give its dispatch view
// (TKIND_DISPATCH, members FUNC_DISPATCH), and GetRefTypeOfImplType(-1) leads to its interface
// view (TKIND_INTERFACE, members FUNC_PUREVIRTUAL). Both views list the interface's own members
// only, with the parameters as declared (the retval stays the last parameter and every member
// returns HRESULT), and both give each member's vtable byte offset in oVft. The base interfaces
// IUnknown and IDispatch come from the built-in standard library "stdole".
#pragma once

#include "dispatch.h"
#include "oleauto.h"
#include "unknown.h"

// {00020402-0000-0000-C000-000000000046}
inline constexpr IID IID_ITypeLib = {0x00020402, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00020401-0000-0000-C000-000000000046}
inline constexpr IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00020403-0000-0000-C000-000000000046}
inline constexpr IID IID_ITypeComp = {0x00020403, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00020430-0000-0000-C000-000000000046}: the standard automation library "stdole".
inline constexpr GUID LIBID_stdole = {0x00020430, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00020424-0000-0000-C000-000000000046}: the automation marshaler of dual and
// oleautomation interfaces.
inline constexpr CLSID CLSID_PSOAInterface = {0x00020424, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00020420-0000-0000-C000-000000000046}: the marshaler of dispatch interfaces.
inline constexpr CLSID CLSID_PSDispatch = {0x00020420, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Results of the type-library functions that hresult.h does not list.
constexpr HRESULT TYPE_E_REGISTRYACCESS = MakeHResult(0x8002801C);
constexpr HRESULT TYPE_E_IOERROR = MakeHResult(0x80028CA2);
constexpr HRESULT TYPE_E_AMBIGUOUSNAME = MakeHResult(0x8002802C);

using HREFTYPE = DWORD;

// The platform a library was built for; it names the registry key of the library's path.
enum SYSKIND : int32_t { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

// Flags of a library (TLIBATTR::wLibFlags).
enum LIBFLAGS : WORD {
  LIBFLAG_FRESTRICTED = 0x1,
  LIBFLAG_FCONTROL = 0x2,
  LIBFLAG_FHIDDEN = 0x4,
  LIBFLAG_FHASDISKIMAGE = 0x8,
};

// What a type describes.
enum TYPEKIND : int32_t {
  TKIND_ENUM = 0,
  TKIND_RECORD = 1,
  TKIND_MODULE = 2,
  TKIND_INTERFACE = 3,
  TKIND_DISPATCH = 4,
  TKIND_COCLASS = 5,
  TKIND_ALIAS = 6,
  TKIND_UNION = 7,
  TKIND_MAX = 8,
};

// How a member is reached.
enum FUNCKIND : int32_t {
  FUNC_VIRTUAL = 0,
  FUNC_PUREVIRTUAL = 1,
  FUNC_NONVIRTUAL = 2,
  FUNC_STATIC = 3,
  FUNC_DISPATCH = 4,
};

// Whether a member is a method or a property accessor (the DISPATCH_ flags have the same values).
enum INVOKEKIND : int32_t {
  INVOKE_FUNC = 1,
  INVOKE_PROPERTYGET = 2,
  INVOKE_PROPERTYPUT = 4,
  INVOKE_PROPERTYPUTREF = 8,
};

// Calling conventions as recorded in a library; members of this layer's interfaces are
// recorded as CC_STDCALL and called with the native convention of the machine.
enum CALLCONV : int32_t {
  CC_FASTCALL = 0,
  CC_CDECL = 1,
  CC_MSCPASCAL = 2,
  CC_PASCAL = 2,
  CC_MACPASCAL = 3,
  CC_STDCALL = 4,
  CC_FPFASTCALL = 5,
  CC_SYSCALL = 6,
  CC_MPWCDECL = 7,
  CC_MPWPASCAL = 8,
  CC_MAX = 9,
};

// Kinds of variable (no type of this layer has variables).
enum VARKIND : int32_t { VAR_PERINSTANCE = 0, VAR_STATIC = 1, VAR_CONST = 2, VAR_DISPATCH = 3 };

// Flags of a type (TYPEATTR::wTypeFlags).
enum TYPEFLAGS : WORD {
  TYPEFLAG_FAPPOBJECT = 0x1,
  TYPEFLAG_FCANCREATE = 0x2,
  TYPEFLAG_FLICENSED = 0x4,
  TYPEFLAG_FPREDECLID = 0x8,
  TYPEFLAG_FHIDDEN = 0x10,
  TYPEFLAG_FCONTROL = 0x20,
  TYPEFLAG_FDUAL = 0x40,
  TYPEFLAG_FNONEXTENSIBLE = 0x80,
  TYPEFLAG_FOLEAUTOMATION = 0x100,
  TYPEFLAG_FRESTRICTED = 0x200,
  TYPEFLAG_FAGGREGATABLE = 0x400,
  TYPEFLAG_FREPLACEABLE = 0x800,
  TYPEFLAG_FDISPATCHABLE = 0x1000,
  TYPEFLAG_FREVERSEBIND = 0x2000,
  TYPEFLAG_FPROXY = 0x4000,
};

// Flags of an interface implemented by a class (GetImplTypeFlags).
enum IMPLTYPEFLAGS : INT {
  IMPLTYPEFLAG_FDEFAULT = 0x1,
  IMPLTYPEFLAG_FSOURCE = 0x2,
  IMPLTYPEFLAG_FRESTRICTED = 0x4,
  IMPLTYPEFLAG_FDEFAULTVTABLE = 0x8,
};

// Flags of a parameter (PARAMDESC::wParamFlags).
enum PARAMFLAGS : USHORT {
  PARAMFLAG_NONE = 0x0,
  PARAMFLAG_FIN = 0x1,
  PARAMFLAG_FOUT = 0x2,
  PARAMFLAG_FLCID = 0x4,
  PARAMFLAG_FRETVAL = 0x8,
  PARAMFLAG_FOPT = 0x10,
  PARAMFLAG_FHASDEFAULT = 0x20,
  PARAMFLAG_FHASCUSTDATA = 0x40,
};

// Flags of a member (FUNCDESC::wFuncFlags).
enum FUNCFLAGS : WORD {
  FUNCFLAG_FRESTRICTED = 0x1,
  FUNCFLAG_FSOURCE = 0x2,
  FUNCFLAG_FBINDABLE = 0x4,
  FUNCFLAG_FREQUESTEDIT = 0x8,
  FUNCFLAG_FDISPLAYBIND = 0x10,
  FUNCFLAG_FDEFAULTBIND = 0x20,
  FUNCFLAG_FHIDDEN = 0x40,
  FUNCFLAG_FUSESGETLASTERROR = 0x80,
  FUNCFLAG_FDEFAULTCOLLELEM = 0x100,
  FUNCFLAG_FUIDEFAULT = 0x200,
  FUNCFLAG_FNONBROWSABLE = 0x400,
  FUNCFLAG_FREPLACEABLE = 0x800,
  FUNCFLAG_FIMMEDIATEBIND = 0x1000,
};

struct ARRAYDESC;

// A type: vt, and for VT_PTR and VT_SAFEARRAY the pointed-to or element type in lptdesc.
struct TYPEDESC {
  union {
    TYPEDESC* lptdesc;
    ARRAYDESC* lpadesc;
    HREFTYPE hreftype;
  };
  VARTYPE vt;
};

// A fixed-size C array type (not produced by this layer).
struct ARRAYDESC {
  TYPEDESC tdescElem;
  USHORT cDims;
  SAFEARRAYBOUND rgbounds[1];
};

// Default value of an optional parameter (not produced by this layer).
struct PARAMDESCEX {
  ULONG cBytes;
  VARIANTARG varDefaultValue;
};

// A parameter's flags; pparamdescex is null.
struct PARAMDESC {
  PARAMDESCEX* pparamdescex;
  USHORT wParamFlags;
};

// Reserved interface-definition flags of a type.
struct IDLDESC {
  uintptr_t dwReserved;
  USHORT wIDLFlags;
};

// The type of a parameter or result, with the parameter's flags.
struct ELEMDESC {
  TYPEDESC tdesc;
  union {
    IDLDESC idldesc;
    PARAMDESC paramdesc;
  };
};

// Attributes of a library.
struct TLIBATTR {
  GUID guid;
  LCID lcid;
  SYSKIND syskind;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD wLibFlags;
};

// Attributes of a type. cbSizeVft is the vtable size in bytes (for a dispatch view, that of
// IDispatch).
struct TYPEATTR {
  GUID guid;
  LCID lcid;
  DWORD dwReserved;
  MEMBERID memidConstructor;
  MEMBERID memidDestructor;
  LPOLESTR lpstrSchema;
  ULONG cbSizeInstance;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cVars;
  WORD cImplTypes;
  WORD cbSizeVft;
  WORD cbAlignment;
  WORD wTypeFlags;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  TYPEDESC tdescAlias;
  IDLDESC idldescType;
};

// A member. oVft is the byte offset of its vtable slot; lprgelemdescParam has cParams entries.
struct FUNCDESC {
  MEMBERID memid;
  SCODE* lprgscode;
  ELEMDESC* lprgelemdescParam;
  FUNCKIND funckind;
  INVOKEKIND invkind;
  CALLCONV callconv;
  SHORT cParams;
  SHORT cParamsOpt;
  SHORT oVft;
  SHORT cScodes;
  ELEMDESC elemdescFunc;
  WORD wFuncFlags;
};

// A variable or constant (no type of this layer has one).
struct VARDESC {
  MEMBERID memid;
  LPOLESTR lpstrSchema;
  union {
    ULONG oInst;
    VARIANT* lpvarValue;
  };
  ELEMDESC elemdescVar;
  WORD wVarFlags;
  VARKIND varkind;
};

struct ITypeLib;
struct ITypeComp;  // binding by name is not offered; only the pointer type exists

// One type of a library. Records handed out (TYPEATTR, FUNCDESC) stay valid until released or
// until the last reference to the library goes. A reference to a type info keeps its library.
struct ITypeInfo : IUnknown {
  // Allocates the type's attributes; E_INVALIDARG for a null output.
  virtual HRESULT GetTypeAttr(TYPEATTR** ppTypeAttr) = 0;
  // E_NOTIMPL.
  virtual HRESULT GetTypeComp(ITypeComp** ppTComp) = 0;
  // Allocates the description of member index; TYPE_E_ELEMENTNOTFOUND past the last,
  // E_INVALIDARG for a null output.
  virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) = 0;
  // No type has variables: TYPE_E_ELEMENTNOTFOUND (E_INVALIDARG for a null output).
  virtual HRESULT GetVarDesc(UINT index, VARDESC** ppVarDesc) = 0;
  // The member's name followed by its named parameters, at most cMaxNames (the receiver frees
  // them); TYPE_E_ELEMENTNOTFOUND for an unknown memid, E_INVALIDARG for null outputs.
  virtual HRESULT GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) = 0;
  // The reference of implemented type index (a class's interfaces; an interface's base at 0);
  // -1 on a dual interface leads to its other view. TYPE_E_ELEMENTNOTFOUND for another index,
  // E_INVALIDARG for a null output.
  virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) = 0;
  // IMPLTYPEFLAG_ values of implemented type index; errors as GetRefTypeOfImplType.
  virtual HRESULT GetImplTypeFlags(UINT index, INT* pImplTypeFlags) = 0;
  // As DispGetIDsOfNames.
  virtual HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) = 0;
  // Calls a member of the interface whose vtable pvInstance points to. Serves DISPATCH_METHOD,
  // DISPATCH_PROPERTYGET and DISPATCH_PROPERTYPUT(REF) (value as the named argument
  // DISPID_PROPERTYPUT, or as the only argument). Results: DISP_E_MEMBERNOTFOUND for an
  // unknown memid or a kind it lacks, DISP_E_NONAMEDARGS for other named arguments,
  // DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW with the argument's rgvarg
  // index in *puArgErr, DISP_E_EXCEPTION when the failing member published an error record
  // (pExcepInfo filled), else the member's own result; E_INVALIDARG for null pvInstance or
  // pDispParams, null argument arrays with counts, or flags that name no kind of access. A
  // record the thread held before the call is dropped; a member's success code is returned
  // as it is; after a member without retval *pVarResult is VT_EMPTY.
  virtual HRESULT Invoke(void* pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams,
                         VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
  // Name, help string, help context and help file of the type (MEMBERID_NIL) or a member; any
  // output may be null. TYPE_E_ELEMENTNOTFOUND for an unknown memid.
  virtual HRESULT GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                                   DWORD* pdwHelpContext, BSTR* pBstrHelpFile) = 0;
  // E_NOTIMPL.
  virtual HRESULT GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR* pBstrDllName, BSTR* pBstrName,
                              WORD* pwOrdinal) = 0;
  // The type a reference from GetRefTypeOfImplType names (AddRef'd); E_INVALIDARG for a
  // null output, TYPE_E_ELEMENTNOTFOUND for a reference that names no type.
  virtual HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) = 0;
  // E_NOTIMPL.
  virtual HRESULT AddressOfMember(MEMBERID memid, INVOKEKIND invKind, void** ppv) = 0;
  // E_NOTIMPL.
  virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) = 0;
  // E_NOTIMPL.
  virtual HRESULT GetMops(MEMBERID memid, BSTR* pBstrMops) = 0;
  // The library (AddRef'd) and this type's index in it (pIndex may be null); E_POINTER for a
  // null ppTLib.
  virtual HRESULT GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) = 0;
  // Frees a record from GetTypeAttr; null and records not handed out by this type are ignored.
  virtual void ReleaseTypeAttr(TYPEATTR* pTypeAttr) = 0;
  // Frees a record from GetFuncDesc; null and records not handed out by this type are ignored.
  virtual void ReleaseFuncDesc(FUNCDESC* pFuncDesc) = 0;
  // Nothing to free: no VARDESC is handed out.
  virtual void ReleaseVarDesc(VARDESC* pVarDesc) = 0;
};

// A loaded type library.
struct ITypeLib : IUnknown {
  // Number of types (a dual interface counts once).
  virtual UINT GetTypeInfoCount() = 0;
  // Type index (AddRef'd); TYPE_E_ELEMENTNOTFOUND past the last, E_INVALIDARG for a null
  // output.
  virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** ppTInfo) = 0;
  // Kind of type index; errors as GetTypeInfo.
  virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* pTKind) = 0;
  // The type with this identifier (AddRef'd); TYPE_E_ELEMENTNOTFOUND when there is none,
  // E_INVALIDARG for a null output.
  virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTInfo) = 0;
  // Allocates the library's attributes; E_INVALIDARG for a null output.
  virtual HRESULT GetLibAttr(TLIBATTR** ppTLibAttr) = 0;
  // E_NOTIMPL.
  virtual HRESULT GetTypeComp(ITypeComp** ppTComp) = 0;
  // Name, help string, help context and help file of the library (index -1) or of type index;
  // any output may be null. TYPE_E_ELEMENTNOTFOUND for another index.
  virtual HRESULT GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                   BSTR* pBstrHelpFile) = 0;
  // Whether szNameBuf names a type or member of the library in any letter case; when it does,
  // the name is rewritten in place with the library's spelling (same length). lHashVal is
  // ignored. E_INVALIDARG for null pointers.
  virtual HRESULT IsName(LPOLESTR szNameBuf, ULONG lHashVal, BOOL* pfName) = 0;
  // E_NOTIMPL.
  virtual HRESULT FindName(LPOLESTR szNameBuf, ULONG lHashVal, ITypeInfo** ppTInfo, MEMBERID* rgMemId,
                           USHORT* pcFound) = 0;
  // Frees a record from GetLibAttr; null and records not handed out by this library are ignored.
  virtual void ReleaseTLibAttr(TLIBATTR* pTLibAttr) = 0;
};

// Loads a library from a description file, or from a shared library that carries one as its
// resource 1. TYPE_E_CANTLOADLIBRARY for a file that cannot be read or holds no well-formed
// description; E_INVALIDARG for null arguments.
HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib);

// Loads the registered library libid with version wVerMajor and the highest minor version at
// least wVerMinor, for locale lcid (else its primary language, else neutral).
// TYPE_E_LIBNOTREGISTERED when no such registration exists; the load's error when the
// registered file fails; E_INVALIDARG for a null output.
HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib);

// Registers a loaded library under HKEY_CLASSES_ROOT: TypeLib\{libid}\major.minor (default
// value the help string, else the name; FLAGS; HELPDIR; lcid\win32 or lcid\win64 = szFullPath),
// and for each dual or oleautomation interface and each dispatch interface Interface\{iid}
// (default value the name; ProxyStubClsid32 and ProxyStubClsid; TypeLib with Version).
// szHelpDir may be null (HELPDIR then empty). E_INVALIDARG for a null library or path;
// TYPE_E_REGISTRYACCESS when the registry refuses a write.
HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir);

// Removes what RegisterTypeLib wrote for this library, version, locale and platform: every
// Interface key whose TypeLib names this library and version (so nothing depends on the
// registered file still loading), the locale's key, and the version and library keys once
// nothing else is registered under them. TYPE_E_REGISTRYACCESS when the library is not
// registered so; E_INVALIDARG for an unknown syskind.
HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND syskind);
