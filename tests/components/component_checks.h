// Checks both components share: the registry entries their registration writes and their
// unregistration removes, and a dual interface's description in the type library against the
// vtable order of the client header.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "qovcom/com_ptr.h"
#include "qovcom/guid_text.h"
#include "qovcom/oleauto.h"
#include "qovcom/registry.h"
#include "qovcom/typeinfo.h"

namespace component_checks {

// The registered names of one class.
struct ClassNames {
  CLSID clsid;
  IID iid;
  GUID libid;
  std::string versioned;
  std::string independent;
  std::string description;
};

inline std::string Value(const std::string& key, const char* name = nullptr) {
  std::string value;
  return RegQueryStringValue(HKEY_CLASSES_ROOT, key.c_str(), name, &value) == ERROR_SUCCESS ? value : "<missing>";
}

inline bool KeyExists(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

// The class's keys after registration: both programmatic identifiers, the class key with its
// in-process server (the module's own path, apartment threaded) and the type library.
inline void ExpectRegistered(const ClassNames& c, const std::string& modulePath) {
  char resolved[PATH_MAX];
  const std::string module = realpath(modulePath.c_str(), resolved) ? resolved : modulePath;
  const std::string clsid = GuidToString(c.clsid);
  const std::string key = "CLSID\\" + clsid;
  EXPECT_EQ(Value(c.versioned), c.description);
  EXPECT_EQ(Value(c.versioned + "\\CLSID"), clsid);
  EXPECT_EQ(Value(c.independent), c.description);
  EXPECT_EQ(Value(c.independent + "\\CLSID"), clsid);
  EXPECT_EQ(Value(c.independent + "\\CurVer"), c.versioned);
  EXPECT_EQ(Value(key), c.description);
  EXPECT_EQ(Value(key + "\\ProgID"), c.versioned);
  EXPECT_EQ(Value(key + "\\VersionIndependentProgID"), c.independent);
  EXPECT_TRUE(KeyExists(key + "\\Programmable"));
  EXPECT_EQ(Value(key + "\\InprocServer32"), module);
  EXPECT_EQ(Value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Value(key + "\\TypeLib"), GuidToString(c.libid));
  EXPECT_TRUE(KeyExists("TypeLib\\" + GuidToString(c.libid) + "\\1.0"));
  EXPECT_TRUE(KeyExists("Interface\\" + GuidToString(c.iid)));
}

// None of the class's keys after unregistration.
inline void ExpectUnregistered(const ClassNames& c) {
  EXPECT_FALSE(KeyExists(c.versioned));
  EXPECT_FALSE(KeyExists(c.independent));
  EXPECT_FALSE(KeyExists("CLSID\\" + GuidToString(c.clsid)));
  EXPECT_FALSE(KeyExists("TypeLib\\" + GuidToString(c.libid)));
  EXPECT_FALSE(KeyExists("Interface\\" + GuidToString(c.iid)));
}

inline std::u16string Text(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : u""; }

// The interface view of the object's dual interface lists exactly the named members, each at
// its place behind IDispatch's seven slots, with the dispid of its place.
inline void ExpectVtableOrder(IDispatch* object, REFIID iid, const std::vector<std::u16string>& names) {
  ComPtr<ITypeInfo> dispatchView;
  ASSERT_EQ(object->GetTypeInfo(0, 0, dispatchView.ReleaseAndGetAddressOf()), S_OK);
  HREFTYPE reference = 0;
  ASSERT_EQ(dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
  ComPtr<ITypeInfo> interfaceView;
  ASSERT_EQ(dispatchView->GetRefTypeInfo(reference, interfaceView.ReleaseAndGetAddressOf()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(interfaceView->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, iid);
  EXPECT_EQ(attributes->typekind, TKIND_INTERFACE);
  const UINT count = attributes->cFuncs;
  interfaceView->ReleaseTypeAttr(attributes);
  ASSERT_EQ(count, names.size());
  for (UINT index = 0; index < count; ++index) {
    FUNCDESC* function = nullptr;
    ASSERT_EQ(interfaceView->GetFuncDesc(index, &function), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(interfaceView->GetDocumentation(function->memid, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Text(name), names[index]);
    EXPECT_EQ(function->oVft, static_cast<SHORT>((7 + index) * sizeof(void*))) << "place " << index + 1;
    EXPECT_EQ(function->memid, static_cast<MEMBERID>(index + 1));
    SysFreeString(name);
    interfaceView->ReleaseFuncDesc(function);
  }
}

}  // namespace component_checks
