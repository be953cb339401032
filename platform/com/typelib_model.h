// The parsed content of a type library description: what ITypeLib and ITypeInfo report, held
// as plain values. A LibraryModel is immutable once the parser has checked and linked it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qovcom/typeinfo.h"

namespace qovcom::typelib {

// A parameter or result type as TYPEDESC layers, outermost first: "SAFEARRAY(I2)*" is
// {VT_PTR, VT_SAFEARRAY, VT_I2}, "BSTR" is {VT_BSTR}.
struct TypeModel {
  std::vector<VARTYPE> layers;

  bool IsPointer() const { return !layers.empty() && layers[0] == VT_PTR; }
  // The type this pointer points to (the layers after the first).
  TypeModel Pointee() const { return TypeModel{std::vector<VARTYPE>(layers.begin() + 1, layers.end())}; }
};

struct ParamModel {
  std::u16string name;  // empty for an unnamed parameter
  TypeModel type;
  USHORT flags = PARAMFLAG_NONE;
};

struct MemberModel {
  std::u16string name;
  DISPID dispid = 0;
  INVOKEKIND kind = INVOKE_FUNC;
  std::vector<ParamModel> params;
  TypeModel result{{VT_HRESULT}};
  std::u16string helpString;
  DWORD helpContext = 0;
  WORD funcFlags = 0;
};

// One interface a class implements.
struct ImplementedModel {
  std::u16string typeName;
  int typeIndex = -1;  // index in the same library, set when the library is linked
  INT flags = 0;
};

// Where an interface's base lives: nowhere (IUnknown itself), in the same library, or in the
// built-in standard library.
enum class BaseLocation { None, SameLibrary, Stdole };

struct TypeModelEntry {
  std::u16string name;
  GUID guid{};
  TYPEKIND kind = TKIND_INTERFACE;  // TKIND_INTERFACE (dual or not), TKIND_DISPATCH, TKIND_COCLASS
  WORD typeFlags = 0;
  WORD majorVersion = 0;
  WORD minorVersion = 0;
  std::u16string helpString;
  DWORD helpContext = 0;

  // Interfaces and dispatch interfaces.
  std::u16string baseName;
  BaseLocation baseLocation = BaseLocation::None;
  int baseIndex = -1;       // index of the base in the library it lives in
  int vtableBaseSlots = 0;  // slots of the base chain before this interface's own members
  std::vector<MemberModel> members;

  // Classes.
  std::vector<ImplementedModel> implemented;

  bool IsDual() const { return kind == TKIND_INTERFACE && (typeFlags & TYPEFLAG_FDUAL) != 0; }
};

struct LibraryModel {
  std::u16string name;
  GUID libid{};
  WORD majorVersion = 0;
  WORD minorVersion = 0;
  LCID lcid = 0;
  SYSKIND syskind = SYS_WIN32;
  WORD libFlags = 0;
  std::u16string helpString;
  std::u16string helpFile;
  DWORD helpContext = 0;
  bool importsStdole = false;
  std::vector<TypeModelEntry> types;

  // Index of the type named name (exact spelling), or -1.
  int FindType(const std::u16string& typeName) const;
};

}  // namespace qovcom::typelib
