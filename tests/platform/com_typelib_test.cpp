// Type libraries: the media file module's library loaded from its description and from a
// module's ELF section, every member of both interfaces, classes, references between types,
// reference counts, registration, and refusal of malformed descriptions and ELF files.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "com_registry_fixture.h"
#include "qovcom/errorinfo.h"
#include "qovcom/guid_text.h"
#include "qovcom/registry.h"
#include "qovcom/typeinfo.h"
#include "test_seed.h"

namespace {

const std::string kDataDir = QOV_TYPELIB_DATA;
const std::string kFixture = kDataDir + "/qovwmvfile.typelib";

constexpr GUID kLibid = {0xA7E2DD38, 0xCB97, 0x4CE4, {0x93, 0x72, 0xFA, 0x58, 0x24, 0x63, 0x50, 0xB8}};
constexpr GUID kIidWMVFile = {0xABEE7F89, 0xAE64, 0x45A9, {0xAD, 0x56, 0xAE, 0x0A, 0x63, 0x67, 0xFC, 0xD1}};
constexpr GUID kIidProfileManager = {0x0943E7B3, 0x6105, 0x45E7, {0xA4, 0x82, 0x32, 0xCB, 0x40, 0x06, 0xA1, 0xF5}};
constexpr GUID kIidEvents = {0xDD03CDDF, 0xC959, 0x4592, {0x96, 0x42, 0x3A, 0xC8, 0xC7, 0x2D, 0x74, 0xFD}};
constexpr GUID kClsidWMVFile = {0xCC9C64F7, 0xED92, 0x4041, {0x93, 0x00, 0x62, 0x82, 0x04, 0xEB, 0xB8, 0x2B}};
constexpr GUID kClsidProfileManager = {0xB6D8E3FF, 0x7487, 0x4898, {0x8C, 0xEB, 0x61, 0x65, 0x1E, 0x29, 0x33, 0x44}};

std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string Narrow(BSTR text) { return BstrToUtf8(text); }

HRESULT Load(const std::string& path, ITypeLib** library) {
  const std::u16string wide = U16(path);
  return LoadTypeLib(wide.c_str(), library);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch directory for files the tests write.
class ScratchFiles {
 public:
  ScratchFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qovcom-typelib-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) directory_ = pattern;
  }
  ~ScratchFiles() {
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = directory_ + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
};

// Renders a TYPEDESC chain as the description writes it: "SAFEARRAY(I2)*", "BSTR".
std::string TypeName(const TYPEDESC& desc) {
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
    default: return "vt" + std::to_string(desc.vt);
  }
}

std::string ParamFlags(USHORT flags) {
  std::vector<std::string> words;
  if (flags & PARAMFLAG_FIN) words.push_back("in");
  if (flags & PARAMFLAG_FOUT) words.push_back("out");
  if (flags & PARAMFLAG_FRETVAL) words.push_back("retval");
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
  BSTR names[16] = {};
  UINT count = 0;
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
  for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);
  return text;
}

struct ExpectedMember {
  const char* name;
  DISPID dispid;
  INVOKEKIND kind;
  const char* signature;
  const char* help;
};

