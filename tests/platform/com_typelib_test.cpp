// Type libraries: the media file module's library loaded from its description: library
// attributes, every type and every member of both interfaces, classes, the dual interface's
// views and bases, names, reference counts and argument checks.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "com_typelib_test_support.h"
#include "qovcom/typeinfo.h"

namespace {

using namespace typelib_test;

// Renders a TYPEDESC chain as the description writes it: "SAFEARRAY(I2)*", "BSTR".
std::string TypeName(const TYPEDESC& desc) {
  // Pointers and arrays recurse through lptdesc, other types end the chain. For VT_PTR to
  // VT_SAFEARRAY to VT_I2 the inner call gives "I2", the array wraps it as "SAFEARRAY(I2)" and the
  // pointer appends "*" last.
  switch (desc.vt) {
    case VT_PTR: return TypeName(*desc.lptdesc) + "*";
    case VT_SAFEARRAY: return "SAFEARRAY(" + TypeName(*desc.lptdesc) + ")";
    case VT_BSTR: return "BSTR";
    case VT_I2: return "I2";
    case VT_I4: return "I4";
    case VT_R8: return "R8";
    case VT_UI1: return "UI1";
    case VT_BOOL: return "BOOL";
    case VT_VARIANT: return "VARIANT";
    case VT_HRESULT: return "HRESULT";
    // A type not listed here still yields text, so an unexpected one fails the string comparison
    // with its number visible, for example "vt19".
    default: return "vt" + std::to_string(desc.vt);
  }
}

// The words come out in a fixed order whatever the bit values, and the closing bracket carries its
// own trailing space so the type name can follow directly. FOUT with FRETVAL gives "[out, retval]
// ".
std::string ParamFlags(USHORT flags) {
  std::vector<std::string> words;
  if (flags & PARAMFLAG_FIN) words.push_back("in");
  if (flags & PARAMFLAG_FOUT) words.push_back("out");
  if (flags & PARAMFLAG_FRETVAL) words.push_back("retval");
  // A parameter without direction flags gets no brackets at all; the method rows of
  // kProfileManagerMembers, such as "BSTR fileName", depend on this.
  if (words.empty()) return "";
  std::string text = "[";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) text += ", ";
    text += words[i];
  }
  return text + "] ";
}

// "[in] I4 nSamples; [out, retval] SAFEARRAY(I2)* pAudio" from the member's description and
// its names.
std::string Signature(ITypeInfo* info, const FUNCDESC& desc) {
  // Slot 0 receives the member's own name and the parameters follow from slot 1. Sixteen slots are
  // ample here, as the widest member in the tables has three parameters and so needs four.
  BSTR names[16] = {};
  UINT count = 0;
  // This has to be an EXPECT: the fatal ASSERT macros return without a value and cannot be used in
  // a function that returns a string.
  EXPECT_EQ(info->GetNames(desc.memid, names, 16, &count), S_OK);
  std::string text;
  for (SHORT i = 0; i < desc.cParams; ++i) {
    const ELEMDESC& param = desc.lprgelemdescParam[i];
    if (i) text += "; ";
    text += ParamFlags(param.paramdesc.wParamFlags) + TypeName(param.tdesc);
    // A put names only the member, not its value.
    if (desc.invkind != INVOKE_PROPERTYPUT && static_cast<UINT>(i + 1) < count) {
      text += ' ';
      text += Narrow(names[i + 1]);
    }
  }
  // The caller owns the returned strings, so each filled slot is freed here, the member name
  // included.
  for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);
  return text;
}

// One row describes one function, not one name: a readable and writable property takes two rows
// that share name, dispid and help and differ in kind and signature.
struct ExpectedMember {
  const char* name;
  DISPID dispid;
  INVOKEKIND kind;
  const char* signature;
  const char* help;
};

// One-letter kinds keep the table rows narrow: M for a method, G for a property read, P for a
// property write.
constexpr INVOKEKIND M = INVOKE_FUNC;
constexpr INVOKEKIND G = INVOKE_PROPERTYGET;
constexpr INVOKEKIND P = INVOKE_PROPERTYPUT;

