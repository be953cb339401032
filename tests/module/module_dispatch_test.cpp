// Late-bound access to both classes: every member found by name with its dispid, calls through
// Invoke reaching the vtable, and the type library's member order matching the client header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_fixture.h"
#include "qovcom/com_ptr.h"
#include "qovcom/typeinfo.h"
#include "qovwmv/qovwmvfile.h"
#include "recording_objects.h"

namespace {

// Checks that late binding agrees with the client header: names lead to fixed dispids, type info
// describes both dual interfaces, and Invoke ends in the right vtable slot. The two tables are
// compared with the answers of real objects. The slot check takes type info from a real object but
// makes its calls on a recorder, so a wrong order in the library shows up as the wrong member
// name. The slot counts serve both the type info test and that walk, so a member added to an
// interface needs a table entry and a new count.
struct NamedDispid {
  const char16_t* name;
  DISPID dispid;
};

// IWMVFile's members and their dispids (a property's get and put share one).
const std::vector<NamedDispid> kWMVFileMembers = {
    {u"OpenFile", 0x1},           {u"CreateFile", 0x2},          {u"CloseFile", 0x3},
    {u"ReadAudio", 0x4},          {u"ReadVideo", 0x6},           {u"ReadVideoFast", 0x7},
    {u"WriteAudio", 0x8},         {u"WriteVideo", 0xa},          {u"WriteVideoFast", 0xb},
    {u"Seek", 0xc},               {u"SeekToFrame", 0xd},         {u"SeekToSample", 0xe},
    {u"SetAudioArrayFormat", 0xf}, {u"SetVideoArrayFormat", 0x10}, {u"IsWMVFile", 0x14},
    {u"SkipVideo", 0x19},         {u"SkipAudio", 0x1a},          {u"hasAudio", 0x1e},
    {u"audioFormatTag", 0x1f},    {u"audioChannels", 0x20},      {u"audioFrequency", 0x21},
    {u"audioBitrate", 0x22},      {u"audioCurrentTime", 0x23},   {u"audioCurrentSample", 0x24},
    {u"audioDuration", 0x25},     {u"audioSamplesCount", 0x26},  {u"audioCodecName", 0x27},
    {u"hasVideo", 0x28},          {u"videoDuration", 0x29},      {u"videoFramesCount", 0x2a},
    {u"videoFrameRate", 0x2b},    {u"videoWidth", 0x2c},         {u"videoHeight", 0x2d},
    {u"videoCurrentTime", 0x2e},  {u"videoCurrentFrame", 0x2f},  {u"videoBitrate", 0x30},
    {u"videoCodecName", 0x31},    {u"LoadWMVProfileFile", 0x32}, {u"SetWMVProfileNum", 0x33},
    {u"GetWMVProfileNum", 0x34},  {u"GetWMVProfileCount", 0x35}, {u"GetWMVProfileName", 0x36},
    {u"IsWMVFileIndexed", 0x37},  {u"InterleavingRate", 0x50},   {u"ResizingMode", 0x51},
    {u"GetKeyFrameCount", 0x5a},  {u"GetKeyFrameNum", 0x5b},     {u"IsKeyFrame", 0x5c},
    {u"SetAdditionalParam", 0x8f}, {u"GetAdditionalParam", 0x90},
};

// IQovProfileManager's members and their dispids.
const std::vector<NamedDispid> kProfileManagerMembers = {
    {u"LoadProfiles", 0x1},   {u"SaveProfiles", 0x2},    {u"AddProfile", 0x3},
    {u"DeleteProfile", 0x4},  {u"UpdateProfile", 0x5},   {u"profileNum", 0xb},
    {u"profileVersion", 0xc}, {u"profileName", 0xd},     {u"profileCount", 0xe},
    {u"videoWidth", 0xf},     {u"videoHeight", 0x10},    {u"videoFrameRate", 0x11},
    {u"videoBitrate", 0x12},  {u"videoSecPerKey", 0x13}, {u"hasVideo", 0x14},
    {u"audioFrequency", 0x1f}, {u"audioChannels", 0x20}, {u"audioBitrate", 0x21},
    {u"hasAudio", 0x22},
};

// The number of vtable members behind IDispatch in each table (gets and puts counted apart).
constexpr UINT kWMVFileSlots = 54;
// The table above has 19 names, so 32 slots leave 13 second slots, one for each property with both
// a get and a put.
constexpr UINT kProfileManagerSlots = 32;

// Cuts each char16_t down to a char, which is enough for the ASCII member names it gets here;
// other text would be garbled.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class ModuleDispatchTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    RegisterAudioConverter();
  }
  // A function that returns a value cannot use ASSERT, so a failed creation is only recorded and
  // an empty pointer returned. Callers therefore check the result with ASSERT_TRUE before using
  // it.
  ComPtr<IDispatch> CreateDispatch(REFCLSID clsid) {
    ComPtr<IDispatch> object;
    EXPECT_EQ(Create(clsid, IID_IDispatch, object.ReleaseAndGetAddressOf()), S_OK);
    return object;
  }
};