constexpr INVOKEKIND M = INVOKE_FUNC;
constexpr INVOKEKIND G = INVOKE_PROPERTYGET;
constexpr INVOKEKIND P = INVOKE_PROPERTYPUT;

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
  for (char& c : text) c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class TypeLibTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Load(kFixture, &library_), S_OK); }
  void TearDown() override {
    if (library_) {
      EXPECT_EQ(library_->Release(), 0u);
    }
  }

  ITypeInfo* TypeOfGuid(REFGUID guid) {
    ITypeInfo* info = nullptr;
    EXPECT_EQ(library_->GetTypeInfoOfGuid(guid, &info), S_OK);
    return info;
  }

  // The interface view of a dual interface's dispatch view.
  ITypeInfo* InterfaceView(ITypeInfo* dispatchView) {
    HREFTYPE reference = 0;
    EXPECT_EQ(dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
    ITypeInfo* view = nullptr;
    EXPECT_EQ(dispatchView->GetRefTypeInfo(reference, &view), S_OK);
    return view;
  }

  // Every member of the table, in order, in both views, found by name in both letter cases.
  void CheckMembers(REFGUID iid, const ExpectedMember* table, size_t count) {
    ITypeInfo* dispatchView = TypeOfGuid(iid);
    ASSERT_NE(dispatchView, nullptr);
    ITypeInfo* interfaceView = InterfaceView(dispatchView);
    ASSERT_NE(interfaceView, nullptr);
    for (ITypeInfo* info : {dispatchView, interfaceView}) {
      TYPEATTR* attr = nullptr;
      ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
      const bool isDispatchView = attr->typekind == TKIND_DISPATCH;
      EXPECT_EQ(attr->cFuncs, count);
      info->ReleaseTypeAttr(attr);
      for (size_t i = 0; i < count; ++i) {
        const ExpectedMember& expected = table[i];
        SCOPED_TRACE(std::string(expected.name) + (isDispatchView ? " (dispatch view)" : " (interface view)"));
        FUNCDESC* desc = nullptr;
        ASSERT_EQ(info->GetFuncDesc(static_cast<UINT>(i), &desc), S_OK);
        EXPECT_EQ(desc->memid, expected.dispid);
        EXPECT_EQ(desc->invkind, expected.kind);
        EXPECT_EQ(desc->funckind, isDispatchView ? FUNC_DISPATCH : FUNC_PUREVIRTUAL);
        EXPECT_EQ(desc->oVft, static_cast<SHORT>((7 + i) * sizeof(void*)));
        EXPECT_EQ(desc->elemdescFunc.tdesc.vt, VT_HRESULT);
        EXPECT_EQ(desc->cParamsOpt, 0);
        EXPECT_EQ(Signature(info, *desc), expected.signature);
        info->ReleaseFuncDesc(desc);

        for (bool upper : {false, true}) {
          std::u16string name = U16(CaseVariant(expected.name, upper));
          LPOLESTR names[] = {name.data()};
          DISPID dispid = 0;
          EXPECT_EQ(info->GetIDsOfNames(names, 1, &dispid), S_OK);
          EXPECT_EQ(dispid, expected.dispid);
        }
        BSTR name = nullptr, help = nullptr;
        EXPECT_EQ(info->GetDocumentation(expected.dispid, &name, &help, nullptr, nullptr), S_OK);
        EXPECT_EQ(Narrow(name), expected.name);
        EXPECT_EQ(Narrow(help), expected.help);
        SysFreeString(name);
        SysFreeString(help);
      }
      FUNCDESC* past = nullptr;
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
  DWORD context = 99;
  ASSERT_EQ(library_->GetDocumentation(-1, &name, &doc, &context, &file), S_OK);
  EXPECT_EQ(Narrow(name), "QovWMVFileLib");
  EXPECT_EQ(Narrow(doc), "QovWMVFile 1.0 Type Library");
  EXPECT_EQ(context, 0u);
  EXPECT_EQ(SysStringLen(file), 0u);  // no help file
  SysFreeString(name);
  SysFreeString(doc);
  SysFreeString(file);
  EXPECT_EQ(library_->GetDocumentation(-1, nullptr, nullptr, nullptr, nullptr), S_OK);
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
  constexpr WORD kDual = TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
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
      EXPECT_EQ(attr->cbSizeVft, 7 * sizeof(void*));
    }
    info->ReleaseTypeAttr(attr);
    UINT index = 99;
    ITypeLib* containing = nullptr;
    EXPECT_EQ(info->GetContainingTypeLib(&containing, &index), S_OK);
    EXPECT_EQ(containing, library_);
    EXPECT_EQ(index, i);
    containing->Release();
    info->Release();
  }
  ITypeInfo* info = nullptr;
  EXPECT_EQ(library_->GetTypeInfo(5, &info), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(info, nullptr);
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
  EXPECT_EQ(dispid, DISPID_UNKNOWN);
  HREFTYPE reference = 0;
  EXPECT_EQ(events->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), TYPE_E_ELEMENTNOTFOUND);
  events->Release();
}