// Row order is part of the expectation. CheckMembers uses the row number both as the function
// index and to derive the vtable offset, so a row inserted or moved shifts the expected offsets of
// the rows after it. Dispids may have gaps, such as 0x5 between ReadAudio and ReadVideo, and
// NamesAndIsName relies on that one. The 54 rows must agree with the function count in
// TypesWithKindsFlagsAndHelpStrings.
const ExpectedMember kWMVFileMembers[] = {
    {"OpenFile", 0x1, M, "[in] BSTR fileName", "method OpenFile"},
    {"CreateFile", 0x2, M, "[in] BSTR fileName", "method CreateFile"},
    {"CloseFile", 0x3, M, "", "method CloseFile"},
    {"ReadAudio", 0x4, M, "[in] I4 nSamples; [out, retval] SAFEARRAY(I2)* pAudio", "method ReadAudio"},
    {"ReadVideo", 0x6, M, "[out, retval] SAFEARRAY(UI1)* pVideo", "method ReadVideo"},
    {"ReadVideoFast", 0x7, M, "[in] UI1* pVideo; [out, retval] BOOL* Result", "method ReadVideoFast"},
    {"WriteAudio", 0x8, M, "[in] SAFEARRAY(I2)* pAudio", "method WriteAudio"},
    {"WriteVideo", 0xa, M, "[in] SAFEARRAY(UI1)* pVideo", "method WriteVideo"},
    {"WriteVideoFast", 0xb, M, "[in] UI1* pVideo", "method WriteVideoFast"},
    {"Seek", 0xc, M, "[in] I4 timePos", "method Seek"},
    {"SeekToFrame", 0xd, M, "[in] I4 framePos", "method SeekToFrame"},
    {"SeekToSample", 0xe, M, "[in] I4 samplePos", "method SeekToSample"},
    {"SetAudioArrayFormat", 0xf, M, "[in] I4 Frequency; [in] I4 Channels", "method SetAudioArrayFormat"},
    {"SetVideoArrayFormat", 0x10, M, "[in] I4 Width; [in] I4 Height; [in] R8 frameRate", "method SetVideoArrayFormat"},
    {"IsWMVFile", 0x14, M, "[in] BSTR fileName; [out, retval] BOOL* Result", "method IsWMVFile"},
    {"SkipVideo", 0x19, M, "[in] I4 nFrames", "method SkipVideo"},
    {"SkipAudio", 0x1a, M, "[in] I4 nSamples", "method SkipAudio"},
    {"hasAudio", 0x1e, G, "[out, retval] BOOL* pVal", "property hasAudio"},
    {"hasAudio", 0x1e, P, "[in] BOOL", "property hasAudio"},
    {"audioFormatTag", 0x1f, G, "[out, retval] I4* pVal", "property audioFormatTag"},
    {"audioChannels", 0x20, G, "[out, retval] I4* pVal", "property audioChannels"},
    {"audioFrequency", 0x21, G, "[out, retval] I4* pVal", "property audioFrequency"},
    {"audioBitrate", 0x22, G, "[out, retval] I4* pVal", "property audioBitrate"},
    {"audioCurrentTime", 0x23, G, "[out, retval] I4* pVal", "property audioCurrentTime"},
    {"audioCurrentSample", 0x24, G, "[out, retval] I4* pVal", "property audioCurrentSample"},
    {"audioDuration", 0x25, G, "[out, retval] I4* pVal", "property audioDuration"},
    {"audioSamplesCount", 0x26, G, "[out, retval] I4* pVal", "property audioSamplesCount"},
    {"audioCodecName", 0x27, G, "[out, retval] BSTR* pVal", "property audioCodecName"},
    {"hasVideo", 0x28, G, "[out, retval] BOOL* pVal", "property hasVideo"},
    {"hasVideo", 0x28, P, "[in] BOOL", "property hasVideo"},
    {"videoDuration", 0x29, G, "[out, retval] I4* pVal", "property videoDuration"},
    {"videoFramesCount", 0x2a, G, "[out, retval] I4* pVal", "property videoFramesCount"},
    {"videoFrameRate", 0x2b, G, "[out, retval] R8* pVal", "property videoFrameRate"},
    {"videoWidth", 0x2c, G, "[out, retval] I4* pVal", "property videoWidth"},
    {"videoHeight", 0x2d, G, "[out, retval] I4* pVal", "property videoHeight"},
    {"videoCurrentTime", 0x2e, G, "[out, retval] I4* pVal", "property videoCurrentTime"},
    {"videoCurrentFrame", 0x2f, G, "[out, retval] I4* pVal", "property videoCurrentFrame"},
    {"videoBitrate", 0x30, G, "[out, retval] I4* pVal", "property videoBitrate"},
    {"videoCodecName", 0x31, G, "[out, retval] BSTR* pVal", "property videoCodecName"},
    {"LoadWMVProfileFile", 0x32, M, "[in] BSTR profileFileName", "method LoadWMVProfileFile"},
    {"SetWMVProfileNum", 0x33, M, "[in] I4 nProfile", "method SetWMVProfileNum"},
    {"GetWMVProfileNum", 0x34, M, "[out, retval] I4* pVal", "method GetWMVProfileNum"},
    {"GetWMVProfileCount", 0x35, M, "[out, retval] I4* pVal", "method GetWMVProfileCount"},
    {"GetWMVProfileName", 0x36, M, "[out, retval] BSTR* pVal", "method GetWMVProfileName"},
    {"IsWMVFileIndexed", 0x37, M, "[out, retval] BOOL* pVal", "method IsWMVFileIndexed"},
    {"InterleavingRate", 0x50, G, "[out, retval] I4* pVal", "property InterleavingRate"},
    {"InterleavingRate", 0x50, P, "[in] I4", "property InterleavingRate"},
    {"ResizingMode", 0x51, G, "[out, retval] I4* pVal", "property ResizingMode"},
    {"ResizingMode", 0x51, P, "[in] I4", "property ResizingMode"},
    {"GetKeyFrameCount", 0x5a, M, "[out, retval] I4* pVal", "method GetKeyFrameCount"},
    {"GetKeyFrameNum", 0x5b, M, "[in] I4 keyFrameIndex; [out, retval] I4* pVal", "method GetKeyFrameNum"},
    {"IsKeyFrame", 0x5c, M, "[in] I4 nFrame; [out, retval] BOOL* pVal", "method IsKeyFrame"},
    {"SetAdditionalParam", 0x8f, M, "[in] BSTR ParamName; [in] VARIANT ParamValue", "method SetAdditionalParam"},
    {"GetAdditionalParam", 0x90, M, "[in] BSTR ParamName; [out, retval] VARIANT* ParamValue", "method GetAdditionalParam"},
};