// Asks for one name at a time and uses EXPECT, so one wrong entry does not hide the ones after it;
// the streamed name tells which entry failed. The dispid starts at 0 in each round, a value
// neither table contains, so a failed lookup cannot pass on the previous member's number.
void ExpectDispids(IDispatch* object, const std::vector<NamedDispid>& members) {
  for (const NamedDispid& member : members) {
    // LPOLESTR points to writable characters, so the constant name is copied into a string first.
    std::u16string name = member.name;
    LPOLESTR names[] = {name.data()};
    DISPID dispid = 0;
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid), S_OK) << Narrow(name);
    EXPECT_EQ(dispid, member.dispid) << Narrow(name);
  }
}

TEST_F(ModuleDispatchTest, EveryMemberIsFoundByNameWithItsDispid) {
  ComPtr<IDispatch> file = CreateDispatch(CLSID_WMVFile);
  ASSERT_TRUE(file);
  ExpectDispids(file.Get(), kWMVFileMembers);
  ComPtr<IDispatch> manager = CreateDispatch(CLSID_QovProfileManager);
  ASSERT_TRUE(manager);
  ExpectDispids(manager.Get(), kProfileManagerMembers);
}

TEST_F(ModuleDispatchTest, GetIDsOfNamesIgnoresCaseAndRefusesUnknownNamesAndInterfaces) {
  ComPtr<IDispatch> file = CreateDispatch(CLSID_WMVFile);
  ASSERT_TRUE(file);
  std::u16string shouting = u"SEEKTOFRAME";
  LPOLESTR names[] = {shouting.data()};
  DISPID dispid = 0;
  ASSERT_EQ(file->GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid), S_OK);
  EXPECT_EQ(dispid, WMVFileDispId::SeekToFrame);
  // A member of the other interface is not one of this object's.
  std::u16string other = u"AddProfile";
  names[0] = other.data();
  EXPECT_EQ(file->GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid), DISP_E_UNKNOWNNAME);
  // dispid still held SeekToFrame's number from the call above, so this shows that the failed
  // lookup overwrote it.
  EXPECT_EQ(dispid, DISPID_UNKNOWN);
  // Back to a name that is known to work, so the refusal below can only come from the interface
  // argument, which is reserved and has to be the null GUID.
  names[0] = shouting.data();
  EXPECT_EQ(file->GetIDsOfNames(IID_IWMVFile, names, 1, 0, &dispid), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(ModuleDispatchTest, TypeInfoDescribesTheDualInterface) {
  struct Case {
    CLSID clsid;
    IID iid;
    const char16_t* name;
    const char16_t* help;
    UINT slots;
  };
  for (const Case& c : {Case{CLSID_WMVFile, IID_IWMVFile, u"IWMVFile", u"IWMVFile Interface", kWMVFileSlots},
                        Case{CLSID_QovProfileManager, IID_IQovProfileManager, u"IQovProfileManager",
                             u"IQovProfileManager Interface", kProfileManagerSlots}}) {
    ComPtr<IDispatch> object = CreateDispatch(c.clsid);
    ASSERT_TRUE(object);
    UINT count = 0;
    ASSERT_EQ(object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfo* none = reinterpret_cast<ITypeInfo*>(1);
    // With a count of 1 the only valid index is 0, so 1 is the first one out of range.
    EXPECT_EQ(object->GetTypeInfo(1, 0, &none), DISP_E_BADINDEX);
    EXPECT_EQ(none, nullptr);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(object->GetTypeInfo(0, 0, info.ReleaseAndGetAddressOf()), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, c.iid);
    EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
    const WORD flags = TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION;
    // Masking first demands all three flags while leaving the type info free to set others.
    EXPECT_EQ(attributes->wTypeFlags & flags, flags);
    // Only the interface's own members are counted here, without the seven inherited from IUnknown
    // and IDispatch.
    EXPECT_EQ(attributes->cFuncs, c.slots);
    // The attributes belong to the type info and go back through it, while the strings fetched
    // below belong to the caller and are freed with SysFreeString.
    info->ReleaseTypeAttr(attributes);
    BSTR name = nullptr, help = nullptr;
    // MEMBERID_NIL asks for the documentation of the interface itself instead of one of its
    // members.
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, &help, nullptr, nullptr), S_OK);
    EXPECT_EQ(BstrToU16(name), c.name);
    EXPECT_EQ(BstrToU16(help), c.help);
    SysFreeString(name);
    SysFreeString(help);
  }
}