TEST_F(TypeLibTest, ClassesNameTheirInterfacesWithFlags) {
  struct Implemented {
    GUID clsid;
    std::vector<std::pair<GUID, INT>> interfaces;
  };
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
  EXPECT_EQ(attr->cbSizeVft, (7 + 54) * sizeof(void*));
  interfaceView->ReleaseTypeAttr(attr);
  ITypeInfo* back = InterfaceView(interfaceView);  // -1 on the interface view leads back
  EXPECT_EQ(back, dispatchView);
  back->Release();

  struct Base {
    GUID iid;
    WORD funcs;
    const char* name;
  };
  const Base chain[] = {{IID_IDispatch, 4, "IDispatch"}, {IID_IUnknown, 3, "IUnknown"}};
  ITypeInfo* current = interfaceView;
  current->AddRef();
  for (const Base& expected : chain) {
    HREFTYPE reference = 0;
    ASSERT_EQ(current->GetRefTypeOfImplType(0, &reference), S_OK);
    ITypeInfo* base = nullptr;
    ASSERT_EQ(current->GetRefTypeInfo(reference, &base), S_OK);
    current->Release();
    current = base;
    ASSERT_EQ(current->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, expected.iid);
    EXPECT_EQ(attr->cFuncs, expected.funcs);
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    current->ReleaseTypeAttr(attr);
    BSTR name = nullptr;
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
  ASSERT_EQ(info->GetNames(0x4, names, 1, &count), S_OK);  // cut to the room given
  EXPECT_EQ(count, 1u);
  SysFreeString(names[0]);
  EXPECT_EQ(info->GetNames(0x5, names, 4, &count), TYPE_E_ELEMENTNOTFOUND);

  // Parameter names resolve to their positions; an unknown one to DISPID_UNKNOWN.
  std::u16string member = u"getkeyframenum", param = u"KEYFRAMEINDEX", unknown = u"nothing";
  LPOLESTR query[] = {member.data(), param.data(), unknown.data()};
  DISPID ids[3] = {};
  EXPECT_EQ(info->GetIDsOfNames(query, 3, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 0x5b);
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
  info->Release();

  std::u16string typeName = u"iwmvfile", memberName = u"SEEKTOFRAME", missing = u"SeekTo";
  BOOL found = FALSE;
  EXPECT_EQ(library_->IsName(typeName.data(), 0, &found), S_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(typeName, u"IWMVFile");  // rewritten with the library's spelling
  EXPECT_EQ(library_->IsName(memberName.data(), 0, &found), S_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(memberName, u"SeekToFrame");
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
  EXPECT_EQ(info->AddRef(), 2u);
  EXPECT_EQ(info->Release(), 1u);
  ITypeInfo* again = nullptr;
  ASSERT_EQ(library->GetTypeInfo(0, &again), S_OK);
  EXPECT_EQ(again, info);
  EXPECT_EQ(again->Release(), 1u);

  // The library's last own reference goes first; the type info still works.
  library->Release();
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, kIidWMVFile);
  ITypeLib* containing = nullptr;
  ASSERT_EQ(info->GetContainingTypeLib(&containing, nullptr), S_OK);
  EXPECT_EQ(containing->GetTypeInfoCount(), 5u);
  EXPECT_EQ(containing->Release(), 1u);
  info->ReleaseTypeAttr(attr);
  EXPECT_EQ(info->Release(), 0u);

  // Records not released by the client are freed with the library.
  ASSERT_EQ(Load(kFixture, &library), S_OK);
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
  TYPEATTR foreignAttr{};
  FUNCDESC foreignDesc{};
  info->ReleaseTypeAttr(&foreignAttr);
  info->ReleaseFuncDesc(&foreignDesc);
  TLIBATTR foreignLibAttr{};
  library_->ReleaseTLibAttr(&foreignLibAttr);
  library_->ReleaseTLibAttr(nullptr);

  VARDESC* var = nullptr;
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
  EXPECT_EQ(info->GetContainingTypeLib(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(info->GetDocumentation(0x999, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
  DISPID dispid = 0;
  std::u16string text = u"OpenFile";
  LPOLESTR names[] = {text.data(), nullptr};
  EXPECT_EQ(info->GetIDsOfNames(nullptr, 1, &dispid), E_INVALIDARG);
  EXPECT_EQ(info->GetIDsOfNames(names, 0, &dispid), E_INVALIDARG);
  EXPECT_EQ(info->GetIDsOfNames(names, 1, nullptr), E_INVALIDARG);
  DISPID two[2];
  EXPECT_EQ(info->GetIDsOfNames(names, 2, two), E_INVALIDARG);
  EXPECT_EQ(DispGetIDsOfNames(nullptr, names, 1, &dispid), E_INVALIDARG);
  EXPECT_EQ(DispGetIDsOfNames(info, names, 1, &dispid), S_OK);
  EXPECT_EQ(dispid, 1);
  ITypeComp* comp = nullptr;
  EXPECT_EQ(info->GetTypeComp(&comp), E_NOTIMPL);
  void* unknown = nullptr;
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
  EXPECT_EQ(library_->QueryInterface(IID_ITypeLib, nullptr), E_POINTER);

  ITypeLib* other = nullptr;
  EXPECT_EQ(LoadTypeLib(nullptr, &other), E_INVALIDARG);
  EXPECT_EQ(LoadTypeLib(u"x", nullptr), E_INVALIDARG);
}

// ---------------------------------------------------------------------------------------------
// Loading from files and modules.

TEST(TypeLibLoading, ModuleCarriesTheLibraryInItsSection) {
  ITypeLib* library = nullptr;
  ASSERT_EQ(Load(QOV_TYPELIB_MODULE, &library), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, kLibid);
  library->ReleaseTLibAttr(attr);
  EXPECT_EQ(library->GetTypeInfoCount(), 5u);
  library->Release();
}

TEST(TypeLibLoading, FilesWithoutALibraryAreRefused) {
  ScratchFiles scratch;
  ITypeLib* library = reinterpret_cast<ITypeLib*>(0x1);
  const std::string cases[] = {
      QOV_PLAIN_MODULE,  // an ELF module without the section
      scratch.directory() + "/missing",
      scratch.directory(),  // a directory
      scratch.Write("empty", ""),
      scratch.Write("text", "not a description"),
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Load(path, &library), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(library, nullptr);
  }
  const char16_t unpaired[] = {u'/', 0xD800, 0};
  EXPECT_EQ(LoadTypeLib(unpaired, &library), TYPE_E_CANTLOADLIBRARY);
}

// A minimal valid description and changes that each make it invalid.
const std::string kMinimal = R"(library L {
  uuid {11111111-2222-3333-4444-555555555555};
  importlib stdole;
  interface I {
    uuid {11111111-2222-3333-4444-666666666666};
    flags dual;
    base IDispatch;
    method M dispid 1 ([in] I4 a, [out, retval] BSTR* r) helpstring "m";
    propget P dispid 2 ([out, retval] I4* v);
    propput P dispid 2 ([in] I4);
  }
  coclass C {
    uuid {11111111-2222-3333-4444-777777777777};
    implements I [default];
  }
}
)";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(TypeLibDescriptions, MalformedDescriptionsAreRefused) {
  ScratchFiles scratch;
  ITypeLib* library = nullptr;
  ASSERT_EQ(Load(scratch.Write("minimal", kMinimal), &library), S_OK);
  library->Release();

  const std::string retvalMember = "([in] I4 a, [out, retval] BSTR* r)";
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"no library", "interface I {}"},
      {"text after the library", kMinimal + "x"},
      {"unclosed library", kMinimal.substr(0, kMinimal.size() - 2)},
      {"library without uuid", Replace(kMinimal, "  uuid {11111111-2222-3333-4444-555555555555};\n", "")},
      {"null library uuid", Replace(kMinimal, "11111111-2222-3333-4444-555555555555", "00000000-0000-0000-0000-000000000000")},
      {"malformed GUID", Replace(kMinimal, "{11111111-2222-3333-4444-555555555555}", "{11111111-2222-3333-4444-55555555555}")},
      {"GUID with a non-hex digit", Replace(kMinimal, "4444-555555555555", "4444-55555555555G")},
      {"item given twice", Replace(kMinimal, "importlib stdole;", "importlib stdole; importlib stdole;")},
      {"unknown library item", Replace(kMinimal, "importlib stdole;", "importlib stdole; colour red;")},
      {"base without importlib", Replace(kMinimal, "importlib stdole;", "")},
      {"unknown base", Replace(kMinimal, "base IDispatch;", "base IFoo;")},
      {"interface without base", Replace(kMinimal, "base IDispatch;", "")},
      {"dual not from IDispatch", Replace(kMinimal, "base IDispatch;", "base IUnknown;")},
      {"unknown type flag", Replace(kMinimal, "flags dual;", "flags dual shiny;")},
      {"flag twice", Replace(kMinimal, "flags dual;", "flags dual dual;")},
      {"type uuid used twice", Replace(kMinimal, "4444-777777777777", "4444-666666666666")},
      {"type name used twice", Replace(kMinimal, "coclass C", "coclass i")},
      {"class implements unknown", Replace(kMinimal, "implements I", "implements J")},
      {"class implements a class", Replace(kMinimal, "implements I [default];", "implements C;")},
      {"unknown implementation flag", Replace(kMinimal, "[default]", "[preferred]")},
      {"retval not last", Replace(kMinimal, retvalMember, "([out, retval] BSTR* r, [in] I4 a)")},
      {"retval not out", Replace(kMinimal, retvalMember, "([in] I4 a, [retval] BSTR* r)")},
      {"out not a pointer", Replace(kMinimal, retvalMember, "([out] I4 a)")},
      {"parameter name twice", Replace(kMinimal, retvalMember, "([in] I4 a, [out, retval] BSTR* A)")},
      {"unknown type", Replace(kMinimal, retvalMember, "([in] I3 a)")},
      {"void by value", Replace(kMinimal, retvalMember, "([in] void a)")},
      {"HRESULT parameter", Replace(kMinimal, retvalMember, "([in] HRESULT a)")},
      {"array of arrays", Replace(kMinimal, retvalMember, "([in] SAFEARRAY(SAFEARRAY(I2)) a)")},
      {"three pointer levels", Replace(kMinimal, retvalMember, "([in] I4*** a)")},
      {"missing comma", Replace(kMinimal, retvalMember, "([in] I4 a [out, retval] BSTR* r)")},
      {"pointer result", Replace(kMinimal, "helpstring \"m\";", "returns I4* helpstring \"m\";")},
      {"dispid of two names", Replace(kMinimal, "propget P dispid 2", "propget Q dispid 2")},
      {"name with two dispids", Replace(kMinimal, "propget P dispid 2", "propget m dispid 2")},
      {"method sharing a dispid", Replace(kMinimal, "propget P dispid 2", "propget M dispid 1")},
      {"get declared twice", Replace(kMinimal, "propput P dispid 2", "propget P dispid 2")},
      {"put without value", Replace(kMinimal, "propput P dispid 2 ([in] I4)", "propput P dispid 2 ()")},
      {"put with out value", Replace(kMinimal, "propput P dispid 2 ([in] I4)", "propput P dispid 2 ([out] I4* x)")},
      {"dispid out of range", Replace(kMinimal, "dispid 1", "dispid 4294967296")},
      {"decimal dispid too large", Replace(kMinimal, "dispid 1", "dispid 2147483648")},
      {"hex without digits", Replace(kMinimal, "dispid 1", "dispid 0x")},
      {"number glued to a name", Replace(kMinimal, "dispid 1", "dispid 1abc")},
      {"members in a class", Replace(kMinimal, "implements I [default];", "method X dispid 3 ();")},
      {"base in a class", Replace(kMinimal, "implements I [default];", "base IDispatch;")},
      {"unterminated string", Replace(kMinimal, "helpstring \"m\";", "helpstring \"m;")},
      {"line break in a string", Replace(kMinimal, "helpstring \"m\";", "helpstring \"m\n\";")},
      {"unknown escape", Replace(kMinimal, "helpstring \"m\";", "helpstring \"\\q\";")},
      {"invalid UTF-8 in a string", Replace(kMinimal, "helpstring \"m\";", "helpstring \"\xC3\x28\";")},
      {"overlong UTF-8", Replace(kMinimal, "helpstring \"m\";", "helpstring \"\xC0\xAF\";")},
      {"encoded surrogate", Replace(kMinimal, "helpstring \"m\";", "helpstring \"\xED\xA0\x80\";")},
      {"non-ASCII outside strings", Replace(kMinimal, "interface I", "interface \xC3\xA9")},
      {"NUL byte", Replace(kMinimal, "interface I", std::string("interface \0I", 11))},
      {"version part too large", Replace(kMinimal, "importlib stdole;", "importlib stdole; version 65536.0;")},
      {"version in hex", Replace(kMinimal, "importlib stdole;", "importlib stdole; version 0x1.0;")},
      {"negative lcid", Replace(kMinimal, "importlib stdole;", "importlib stdole; lcid -1;")},
      {"unknown syskind", Replace(kMinimal, "importlib stdole;", "importlib stdole; syskind amiga;")},
      {"importlib of another library", Replace(kMinimal, "importlib stdole;", "importlib other;")},
      {"name too long", Replace(kMinimal, "interface I ", "interface " + std::string(256, 'I') + " ")},
      {"string too long", Replace(kMinimal, "helpstring \"m\";", "helpstring \"" + std::string(4097, 'm') + "\";")},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.label);
    library = reinterpret_cast<ITypeLib*>(0x1);
    EXPECT_EQ(Load(scratch.Write("case", entry.text), &library), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(library, nullptr);
  }
}

TEST(TypeLibDescriptions, CyclicBasesAndOverlongVtablesAreRefused) {
  ScratchFiles scratch;
  const std::string cycle = R"(library L {
  uuid {11111111-2222-3333-4444-555555555555};
  interface A { uuid {11111111-2222-3333-4444-000000000001}; base B; }
  interface B { uuid {11111111-2222-3333-4444-000000000002}; base A; }
})";
  ITypeLib* library = nullptr;
  EXPECT_EQ(Load(scratch.Write("cycle", cycle), &library), TYPE_E_CANTLOADLIBRARY);

  std::string members;
  for (int i = 0; i < 4089; ++i) members += "method M" + std::to_string(i) + " dispid " + std::to_string(i) + " ();\n";
  const std::string longInterface = "library L {\n  uuid {11111111-2222-3333-4444-555555555555};\n  importlib stdole;\n"
                                    "  interface I { uuid {11111111-2222-3333-4444-000000000001}; base IDispatch;\n" +
                                    members + "  }\n}\n";
  EXPECT_EQ(Load(scratch.Write("long", longInterface), &library), TYPE_E_CANTLOADLIBRARY);
  // One member fewer fills the vtable exactly: 7 + 4088 slots.
  const std::string fits = Replace(longInterface, "method M4088 dispid 4088 ();\n", "");
  ASSERT_EQ(Load(scratch.Write("fits", fits), &library), S_OK);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(library->GetTypeInfo(0, &info), S_OK);
  FUNCDESC* desc = nullptr;
  ASSERT_EQ(info->GetFuncDesc(4087, &desc), S_OK);
  EXPECT_EQ(desc->oVft, static_cast<SHORT>((7 + 4087) * sizeof(void*)));
  info->ReleaseFuncDesc(desc);
  info->Release();
  library->Release();
}