// The same ordering rule applies to these 32 rows. Dispids are local to an interface: videoWidth
// is 0xf here but 0x2c in the table above. Method parameters carry no direction flags in this
// interface, while property values do, hence "I4 ProfileIndex" beside "[in] I4".
const ExpectedMember kProfileManagerMembers[] = {
    {"LoadProfiles", 0x1, M, "BSTR fileName", "method LoadProfiles"},
    {"SaveProfiles", 0x2, M, "BSTR fileName", "method SaveProfiles"},
    {"AddProfile", 0x3, M, "", "method AddProfile"},
    {"DeleteProfile", 0x4, M, "I4 ProfileIndex", "method DeleteProfile"},
    {"UpdateProfile", 0x5, M, "I4 ProfileIndex", "method UpdateProfile"},
    {"profileNum", 0xb, G, "[out, retval] I4* pVal", "property profileNum"},
    {"profileNum", 0xb, P, "[in] I4", "property profileNum"},
    {"profileVersion", 0xc, G, "[out, retval] I4* pVal", "property profileVersion"},
    {"profileVersion", 0xc, P, "[in] I4", "property profileVersion"},
    {"profileName", 0xd, G, "[out, retval] BSTR* pVal", "property profileName"},
    {"profileName", 0xd, P, "[in] BSTR", "property profileName"},
    {"profileCount", 0xe, G, "[out, retval] I4* pVal", "property profileCount"},
    {"videoWidth", 0xf, G, "[out, retval] I4* pVal", "property videoWidth"},
    {"videoWidth", 0xf, P, "[in] I4", "property videoWidth"},
    {"videoHeight", 0x10, G, "[out, retval] I4* pVal", "property videoHeight"},
    {"videoHeight", 0x10, P, "[in] I4", "property videoHeight"},
    {"videoFrameRate", 0x11, G, "[out, retval] R8* pVal", "property videoFrameRate"},
    {"videoFrameRate", 0x11, P, "[in] R8", "property videoFrameRate"},
    {"videoBitrate", 0x12, G, "[out, retval] I4* pVal", "property videoBitrate"},
    {"videoBitrate", 0x12, P, "[in] I4", "property videoBitrate"},
    {"videoSecPerKey", 0x13, G, "[out, retval] I4* pVal", "property videoSecPerKey"},
    {"videoSecPerKey", 0x13, P, "[in] I4", "property videoSecPerKey"},
    {"hasVideo", 0x14, G, "[out, retval] BOOL* pVal", "property hasVideo"},
    {"hasVideo", 0x14, P, "[in] BOOL", "property hasVideo"},
    {"audioFrequency", 0x1f, G, "[out, retval] I4* pVal", "property audioFrequency"},
    {"audioFrequency", 0x1f, P, "[in] I4", "property audioFrequency"},
    {"audioChannels", 0x20, G, "[out, retval] I4* pVal", "property audioChannels"},
    {"audioChannels", 0x20, P, "[in] I4", "property audioChannels"},
    {"audioBitrate", 0x21, G, "[out, retval] I4* pVal", "property audioBitrate"},
    {"audioBitrate", 0x21, P, "[in] I4", "property audioBitrate"},
    {"hasAudio", 0x22, G, "[out, retval] BOOL* pVal", "property hasAudio"},
    {"hasAudio", 0x22, P, "[in] BOOL", "property hasAudio"},
};