TEST_F(ModuleDispatchTest, LibraryDescribesTheOutgoingInterfaceAndTheClasses) {
  ComPtr<IDispatch> file = CreateDispatch(CLSID_WMVFile);
  ASSERT_TRUE(file);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(file->GetTypeInfo(0, 0, info.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<ITypeLib> library;
  // The library is reached through the object's own type info, so the test needs no path or
  // registry lookup to find it.
  ASSERT_EQ(info->GetContainingTypeLib(library.ReleaseAndGetAddressOf(), nullptr), S_OK);
  TLIBATTR* lib = nullptr;
  ASSERT_EQ(library->GetLibAttr(&lib), S_OK);
  EXPECT_EQ(lib->guid, LIBID_QovWMVFileLib);
  library->ReleaseTLibAttr(lib);

  ComPtr<ITypeInfo> events;
  ASSERT_EQ(library->GetTypeInfoOfGuid(DIID__IWMVFileEvents, events.ReleaseAndGetAddressOf()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(events->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
  // The outgoing interface is described by its GUID but has no members of its own.
  EXPECT_EQ(attributes->cFuncs, 0);
  events->ReleaseTypeAttr(attributes);

  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(library->GetTypeInfoOfGuid(CLSID_WMVFile, coclass.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(coclass->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
  EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FCANCREATE);
  EXPECT_EQ(attributes->cImplTypes, 2);
  coclass->ReleaseTypeAttr(attributes);
  INT implFlags = 0;
  // Index 1 is the second of the two interfaces listed by the class. The check is by position, so
  // reordering them in the library would make it fail.
  ASSERT_EQ(coclass->GetImplTypeFlags(1, &implFlags), S_OK);
  EXPECT_EQ(implFlags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
  // Reusing coclass releases the previous type info, which is why its attributes were given back
  // beforehand.
  ASSERT_EQ(library->GetTypeInfoOfGuid(CLSID_QovProfileManager, coclass.ReleaseAndGetAddressOf()), S_OK);
}

TEST_F(ModuleDispatchTest, InvokeReachesTheMembersOfTheObject) {
  ComPtr<IDispatch> file = CreateDispatch(CLSID_WMVFile);
  ASSERT_TRUE(file);
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_BSTR;
  argument.bstrVal = SysAllocString(u"missing.wmv");
  // The fields are the arguments, the dispids of named arguments, then the two counts: one
  // positional argument and no named ones.
  DISPPARAMS params = {&argument, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception = {};
  UINT argError = 0;
  // A failing member's error record comes back in EXCEPINFO.
  EXPECT_EQ(file->Invoke(WMVFileDispId::OpenFile, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception,
                         &argError),
            DISP_E_EXCEPTION);
  // Invoke reports only DISP_E_EXCEPTION; the member's own failure code travels in scode. That
  // field is signed, hence the cast before comparing it with the unsigned literal.
  EXPECT_EQ(static_cast<uint32_t>(exception.scode), 0x80040304u);
  // The strings in EXCEPINFO are the caller's to free, and SysFreeString accepts null for any that
  // were not filled.
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrHelpFile);
  VariantClear(&argument);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  // OpenFile failed above, so no file is open, yet the property still reads with S_OK and a VT_I4
  // value.
  EXPECT_EQ(file->Invoke(WMVFileDispId::videoWidth, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                         nullptr),
            S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  VariantClear(&result);
  // This call also lacks the argument OpenFile takes, so the expected code shows that the
  // interface argument is judged before the parameters.
  EXPECT_EQ(file->Invoke(WMVFileDispId::OpenFile, IID_IWMVFile, 0, DISPATCH_METHOD, &none, &result, nullptr,
                         nullptr),
            DISP_E_UNKNOWNINTERFACE);
  ComPtr<IDispatch> manager = CreateDispatch(CLSID_QovProfileManager);
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->Invoke(QovProfileManagerDispId::profileCount, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                            &result, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0);
}

// An argument of the declared type for an input parameter. Arrays are made of two elements;
// the caller destroys them through the variant.
VARIANT ArgumentFor(const TYPEDESC& type) {
  VARIANT value;
  VariantInit(&value);
  // For a pointer parameter the type of interest lies one level down, in lptdesc; otherwise it is
  // the parameter's own vt.
  const bool pointer = type.vt == VT_PTR;
  const VARTYPE target = pointer ? type.lptdesc->vt : type.vt;
  // Two declarations get an array: a SAFEARRAY, and a pointer to bytes, for which the caller hands
  // over a byte array.
  if (target == VT_SAFEARRAY || (pointer && target == VT_UI1)) {
    // The element type of a pointer to a SAFEARRAY is two steps down: VT_PTR, then VT_SAFEARRAY,
    // then for instance VT_I2, which makes the variant VT_ARRAY | VT_I2.
    const VARTYPE element = target == VT_SAFEARRAY ? type.lptdesc->lptdesc->vt : VARTYPE{VT_UI1};
    value.vt = static_cast<VARTYPE>(VT_ARRAY | element);
    value.parray = SafeArrayCreateVector(element, 0, 2);
  } else if (target == VT_BSTR) {
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"text");
  } else {
    // Numbers, flags and VARIANTs: a number the call coerces to the declared type.
    value.vt = VT_I4;
    value.lVal = 1;
  }
  return value;
}

// A property's get and put share one name, so the kind of call has to tell them apart: videoWidth
// with INVOKE_PROPERTYPUT becomes put_videoWidth. The result is compared with the recorder's
// lastCall, so both must use the same prefixes.
std::string RecordedNameOf(INVOKEKIND kind, const std::u16string& name) {
  const std::string plain = Narrow(name);
  if (kind == INVOKE_PROPERTYGET) return "get_" + plain;
  if (kind == INVOKE_PROPERTYPUT) return "put_" + plain;
  return plain;
}

// Calls every member the type info lists on the recorder and checks that the call arrived at
// the vtable slot of the member of that name.
void ExpectLibraryOrderMatchesVtable(ITypeInfo* dispatchView, void* recorderInterface, CallRecorder& recorder,
                                     UINT expectedSlots) {
  // The interface view is the one that describes the vtable.
  HREFTYPE reference = 0;
  // For the dispatch view of a dual interface, index -1 stands for its partner, the same interface
  // described as a vtable.
  ASSERT_EQ(dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(dispatchView->GetRefTypeInfo(reference, info.ReleaseAndGetAddressOf()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  // Copied out because the attributes must not be read after ReleaseTypeAttr.
  const UINT members = attributes->cFuncs;
  info->ReleaseTypeAttr(attributes);
  ASSERT_EQ(members, expectedSlots);
  // The index also fixes the slot. IUnknown takes 3 slots and IDispatch 4, so member 0 is in slot
  // 7, at byte 56 with 8-byte pointers, and member 53, the last of IWMVFile, is in slot 60, at
  // byte 480.
  for (UINT index = 0; index < members; ++index) {
    FUNCDESC* function = nullptr;
    ASSERT_EQ(info->GetFuncDesc(index, &function), S_OK);
    BSTR name = nullptr;
    UINT names = 0;
    ASSERT_EQ(info->GetNames(function->memid, &name, 1, &names), S_OK);
    const std::string expected = RecordedNameOf(function->invkind, BstrToU16(name));
    SysFreeString(name);
    // The members follow IDispatch in declaration order.
    EXPECT_EQ(function->oVft, static_cast<SHORT>((7 + index) * sizeof(void*))) << expected;

    std::vector<VARIANT> arguments;
    const void* frameArray = nullptr;
    for (SHORT p = 0; p < function->cParams; ++p) {
      const ELEMDESC& parameter = function->lprgelemdescParam[p];
      // A return value is not passed in DISPPARAMS; DispInvoke supplies its storage and delivers
      // it through result.
      if (parameter.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) continue;
      arguments.push_back(ArgumentFor(parameter.tdesc));
      // Remembers the array's descriptor so that it can be compared with the pointer the recorder
      // receives.
      if (parameter.tdesc.vt == VT_PTR && parameter.tdesc.lptdesc->vt == VT_UI1)
        frameArray = arguments.back().parray;
    }
    // DISPPARAMS lists the arguments last first.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must pass its new value as an argument named DISPID_PROPERTYPUT. The value is
    // the last parameter, so after the reversal it stands first, where named arguments are
    // expected.
    if (function->invkind == INVOKE_PROPERTYPUT) {
      params.rgdispidNamedArgs = &putId;
      params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    UINT argError = 0;
    // Starts each round from an empty record, so that the name and pointer read below belong to
    // this call.
    recorder.Clear();
    // DispInvoke finds the function by memid and kind, then calls through the vtable offset given
    // in the type info. If the library listed two members in swapped order, the call would land in
    // the other override and lastCall would give that one's name.
    const HRESULT hr = DispInvoke(recorderInterface, info.Get(), function->memid,
                                  static_cast<WORD>(function->invkind), &params, &result, nullptr, &argError);
    EXPECT_EQ(hr, S_OK) << expected << " argument " << argError;
    EXPECT_EQ(recorder.lastCall(), expected);
    // Frame arrays arrive as their descriptor in place of the byte pointer.
    if (frameArray) {
      EXPECT_EQ(recorder.lastPointer(), frameArray) << expected;
    }
    VariantClear(&result);
    // Only this vector is cleared. The reversed one holds plain copies of the same variants, so
    // clearing it too would free each string and array twice.
    for (VARIANT& argument : arguments) VariantClear(&argument);
    info->ReleaseFuncDesc(function);
  }
}

TEST_F(ModuleDispatchTest, LibraryMemberOrderMatchesTheInterfaceVtables) {
  ComPtr<IDispatch> file = CreateDispatch(CLSID_WMVFile);
  ASSERT_TRUE(file);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(file->GetTypeInfo(0, 0, info.ReleaseAndGetAddressOf()), S_OK);
  RecordingWMVFile fileRecorder;
  // The parameter is a void pointer, so no conversion to the right base takes place inside the
  // helper. The cast chooses the address whose vtable the type info describes, while the same
  // object is also passed as its CallRecorder.
  ExpectLibraryOrderMatchesVtable(info.Get(), static_cast<IWMVFile*>(&fileRecorder), fileRecorder, kWMVFileSlots);

  ComPtr<IDispatch> manager = CreateDispatch(CLSID_QovProfileManager);
  ASSERT_TRUE(manager);
  ASSERT_EQ(manager->GetTypeInfo(0, 0, info.ReleaseAndGetAddressOf()), S_OK);
  RecordingProfileManager managerRecorder;
  ExpectLibraryOrderMatchesVtable(info.Get(), static_cast<IQovProfileManager*>(&managerRecorder), managerRecorder,
                                  kProfileManagerSlots);
}

}  // namespace