TEST(TypeLibDescriptions, RefusalPublishesTheLineAndReason) {
  ScratchFiles scratch;
  ITypeLib* library = nullptr;
  const std::string text = Replace(kMinimal, "flags dual;", "flags dual shiny;");
  ASSERT_EQ(Load(scratch.Write("bad", text), &library), TYPE_E_CANTLOADLIBRARY);
  IErrorInfo* record = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &record), S_OK);
  BSTR description = nullptr;
  ASSERT_EQ(record->GetDescription(&description), S_OK);
  const std::string message = Narrow(description);
  EXPECT_NE(message.find("line 6"), std::string::npos) << message;
  EXPECT_NE(message.find("shiny"), std::string::npos) << message;
  SysFreeString(description);
  record->Release();
}

// Cut and altered copies of the module's description: each either loads or is refused, and none
// reads outside its data (the sanitizer build checks).
TEST(TypeLibDescriptions, DamagedDescriptionsNeverCrash) {
  ScratchFiles scratch;
  const std::string original = ReadBytes(kFixture);
  ASSERT_FALSE(original.empty());
  std::mt19937 rng(TestSeed());
  const char replacements[] = {'{', '}', '(', ')', ';', ',', '*', '"', '\\', '[', ']', '0', 'x', '\n', '\0', '\xFF'};
  for (int iteration = 0; iteration < 300; ++iteration) {
    std::string text = original;
    if (iteration % 3 == 0) {
      text.resize(rng() % text.size());
    } else {
      for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits) {
        text[rng() % text.size()] = replacements[rng() % std::size(replacements)];
      }
    }
    ITypeLib* library = nullptr;
    const HRESULT hr = Load(scratch.Write("damaged", text), &library);
    ASSERT_TRUE(hr == S_OK || hr == TYPE_E_CANTLOADLIBRARY) << iteration;
    if (library) library->Release();
  }
}