std::string CaseVariant(const std::string& name, bool upper) {
  std::string text = name;
  // The cast to unsigned char is needed because toupper and tolower are undefined for negative
  // values, which a plain char can hold.
  for (char& c : text) c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Each test gets a freshly loaded library and gives back every reference it took, on the library
// and on its type infos, before it ends.
class TypeLibTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, but TearDown still runs, which is why it checks
  // library_ for null.
  void SetUp() override { ASSERT_EQ(Load(kFixture, &library_), S_OK); }
  void TearDown() override {
    if (library_) {
      // This doubles as a leak check for every test of the fixture: a type info left unreleased
      // keeps its library referenced, and the count here would then not reach zero.
      EXPECT_EQ(library_->Release(), 0u);
    }
  }

  // The returned reference belongs to the caller, who must release it. If the lookup fails the
  // test is marked as failed but goes on, and the pointer stays null unless the call wrote to it.
  ITypeInfo* TypeOfGuid(REFGUID guid) {
    ITypeInfo* info = nullptr;
    EXPECT_EQ(library_->GetTypeInfoOfGuid(guid, &info), S_OK);
    return info;
  }

  // The interface view of a dual interface's dispatch view.
  ITypeInfo* InterfaceView(ITypeInfo* dispatchView) {
    // Index -1 is not a base but the request for the other view of a dual interface. It yields
    // only a reference handle, which GetRefTypeInfo turns into a type info that the caller must
    // release.
    HREFTYPE reference = 0;
    EXPECT_EQ(dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
    ITypeInfo* view = nullptr;
    EXPECT_EQ(dispatchView->GetRefTypeInfo(reference, &view), S_OK);
    return view;
  }

  // Every member of the table, in order, in both views, found by name in both letter cases.
  void CheckMembers(REFGUID iid, const ExpectedMember* table, size_t count) {
    // The function returns void so that the ASSERT macros can leave it early. A failed one ends
    // only this function, and here the tests have nothing left to do after the call.
    ITypeInfo* dispatchView = TypeOfGuid(iid);
    ASSERT_NE(dispatchView, nullptr);
    ITypeInfo* interfaceView = InterfaceView(dispatchView);
    ASSERT_NE(interfaceView, nullptr);
    for (ITypeInfo* info : {dispatchView, interfaceView}) {
      TYPEATTR* attr = nullptr;
      ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
      // The kind is copied out because attr goes back to the type info two lines below, while the
      // member loop still needs to know which view it is in.
      const bool isDispatchView = attr->typekind == TKIND_DISPATCH;
      EXPECT_EQ(attr->cFuncs, count);
      info->ReleaseTypeAttr(attr);
      for (size_t i = 0; i < count; ++i) {
        const ExpectedMember& expected = table[i];
        // Names the member and the view in each failure message inside this iteration, as the same
        // assertions run for many rows in two views.
        SCOPED_TRACE(std::string(expected.name) + (isDispatchView ? " (dispatch view)" : " (interface view)"));
        FUNCDESC* desc = nullptr;
        ASSERT_EQ(info->GetFuncDesc(static_cast<UINT>(i), &desc), S_OK);
        EXPECT_EQ(desc->memid, expected.dispid);
        EXPECT_EQ(desc->invkind, expected.kind);
        // The function kind is what tells the two views apart here; dispid, offset, return type
        // and signature are expected to be identical in both.
        EXPECT_EQ(desc->funckind, isDispatchView ? FUNC_DISPATCH : FUNC_PUREVIRTUAL);
        // The first seven slots belong to the bases, three from IUnknown and four from IDispatch,
        // so row i sits in slot 7 + i. With 8-byte pointers row 0 is at offset 56 and row 53, the
        // last of IWMVFile, at 60 * 8 = 480.
        EXPECT_EQ(desc->oVft, static_cast<SHORT>((7 + i) * sizeof(void*)));
        EXPECT_EQ(desc->elemdescFunc.tdesc.vt, VT_HRESULT);
        EXPECT_EQ(desc->cParamsOpt, 0);
        // Signature reads the parameter array inside desc, so the record may be released only
        // after this call.
        EXPECT_EQ(Signature(info, *desc), expected.signature);
        info->ReleaseFuncDesc(desc);

        for (bool upper : {false, true}) {
          // GetIDsOfNames takes non-const string pointers, so the name is held in a mutable string
          // that outlives the call. The read and write rows of a property look up the same name
          // and expect the same dispid.
          std::u16string name = U16(CaseVariant(expected.name, upper));
          LPOLESTR names[] = {name.data()};
          DISPID dispid = 0;
          EXPECT_EQ(info->GetIDsOfNames(names, 1, &dispid), S_OK);
          EXPECT_EQ(dispid, expected.dispid);
        }
        BSTR name = nullptr, help = nullptr;
        // Documentation is looked up by dispid rather than by function index, so both rows of a
        // property must receive the same name and help text.
        EXPECT_EQ(info->GetDocumentation(expected.dispid, &name, &help, nullptr, nullptr), S_OK);
        EXPECT_EQ(Narrow(name), expected.name);
        EXPECT_EQ(Narrow(help), expected.help);
        SysFreeString(name);
        SysFreeString(help);
      }
      FUNCDESC* past = nullptr;
      // Indexes run from 0 to count - 1, so count itself is the first one refused. Together with
      // the cFuncs check this shows that the table leaves no function out.
      EXPECT_EQ(info->GetFuncDesc(static_cast<UINT>(count), &past), TYPE_E_ELEMENTNOTFOUND);
    }
    interfaceView->Release();
    dispatchView->Release();
  }

  ITypeLib* library_ = nullptr;
};

TEST_F(TypeLibTest, LibraryAttributesAndDocumentation) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(library_->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, kLibid);
  EXPECT_EQ(attr->lcid, 0u);
  EXPECT_EQ(attr->syskind, SYS_WIN32);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  EXPECT_EQ(attr->wLibFlags, 0);
  library_->ReleaseTLibAttr(attr);

  BSTR name = nullptr, doc = nullptr, file = nullptr;
  // Starting from 99 proves that the call really writes the zero expected below.
  DWORD context = 99;
  // Index -1 asks for the documentation of the library itself; indexes from 0 upwards ask for its
  // types.
  ASSERT_EQ(library_->GetDocumentation(-1, &name, &doc, &context, &file), S_OK);
  EXPECT_EQ(Narrow(name), "QovWMVFileLib");
  EXPECT_EQ(Narrow(doc), "QovWMVFile 1.0 Type Library");
  EXPECT_EQ(context, 0u);
  EXPECT_EQ(SysStringLen(file), 0u);  // no help file
  SysFreeString(name);
  SysFreeString(doc);
  SysFreeString(file);
  // Each output is optional, and even a call that wants none of them succeeds.
  EXPECT_EQ(library_->GetDocumentation(-1, nullptr, nullptr, nullptr, nullptr), S_OK);
  // With five types the valid indexes are 0 to 4, so 5 is the first past the end. Of the negative
  // indexes -1 has a meaning of its own, while -2 is refused.
  EXPECT_EQ(library_->GetDocumentation(5, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(library_->GetDocumentation(-2, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLibTest, TypesWithKindsFlagsAndHelpStrings) {
  struct ExpectedType {
    const char* name;
    GUID guid;
    TYPEKIND kind;
    WORD flags;
    const char* help;
    WORD funcs;
    WORD implTypes;
  };
  // Both dual interfaces carry exactly these four flags. The event interface below is only
  // dispatchable, which is why it has no second view.
  constexpr WORD kDual = TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
  // The array position is the type's index in the library, so the order matters here too. funcs
  // counts the members listed by the type, without inherited ones. For the two classes implTypes
  // is the number of interfaces they name: two for WMVFile, one for QovProfileManager.
  const ExpectedType expected[] = {
      {"IWMVFile", kIidWMVFile, TKIND_DISPATCH, kDual, "IWMVFile Interface", 54, 1},
      {"IQovProfileManager", kIidProfileManager, TKIND_DISPATCH, kDual, "IQovProfileManager Interface", 32, 1},
      {"_IWMVFileEvents", kIidEvents, TKIND_DISPATCH, TYPEFLAG_FDISPATCHABLE, "_IWMVFileEvents Interface", 0, 1},
      {"WMVFile", kClsidWMVFile, TKIND_COCLASS, TYPEFLAG_FCANCREATE, "WMVFile Class", 0, 2},
      {"QovProfileManager", kClsidProfileManager, TKIND_COCLASS, TYPEFLAG_FCANCREATE, "QovProfileManager Class", 0, 1},
  };
  ASSERT_EQ(library_->GetTypeInfoCount(), std::size(expected));
  for (UINT i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    // TKIND_MAX is not the kind of any type, so a call that left the output untouched would fail
    // the comparison.
    TYPEKIND kind = TKIND_MAX;
    EXPECT_EQ(library_->GetTypeInfoType(i, &kind), S_OK);
    EXPECT_EQ(kind, expected[i].kind);
    BSTR name = nullptr, help = nullptr;
    EXPECT_EQ(library_->GetDocumentation(static_cast<INT>(i), &name, &help, nullptr, nullptr), S_OK);
    EXPECT_EQ(Narrow(name), expected[i].name);
    EXPECT_EQ(Narrow(help), expected[i].help);
    SysFreeString(name);
    SysFreeString(help);

    ITypeInfo* info = nullptr;
    ASSERT_EQ(library_->GetTypeInfo(i, &info), S_OK);
    ITypeInfo* byGuid = TypeOfGuid(expected[i].guid);
    // Compares pointers, not contents: lookup by index and lookup by GUID must hand out the same
    // object. Each lookup still adds a reference of its own, so both are released.
    EXPECT_EQ(byGuid, info);
    byGuid->Release();
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, expected[i].guid);
    EXPECT_EQ(attr->typekind, expected[i].kind);
    EXPECT_EQ(attr->wTypeFlags, expected[i].flags);
    EXPECT_EQ(attr->cFuncs, expected[i].funcs);
    EXPECT_EQ(attr->cVars, 0);
    EXPECT_EQ(attr->cImplTypes, expected[i].implTypes);
    EXPECT_EQ(attr->lcid, 0u);
    EXPECT_EQ(attr->memidConstructor, MEMBERID_NIL);
    if (attr->typekind == TKIND_DISPATCH) {
      // The dispatch view reports only the seven IDispatch slots as its table size, although the
      // members' oVft values point beyond them. The interface view reports the full table, as
      // DualInterfaceViewsAndStandardBases checks.
      EXPECT_EQ(attr->cbSizeVft, 7 * sizeof(void*));
    }
    info->ReleaseTypeAttr(attr);
    UINT index = 99;
    ITypeLib* containing = nullptr;
    EXPECT_EQ(info->GetContainingTypeLib(&containing, &index), S_OK);
    // The type info must lead back to the very library object it came from, at the same index. The
    // call adds a library reference, released below.
    EXPECT_EQ(containing, library_);
    EXPECT_EQ(index, i);
    containing->Release();
    info->Release();
  }
  ITypeInfo* info = nullptr;
  EXPECT_EQ(library_->GetTypeInfo(5, &info), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(info, nullptr);
  // The library's own identifier is not the GUID of any type in it, so this lookup must fail.
  EXPECT_EQ(library_->GetTypeInfoOfGuid(kLibid, &info), TYPE_E_ELEMENTNOTFOUND);
  TYPEKIND kind;
  EXPECT_EQ(library_->GetTypeInfoType(5, &kind), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLibTest, EveryMemberOfIWMVFile) { CheckMembers(kIidWMVFile, kWMVFileMembers, std::size(kWMVFileMembers)); }

TEST_F(TypeLibTest, EveryMemberOfIQovProfileManager) {
  CheckMembers(kIidProfileManager, kProfileManagerMembers, std::size(kProfileManagerMembers));
}

TEST_F(TypeLibTest, OutgoingInterfaceHasNoMembers) {
  ITypeInfo* events = TypeOfGuid(kIidEvents);
  ASSERT_NE(events, nullptr);
  FUNCDESC* desc = nullptr;
  EXPECT_EQ(events->GetFuncDesc(0, &desc), TYPE_E_ELEMENTNOTFOUND);
  std::u16string name = u"OpenFile";
  LPOLESTR names[] = {name.data()};
  DISPID dispid = 0;
  EXPECT_EQ(events->GetIDsOfNames(names, 1, &dispid), DISP_E_UNKNOWNNAME);
  // The output is overwritten even though the call fails: it started as 0 and must end as
  // DISPID_UNKNOWN.
  EXPECT_EQ(dispid, DISPID_UNKNOWN);
  HREFTYPE reference = 0;
  // Index -1 works only for dual interfaces; this one is plain dispatch, so there is no other view
  // to refer to.
  EXPECT_EQ(events->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), TYPE_E_ELEMENTNOTFOUND);
  events->Release();
}

TEST_F(TypeLibTest, ClassesNameTheirInterfacesWithFlags) {
  struct Implemented {
    GUID clsid;
    std::vector<std::pair<GUID, INT>> interfaces;
  };
  // The order within each list is the index used for both GetRefTypeOfImplType and
  // GetImplTypeFlags. Each class has a default incoming interface, and WMVFile also names its
  // events as the default source, the interface it calls on its clients.
  const Implemented classes[] = {
      {kClsidWMVFile, {{kIidWMVFile, IMPLTYPEFLAG_FDEFAULT}, {kIidEvents, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}},
      {kClsidProfileManager, {{kIidProfileManager, IMPLTYPEFLAG_FDEFAULT}}},
  };
  for (const Implemented& expected : classes) {
    ITypeInfo* coclass = TypeOfGuid(expected.clsid);
    ASSERT_NE(coclass, nullptr);
    for (UINT i = 0; i < expected.interfaces.size(); ++i) {
      HREFTYPE reference = 0;
      ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &reference), S_OK);
      ITypeInfo* implemented = nullptr;
      ASSERT_EQ(coclass->GetRefTypeInfo(reference, &implemented), S_OK);
      TYPEATTR* attr = nullptr;
      ASSERT_EQ(implemented->GetTypeAttr(&attr), S_OK);
      EXPECT_EQ(attr->guid, expected.interfaces[i].first);
      implemented->ReleaseTypeAttr(attr);
      implemented->Release();
      // Zero would be a legal flag value, so -1 marks an output that was never written.
      INT flags = -1;
      EXPECT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
      EXPECT_EQ(flags, expected.interfaces[i].second);
    }
    const UINT past = static_cast<UINT>(expected.interfaces.size());
    HREFTYPE reference = 0;
    INT flags = 0;
    EXPECT_EQ(coclass->GetRefTypeOfImplType(past, &reference), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(coclass->GetImplTypeFlags(past, &flags), TYPE_E_ELEMENTNOTFOUND);
    coclass->Release();
  }
}

// The dual interface's two views and its bases IDispatch and IUnknown from stdole.
TEST_F(TypeLibTest, DualInterfaceViewsAndStandardBases) {
  ITypeInfo* dispatchView = TypeOfGuid(kIidWMVFile);
  ITypeInfo* interfaceView = InterfaceView(dispatchView);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(interfaceView->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
  EXPECT_EQ(attr->guid, kIidWMVFile);
  // Seven base slots plus the 54 members of IWMVFile make 61 slots, or 488 bytes with 8-byte
  // pointers.
  EXPECT_EQ(attr->cbSizeVft, (7 + 54) * sizeof(void*));
  interfaceView->ReleaseTypeAttr(attr);
  ITypeInfo* back = InterfaceView(interfaceView);  // -1 on the interface view leads back
  // Going across and back must give the original object, not an equal copy.
  EXPECT_EQ(back, dispatchView);
  back->Release();

  struct Base {
    GUID iid;
    WORD funcs;
    const char* name;
  };
  // The counts cover only what each interface adds: IDispatch has four functions of its own, and
  // the three of IUnknown are counted one step further down the chain.
  const Base chain[] = {{IID_IDispatch, 4, "IDispatch"}, {IID_IUnknown, 3, "IUnknown"}};
  ITypeInfo* current = interfaceView;
  // The loop releases current at every step. The extra reference lets it treat the starting view
  // like any other while interfaceView keeps its own, released at the end of the test.
  current->AddRef();
  for (const Base& expected : chain) {
    HREFTYPE reference = 0;
    ASSERT_EQ(current->GetRefTypeOfImplType(0, &reference), S_OK);
    ITypeInfo* base = nullptr;
    ASSERT_EQ(current->GetRefTypeInfo(reference, &base), S_OK);
    // The base was obtained with its own reference, so the derived type info can be let go before
    // moving on.
    current->Release();
    current = base;
    ASSERT_EQ(current->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, expected.iid);
    EXPECT_EQ(attr->cFuncs, expected.funcs);
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    current->ReleaseTypeAttr(attr);
    BSTR name = nullptr;
    // MEMBERID_NIL is -1 and selects the documentation of the type itself instead of one of its
    // members.
    EXPECT_EQ(current->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Narrow(name), expected.name);
    SysFreeString(name);
  }
  HREFTYPE reference = 0;
  EXPECT_EQ(current->GetRefTypeOfImplType(0, &reference), TYPE_E_ELEMENTNOTFOUND);  // IUnknown has no base
  current->Release();
  ITypeInfo* none = nullptr;
  EXPECT_EQ(dispatchView->GetRefTypeInfo(0x7FFF0000, &none), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(dispatchView->GetRefTypeInfo(0x8000FFFF, &none), TYPE_E_ELEMENTNOTFOUND);
  // The shift binds tighter than the or, so the handle is 5: type index 2, the event interface,
  // with the low bit set.
  EXPECT_EQ(dispatchView->GetRefTypeInfo(2 << 1 | 1, &none), TYPE_E_ELEMENTNOTFOUND);  // events: no second view
  interfaceView->Release();
  dispatchView->Release();
}

TEST_F(TypeLibTest, NamesAndIsName) {
  ITypeInfo* info = TypeOfGuid(kIidWMVFile);
  BSTR names[4] = {};
  UINT count = 0;
  ASSERT_EQ(info->GetNames(0x4, names, 4, &count), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(Narrow(names[0]), "ReadAudio");
  EXPECT_EQ(Narrow(names[1]), "nSamples");
  EXPECT_EQ(Narrow(names[2]), "pAudio");
  for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);
  // count reports the names actually returned, not the number available, so exactly one string has
  // to be freed here.
  ASSERT_EQ(info->GetNames(0x4, names, 1, &count), S_OK);  // cut to the room given
  EXPECT_EQ(count, 1u);
  SysFreeString(names[0]);
  // 0x5 is a gap in the dispids, lying between ReadAudio at 0x4 and ReadVideo at 0x6.
  EXPECT_EQ(info->GetNames(0x5, names, 4, &count), TYPE_E_ELEMENTNOTFOUND);

  // Parameter names resolve to their positions; an unknown one to DISPID_UNKNOWN.
  std::u16string member = u"getkeyframenum", param = u"KEYFRAMEINDEX", unknown = u"nothing";
  LPOLESTR query[] = {member.data(), param.data(), unknown.data()};
  DISPID ids[3] = {};
  // One unknown name fails the whole call, yet the other entries are still filled in. The first
  // name is the member; those after it are looked up among that member's parameters, counted from
  // 0, so KEYFRAMEINDEX gives 0.
  EXPECT_EQ(info->GetIDsOfNames(query, 3, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 0x5b);
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
  info->Release();

  // IsName writes into the buffer it is given, hence mutable strings. "SeekTo" is a prefix of both
  // SeekToFrame and SeekToSample, so it shows that only whole names match.
  std::u16string typeName = u"iwmvfile", memberName = u"SEEKTOFRAME", missing = u"SeekTo";
  BOOL found = FALSE;
  EXPECT_EQ(library_->IsName(typeName.data(), 0, &found), S_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(typeName, u"IWMVFile");  // rewritten with the library's spelling
  EXPECT_EQ(library_->IsName(memberName.data(), 0, &found), S_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(memberName, u"SeekToFrame");
  // A name that is not found is an answer, not an error: the call returns S_OK, clears found and
  // leaves the text as it was.
  EXPECT_EQ(library_->IsName(missing.data(), 0, &found), S_OK);
  EXPECT_FALSE(found);
  EXPECT_EQ(missing, u"SeekTo");
}

// Each reference to a type info also holds its library: releasing in any order frees both
// exactly once (the sanitizer build checks the memory).
TEST(TypeLibReferences, TypeInfoKeepsItsLibrary) {
  ITypeLib* library = nullptr;
  ASSERT_EQ(Load(kFixture, &library), S_OK);
  EXPECT_EQ(library->AddRef(), 2u);
  EXPECT_EQ(library->Release(), 1u);

  ITypeInfo* info = nullptr;
  ASSERT_EQ(library->GetTypeInfo(0, &info), S_OK);
  // The type info counts its own references, separately from the library: the first AddRef gives 2
  // however many the library has.
  EXPECT_EQ(info->AddRef(), 2u);
  EXPECT_EQ(info->Release(), 1u);
  ITypeInfo* again = nullptr;
  ASSERT_EQ(library->GetTypeInfo(0, &again), S_OK);
  EXPECT_EQ(again, info);
  // The second lookup returned the same object with one more reference, so releasing it leaves the
  // one held through info.
  EXPECT_EQ(again->Release(), 1u);

  // The library's last own reference goes first; the type info still works.
  library->Release();
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, kIidWMVFile);
  ITypeLib* containing = nullptr;
  ASSERT_EQ(info->GetContainingTypeLib(&containing, nullptr), S_OK);
  EXPECT_EQ(containing->GetTypeInfoCount(), 5u);
  // Two library references exist at this point, the one behind info and the one just obtained, so
  // releasing the latter leaves 1.
  EXPECT_EQ(containing->Release(), 1u);
  info->ReleaseTypeAttr(attr);
  EXPECT_EQ(info->Release(), 0u);

  // Records not released by the client are freed with the library.
  ASSERT_EQ(Load(kFixture, &library), S_OK);
  // desc and libAttr are deliberately never handed back. They hold no reference of their own, so
  // the library's count still reaches zero below.
  ASSERT_EQ(library->GetTypeInfo(1, &info), S_OK);
  FUNCDESC* desc = nullptr;
  ASSERT_EQ(info->GetFuncDesc(0, &desc), S_OK);
  TLIBATTR* libAttr = nullptr;
  ASSERT_EQ(library->GetLibAttr(&libAttr), S_OK);
  info->Release();
  EXPECT_EQ(library->Release(), 0u);
}

TEST_F(TypeLibTest, RecordsAndQueriesCheckTheirArguments) {
  ITypeInfo* info = TypeOfGuid(kIidWMVFile);
  // Releasing null or a record of someone else does nothing.
  info->ReleaseTypeAttr(nullptr);
  info->ReleaseFuncDesc(nullptr);
  info->ReleaseVarDesc(nullptr);
  // These records live on the stack and were never handed out by the library. An attempt to free
  // them would corrupt memory, so the release calls must recognise their own records.
  TYPEATTR foreignAttr{};
  FUNCDESC foreignDesc{};
  info->ReleaseTypeAttr(&foreignAttr);
  info->ReleaseFuncDesc(&foreignDesc);
  TLIBATTR foreignLibAttr{};
  library_->ReleaseTLibAttr(&foreignLibAttr);
  library_->ReleaseTLibAttr(nullptr);

  VARDESC* var = nullptr;
  // No type in this library has variables, so even index 0 is not found. With a null output the
  // argument error takes precedence over the missing element.
  EXPECT_EQ(info->GetVarDesc(0, &var), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(info->GetVarDesc(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(info->GetTypeAttr(nullptr), E_INVALIDARG);
  EXPECT_EQ(info->GetFuncDesc(0, nullptr), E_INVALIDARG);
  UINT count = 0;
  BSTR name = nullptr;
  EXPECT_EQ(info->GetNames(1, nullptr, 1, &count), E_INVALIDARG);
  EXPECT_EQ(info->GetNames(1, &name, 1, nullptr), E_INVALIDARG);
  EXPECT_EQ(info->GetRefTypeOfImplType(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(info->GetImplTypeFlags(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(info->GetRefTypeInfo(0, nullptr), E_INVALIDARG);
  // A missing library output is reported as E_POINTER, unlike the E_INVALIDARG of the calls around
  // it. The index output is optional, as TypeInfoKeepsItsLibrary shows by passing null for it.
  EXPECT_EQ(info->GetContainingTypeLib(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(info->GetDocumentation(0x999, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
  DISPID dispid = 0;
  std::u16string text = u"OpenFile";
  // The null second entry matters only when two names are announced: with a count of 1 the array
  // is valid, with 2 the call must refuse it.
  LPOLESTR names[] = {text.data(), nullptr};
  EXPECT_EQ(info->GetIDsOfNames(nullptr, 1, &dispid), E_INVALIDARG);
  EXPECT_EQ(info->GetIDsOfNames(names, 0, &dispid), E_INVALIDARG);
  EXPECT_EQ(info->GetIDsOfNames(names, 1, nullptr), E_INVALIDARG);
  DISPID two[2];
  EXPECT_EQ(info->GetIDsOfNames(names, 2, two), E_INVALIDARG);
  EXPECT_EQ(DispGetIDsOfNames(nullptr, names, 1, &dispid), E_INVALIDARG);
  // The free function gives the same answer as the method: OpenFile has dispid 1.
  EXPECT_EQ(DispGetIDsOfNames(info, names, 1, &dispid), S_OK);
  EXPECT_EQ(dispid, 1);
  ITypeComp* comp = nullptr;
  EXPECT_EQ(info->GetTypeComp(&comp), E_NOTIMPL);
  void* unknown = nullptr;
  // A type info describes dispatch interfaces but is not one itself. The query for ITypeInfo
  // succeeds and adds a reference, which the cast and Release give back.
  EXPECT_EQ(info->QueryInterface(IID_IDispatch, &unknown), E_NOINTERFACE);
  EXPECT_EQ(info->QueryInterface(IID_ITypeInfo, &unknown), S_OK);
  static_cast<ITypeInfo*>(unknown)->Release();
  info->Release();

  EXPECT_EQ(library_->GetTypeInfo(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(library_->GetTypeInfoType(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(library_->GetTypeInfoOfGuid(kIidWMVFile, nullptr), E_INVALIDARG);
  EXPECT_EQ(library_->GetLibAttr(nullptr), E_INVALIDARG);
  BOOL found = FALSE;
  EXPECT_EQ(library_->IsName(nullptr, 0, &found), E_INVALIDARG);
  EXPECT_EQ(library_->IsName(text.data(), 0, nullptr), E_INVALIDARG);
  // QueryInterface reports a null output as E_POINTER, whereas the library's own queries above use
  // E_INVALIDARG.
  EXPECT_EQ(library_->QueryInterface(IID_ITypeLib, nullptr), E_POINTER);

  ITypeLib* other = nullptr;
  // Both arguments are required. The second call fails because of its null output, so the path "x"
  // does not need to name an existing file.
  EXPECT_EQ(LoadTypeLib(nullptr, &other), E_INVALIDARG);
  EXPECT_EQ(LoadTypeLib(u"x", nullptr), E_INVALIDARG);
}

}  // namespace