// ---------------------------------------------------------------------------------------------
// Damaged ELF files: every offset and size is checked against the file.

class DamagedModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ReadBytes(QOV_TYPELIB_MODULE);
    ASSERT_GE(module_.size(), sizeof(Elf64_Ehdr));
    ASSERT_EQ(static_cast<unsigned char>(module_[EI_CLASS]), ELFCLASS64);
    std::memcpy(&header_, module_.data(), sizeof header_);
    // Find the type library section and the name table.
    ASSERT_LE(header_.e_shoff + header_.e_shnum * sizeof(Elf64_Shdr), module_.size());
    const Elf64_Shdr names = Section(header_.e_shstrndx);
    for (uint16_t i = 0; i < header_.e_shnum; ++i) {
      const char* name = module_.data() + names.sh_offset + Section(i).sh_name;
      if (std::strcmp(name, ".qovres.typelib.1") == 0) sectionIndex_ = i;
    }
    ASSERT_GT(sectionIndex_, 0);
  }

  Elf64_Shdr Section(size_t index) const {
    Elf64_Shdr section;
    std::memcpy(&section, module_.data() + header_.e_shoff + index * sizeof(Elf64_Shdr), sizeof section);
    return section;
  }

  // A copy of the module with the bytes of one field replaced.
  template <class T>
  std::string WithField(size_t offset, T value) const {
    std::string copy = module_;
    std::memcpy(copy.data() + offset, &value, sizeof value);
    return copy;
  }
  size_t HeaderField(size_t fieldOffset) const { return fieldOffset; }
  size_t SectionField(size_t index, size_t fieldOffset) const {
    return header_.e_shoff + index * sizeof(Elf64_Shdr) + fieldOffset;
  }

  HRESULT LoadBytes(const std::string& bytes) {
    ITypeLib* library = nullptr;
    const HRESULT hr = Load(scratch_.Write("module.so", bytes), &library);
    if (library) library->Release();
    return hr;
  }

  ScratchFiles scratch_;
  std::string module_;
  Elf64_Ehdr header_{};
  int sectionIndex_ = 0;
};

TEST_F(DamagedModuleTest, TruncatedModulesAreRefused) {
  ASSERT_EQ(LoadBytes(module_), S_OK);
  const size_t tableEnd = header_.e_shoff + header_.e_shnum * sizeof(Elf64_Shdr);
  const Elf64_Shdr section = Section(sectionIndex_);
  const size_t lengths[] = {0, 3, 4, 5, 16, 63, 64, section.sh_offset, section.sh_offset + section.sh_size - 1,
                            header_.e_shoff, header_.e_shoff + 1, tableEnd - 1};
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    EXPECT_EQ(LoadBytes(module_.substr(0, length)), TYPE_E_CANTLOADLIBRARY);
  }
}

TEST_F(DamagedModuleTest, OffsetsAndSizesBeyondTheFileAreRefused) {
  const uint64_t size = module_.size();
  const size_t s = static_cast<size_t>(sectionIndex_);
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"section table beyond the file", WithField<uint64_t>(offsetof(Elf64_Ehdr, e_shoff), size)},
      {"section table offset near 2^64", WithField<uint64_t>(offsetof(Elf64_Ehdr, e_shoff), ~uint64_t{0} - 8)},
      {"too many sections", WithField<uint16_t>(offsetof(Elf64_Ehdr, e_shnum), 0xFFFE)},
      {"section entries too small", WithField<uint16_t>(offsetof(Elf64_Ehdr, e_shentsize), 8)},
      {"name table index past the table", WithField<uint16_t>(offsetof(Elf64_Ehdr, e_shstrndx), header_.e_shnum)},
      {"name table not a string table", WithField<uint32_t>(SectionField(header_.e_shstrndx, offsetof(Elf64_Shdr, sh_type)), SHT_PROGBITS)},
      {"name table beyond the file", WithField<uint64_t>(SectionField(header_.e_shstrndx, offsetof(Elf64_Shdr, sh_size)), size)},
      {"name offset past the name table", WithField<uint32_t>(SectionField(s, offsetof(Elf64_Shdr, sh_name)), 0x7FFFFFFF)},
      {"section offset beyond the file", WithField<uint64_t>(SectionField(s, offsetof(Elf64_Shdr, sh_offset)), size - 4)},
      {"section offset near 2^64", WithField<uint64_t>(SectionField(s, offsetof(Elf64_Shdr, sh_offset)), ~uint64_t{0})},
      {"section size beyond the file", WithField<uint64_t>(SectionField(s, offsetof(Elf64_Shdr, sh_size)), size)},
      {"section size near 2^64", WithField<uint64_t>(SectionField(s, offsetof(Elf64_Shdr, sh_size)), ~uint64_t{0})},
      {"section without data", WithField<uint32_t>(SectionField(s, offsetof(Elf64_Shdr, sh_type)), SHT_NOBITS)},
      {"section cut short", WithField<uint64_t>(SectionField(s, offsetof(Elf64_Shdr, sh_size)), Section(s).sh_size / 2)},
      {"section content damaged", WithField<char>(Section(s).sh_offset, '}')},
      {"unknown ELF class", WithField<uint8_t>(EI_CLASS, 7)},
      {"unknown byte order", WithField<uint8_t>(EI_DATA, 9)},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.label);
    EXPECT_EQ(LoadBytes(entry.bytes), TYPE_E_CANTLOADLIBRARY);
  }
}

TEST_F(DamagedModuleTest, RandomDamageToHeadersNeverCrashes) {
  std::mt19937 rng(TestSeed());
  const size_t tableStart = header_.e_shoff;
  const size_t tableLength = header_.e_shnum * sizeof(Elf64_Shdr);
  for (int iteration = 0; iteration < 200; ++iteration) {
    std::string copy = module_;
    for (int edits = 0; edits < 4; ++edits) {
      const size_t at = (rng() % 2) ? rng() % sizeof(Elf64_Ehdr) : tableStart + rng() % tableLength;
      copy[at] = static_cast<char>(rng());
    }
    const HRESULT hr = LoadBytes(copy);
    ASSERT_TRUE(hr == S_OK || hr == TYPE_E_CANTLOADLIBRARY) << iteration;
  }
}

// ---------------------------------------------------------------------------------------------
// Registration.

class TypeLibRegistrationTest : public TemporaryRegistryTest {};

std::string Value(const std::string& key, const char* name = "") {
  std::string value;
  return RegQueryStringValue(HKEY_CLASSES_ROOT, key.c_str(), name, &value) == ERROR_SUCCESS ? value : "<missing>";
}

bool KeyExists(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

TEST_F(TypeLibRegistrationTest, RegisterWritesKeysAndUnregisterRemovesThem) {
  ITypeLib* library = nullptr;
  ASSERT_EQ(Load(QOV_TYPELIB_MODULE, &library), S_OK);
  const std::u16string path = U16(QOV_TYPELIB_MODULE);
  ASSERT_EQ(RegisterTypeLib(library, path.c_str(), u"/usr/share/help"), S_OK);
  library->Release();
  ASSERT_EQ(RegSetKeyValue(HKEY_CLASSES_ROOT, "Interface\\{00000000-0000-0000-0000-000000000001}", nullptr, REG_SZ, "other", 5),
            ERROR_SUCCESS);

  const std::string libKey = "TypeLib\\" + GuidToString(kLibid);
  EXPECT_EQ(Value(libKey + "\\1.0"), "QovWMVFile 1.0 Type Library");
  EXPECT_EQ(Value(libKey + "\\1.0\\0\\win32"), QOV_TYPELIB_MODULE);
  EXPECT_EQ(Value(libKey + "\\1.0\\FLAGS"), "0");
  EXPECT_EQ(Value(libKey + "\\1.0\\HELPDIR"), "/usr/share/help");
  const struct {
    GUID iid;
    const char* name;
    GUID marshaler;
  } interfaces[] = {
      {kIidWMVFile, "IWMVFile", CLSID_PSOAInterface},
      {kIidProfileManager, "IQovProfileManager", CLSID_PSOAInterface},
      {kIidEvents, "_IWMVFileEvents", CLSID_PSDispatch},
  };
  for (const auto& expected : interfaces) {
    const std::string key = "Interface\\" + GuidToString(expected.iid);
    EXPECT_EQ(Value(key), expected.name);
    EXPECT_EQ(Value(key + "\\ProxyStubClsid32"), GuidToString(expected.marshaler));
    EXPECT_EQ(Value(key + "\\ProxyStubClsid"), GuidToString(expected.marshaler));
    EXPECT_EQ(Value(key + "\\TypeLib"), GuidToString(kLibid));
    EXPECT_EQ(Value(key + "\\TypeLib", "Version"), "1.0");
  }
  EXPECT_FALSE(KeyExists("Interface\\" + GuidToString(kClsidWMVFile)));  // classes are not interfaces

  // The registration finds the library again, for any locale (the library is neutral).
  for (LCID lcid : {0u, 0x409u, 0x807u}) {
    ASSERT_EQ(LoadRegTypeLib(kLibid, 1, 0, lcid, &library), S_OK) << lcid;
    EXPECT_EQ(library->GetTypeInfoCount(), 5u);
    library->Release();
  }
  EXPECT_EQ(LoadRegTypeLib(kLibid, 1, 1, 0, &library), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(LoadRegTypeLib(kLibid, 2, 0, 0, &library), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(LoadRegTypeLib(kIidWMVFile, 1, 0, 0, &library), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(LoadRegTypeLib(kLibid, 1, 0, 0, nullptr), E_INVALIDARG);

  EXPECT_EQ(UnRegisterTypeLib(kLibid, 1, 0, 0x409, SYS_WIN32), TYPE_E_REGISTRYACCESS);  // no such locale
  EXPECT_EQ(UnRegisterTypeLib(kLibid, 1, 0, 0, SYS_WIN64), TYPE_E_REGISTRYACCESS);
  ASSERT_EQ(UnRegisterTypeLib(kLibid, 1, 0, 0, SYS_WIN32), S_OK);
  EXPECT_FALSE(KeyExists(libKey));
  for (const auto& expected : interfaces) EXPECT_FALSE(KeyExists("Interface\\" + GuidToString(expected.iid)));
  EXPECT_TRUE(KeyExists("Interface\\{00000000-0000-0000-0000-000000000001}"));  // not this library's
  EXPECT_EQ(LoadRegTypeLib(kLibid, 1, 0, 0, &library), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(UnRegisterTypeLib(kLibid, 1, 0, 0, SYS_WIN32), TYPE_E_REGISTRYACCESS);
}

TEST_F(TypeLibRegistrationTest, ChoosesTheHighestMinorAndKeepsOtherVersions) {
  ScratchFiles scratch;
  const std::string v12 = Replace(kMinimal, "importlib stdole;", "importlib stdole; version 1.2;");
  const std::string v15 = Replace(kMinimal, "importlib stdole;", "importlib stdole; version 1.15; helpstring \"fifteen\";");
  const std::string paths[] = {scratch.Write("v12", v12), scratch.Write("v15", v15)};
  for (const std::string& path : paths) {
    ITypeLib* library = nullptr;
    ASSERT_EQ(Load(path, &library), S_OK);
    const std::u16string wide = U16(path);
    ASSERT_EQ(RegisterTypeLib(library, wide.c_str(), nullptr), S_OK);
    library->Release();
  }
  const std::string libKey = "TypeLib\\{11111111-2222-3333-4444-555555555555}";
  EXPECT_EQ(Value(libKey + "\\1.f"), "fifteen");  // hex key names, as the platform writes them
  EXPECT_EQ(Value(libKey + "\\1.2"), "L");        // without a help string: the name
  EXPECT_EQ(Value(libKey + "\\1.2\\HELPDIR"), "");

  GUID libid;
  ASSERT_TRUE(GuidFromString("{11111111-2222-3333-4444-555555555555}", &libid));
  ITypeLib* library = nullptr;
  ASSERT_EQ(LoadRegTypeLib(libid, 1, 3, 0, &library), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->wMinorVerNum, 15);
  library->ReleaseTLibAttr(attr);
  library->Release();

  // Removing 1.15 keeps 1.2; the interface key goes with 1.15, whose registration wrote it last.
  ASSERT_EQ(UnRegisterTypeLib(libid, 1, 15, 0, SYS_WIN32), S_OK);
  EXPECT_TRUE(KeyExists(libKey + "\\1.2"));
  EXPECT_FALSE(KeyExists(libKey + "\\1.f"));
  EXPECT_FALSE(KeyExists("Interface\\{11111111-2222-3333-4444-666666666666}"));
  ASSERT_EQ(LoadRegTypeLib(libid, 1, 0, 0, &library), S_OK);
  library->Release();
  ASSERT_EQ(UnRegisterTypeLib(libid, 1, 2, 0, SYS_WIN32), S_OK);
  EXPECT_FALSE(KeyExists(libKey));
}

TEST_F(TypeLibRegistrationTest, RegisterChecksItsArguments) {
  ITypeLib* library = nullptr;
  ASSERT_EQ(Load(kFixture, &library), S_OK);
  EXPECT_EQ(RegisterTypeLib(nullptr, u"/x", nullptr), E_INVALIDARG);
  EXPECT_EQ(RegisterTypeLib(library, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(RegisterTypeLib(library, u"", nullptr), E_INVALIDARG);
  EXPECT_EQ(UnRegisterTypeLib(kLibid, 1, 0, 0, static_cast<SYSKIND>(9)), E_INVALIDARG);
  library->Release();
}

}  // namespace
