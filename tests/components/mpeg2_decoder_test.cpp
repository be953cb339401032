// The Mpeg2VideoDecoder component as a client meets it: registration and creation by
// programmatic identifier, its type library, the named parameters, Start and Stop, and the
// arguments it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_checks.h"
#include "component_fixture.h"
#include "mpeg2_test_support.h"
#include "qovcom/com_ptr.h"
#include "qovwmv/mpeg2_decoder.h"

namespace {

// Filled by position: class, interface and type library ids, then the versioned ProgID, the
// version-independent one and the class name. The register and unregister checks share this set,
// so whatever is expected to appear is also expected to go.
const component_checks::ClassNames kDecoderNames = {
    CLSID_Mpeg2VideoDecoder,          IID_IMpeg2VideoDecoder,         LIBID_QovMpeg2DecoderLib,
    "QovWMVFile.Mpeg2VideoDecoder.1", "QovWMVFile.Mpeg2VideoDecoder", "Mpeg2VideoDecoder Class"};

class Mpeg2DecoderTest : public ComponentTest {
 protected:
  // Goes through the version-independent ProgID, so a broken registration shows up in the tests
  // that use it too. Callers assert the pointer before use.
  ComPtr<IMpeg2VideoDecoder> NewDecoder() {
    return Created<IMpeg2VideoDecoder>(u"QovWMVFile.Mpeg2VideoDecoder", IID_IMpeg2VideoDecoder);
  }
};

VARIANT Long(LONG value) {
  VARIANT variant;
  VariantInit(&variant);
  variant.vt = VT_I4;
  variant.lVal = value;
  return variant;
}

// VARIANT_TRUE is -1, not 1, so the C++ bool is mapped by hand instead of being assigned.
VARIANT Bool(bool value) {
  VARIANT variant;
  VariantInit(&variant);
  variant.vt = VT_BOOL;
  variant.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return variant;
}

// Takes over what value holds: VariantClear frees a string inside it after the call. The struct is
// copied shallowly, so a VARIANT with a BSTR may be passed once and must not be used or cleared
// afterwards by the caller.
HRESULT SetParam(IMpeg2VideoDecoder* decoder, const char16_t* name, VARIANT value) {
  BSTR text = SysAllocString(name);
  const HRESULT hr = decoder->SetParam(text, value);
  SysFreeString(text);
  VariantClear(&value);
  return hr;
}

// Hands value on untouched, null included, so a test can preset its content or check the refusal
// of a null pointer.
HRESULT GetParam(IMpeg2VideoDecoder* decoder, const char16_t* name, VARIANT* value) {
  BSTR text = SysAllocString(name);
  const HRESULT hr = decoder->GetParam(text, value);
  SysFreeString(text);
  return hr;
}

TEST_F(Mpeg2DecoderTest, RegistersItsClassAndTypeLibraryAndUnregistersThem) {
  component_checks::ExpectRegistered(kDecoderNames, QOV_COMPONENT_PATH);
  for (const char16_t* progid : {u"QovWMVFile.Mpeg2VideoDecoder", u"QovWMVFile.Mpeg2VideoDecoder.1"}) {
    CLSID clsid = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(progid, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Mpeg2VideoDecoder);
  }
  // Comes last because it removes the entries that the checks above read.
  ASSERT_EQ(LoadedComponent().unregisterServer(), S_OK);
  component_checks::ExpectUnregistered(kDecoderNames);
}

TEST_F(Mpeg2DecoderTest, DualInterfaceHasItsOperationsAtTheirPlaces) {
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(CreateByProgId(u"QovWMVFile.Mpeg2VideoDecoder.1", IID_IDispatch, dispatch.ReleaseAndGetAddressOf()), S_OK);
  // Clients built against the interface call by slot number, so moving or inserting a method would
  // make them reach the wrong one. The list pins the order.
  component_checks::ExpectVtableOrder(
      dispatch.Get(), IID_IMpeg2VideoDecoder,
      {u"GetWidth", u"GetHeight", u"GetColorSpace", u"GetCodecType", u"Start", u"Decode", u"Stop", u"SetParam",
       u"GetParam", u"GetProfile", u"GetLevel", u"GetFrameRate", u"GetBitrate", u"GetProgressive",
       u"GetPictureCount", u"GetPictureType"});
  // Late-bound calls reach the object: the codec type through Invoke.
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  // The getter's out parameter is its return value to a late-bound caller: no arguments go in and
  // the number comes back in result.
  ASSERT_EQ(dispatch->Invoke(Mpeg2VideoDecoderDispId::GetCodecType, GUID_NULL, 0, DISPATCH_METHOD, &none, &result,
                             nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, kMpeg2CodecType);
}

TEST_F(Mpeg2DecoderTest, NamedParametersTakeTheirValuesOnly) {
  ComPtr<IMpeg2VideoDecoder> decoder = NewDecoder();
  ASSERT_TRUE(decoder);
  struct Case {
    const char16_t* name;
    VARIANT value;
    HRESULT expected;
  };
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  // This string is freed by the SetParam helper when its case runs. The table may therefore hold
  // text in one entry only, and nothing clears text later.
  text.bstrVal = SysAllocString(u"21");
  const std::vector<Case> cases = {
      {u"CodecType", Long(kMpeg2CodecType), S_OK},
      {u"CodecType", text, S_OK},  // converted as a number
      {u"CodecType", Long(20), E_INVALIDARG},
      {u"ArrayColorSpace", Long(kMpeg2ColorSpaceI420), S_OK},
      {u"ArrayColorSpace", Long(4), E_INVALIDARG},
      {u"ArrayColorSpace", Long(0x80000040), E_INVALIDARG},
      {u"ResetCodec", Bool(true), S_OK},
      {u"ResetCodec", Bool(false), S_OK},
      {u"codectype", Long(kMpeg2CodecType), E_INVALIDARG},  // names are case-sensitive
      {u"AspectX", Long(4), E_INVALIDARG},                  // read-only
      {u"", Long(0), E_INVALIDARG},
  };
  for (const Case& c : cases) {
    // The names are UTF-16, which a trace would not show as text. Building the string from the
    // character range narrows each unit, which loses nothing for these ASCII names.
    SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    EXPECT_EQ(SetParam(decoder.Get(), c.name, c.value), c.expected);
  }
  EXPECT_EQ(decoder->SetParam(nullptr, Long(1)), E_INVALIDARG);

  // Before any sequence header the aspect terms are 0; the codec values are the ones taken.
  struct Read {
    const char16_t* name;
    LONG value;
  };
  // These reads also prove that refusals change nothing: codec type 20 and color space 4 were
  // tried after the accepted values, and the accepted ones are still read back.
  for (const Read& r : {Read{u"AspectX", 0}, Read{u"AspectY", 0}, Read{u"CodecType", kMpeg2CodecType},
                        Read{u"ArrayColorSpace", kMpeg2ColorSpaceI420}}) {
    VARIANT value;
    value.vt = VT_R8;  // an out value's old content is not looked at
    ASSERT_EQ(GetParam(decoder.Get(), r.name, &value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, r.value);
  }
  // Left unset on purpose of the check below: VT_EMPTY has to be written by the failing call
  // itself, which leaves the caller a value it can clear.
  VARIANT value;
  EXPECT_EQ(GetParam(decoder.Get(), u"Bitrate", &value), E_INVALIDARG);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(GetParam(decoder.Get(), u"AspectX", nullptr), E_POINTER);
}

TEST_F(Mpeg2DecoderTest, DecodeNeedsStartAnOutputAndAByteVector) {
  ComPtr<IMpeg2VideoDecoder> decoder = NewDecoder();
  ASSERT_TRUE(decoder);
  // A bare sequence header start code. Its content does not matter, as both calls that get it are
  // refused before a picture could come out.
  const mpeg2_test::Bytes bytes = {0, 0, 1, 0xB3};
  SAFEARRAY* input = mpeg2_test::NewByteArray(bytes);
  // A marker that is never dereferenced. Starting from a non-null value, the nullptr check shows
  // that a refused call still resets the output.
  SAFEARRAY* output = reinterpret_cast<SAFEARRAY*>(1);
  EXPECT_EQ(decoder->Decode(&input, &output), E_UNEXPECTED);
  EXPECT_EQ(output, nullptr);
  ASSERT_EQ(decoder->Start(), S_OK);
  EXPECT_EQ(decoder->Start(), S_OK);
  // Made after Start, so that the missing output is the one thing wrong; before it the answer
  // would be E_UNEXPECTED.
  EXPECT_EQ(decoder->Decode(&input, nullptr), E_POINTER);
  SafeArrayDestroy(input);

  // Each bad array differs from a byte vector in one respect: this one has the right element type
  // but two dimensions, the next has one dimension but four-byte elements.
  const SAFEARRAYBOUND bounds[2] = {{4, 0}, {4, 0}};
  SAFEARRAY* square = SafeArrayCreate(VT_UI1, 2, bounds);
  EXPECT_EQ(decoder->Decode(&square, &output), E_INVALIDARG);
  SafeArrayDestroy(square);
  SAFEARRAY* words = SafeArrayCreateVector(VT_I4, 0, 4);
  EXPECT_EQ(decoder->Decode(&words, &output), E_INVALIDARG);
  SafeArrayDestroy(words);

  // Nothing decoded yet: null inputs give no picture, as do empty samples.
  SAFEARRAY* nothing = nullptr;
  // S_FALSE is a success code, so a caller using SUCCEEDED alone would take it for a picture; the
  // output must be looked at as well.
  EXPECT_EQ(decoder->Decode(&nothing, &output), S_FALSE);
  EXPECT_EQ(decoder->Decode(nullptr, &output), S_FALSE);
  SAFEARRAY* empty = SafeArrayCreateVector(VT_UI1, 0, 0);
  EXPECT_EQ(decoder->Decode(&empty, &output), S_FALSE);
  EXPECT_EQ(output, nullptr);
  SafeArrayDestroy(empty);

  // A second Stop is harmless, and afterwards the decoder refuses Decode just as it did before the
  // first Start.
  EXPECT_EQ(decoder->Stop(), S_OK);
  EXPECT_EQ(decoder->Stop(), S_OK);
  EXPECT_EQ(decoder->Decode(nullptr, &output), E_UNEXPECTED);
}

TEST_F(Mpeg2DecoderTest, GettersReadZeroBeforeAnyStreamAndRefuseNullOutputs) {
  ComPtr<IMpeg2VideoDecoder> decoder = NewDecoder();
  ASSERT_TRUE(decoder);
  using Getter = HRESULT (IMpeg2VideoDecoder::*)(LONG*);
  // Getters with the same signature that read 0 without a stream. GetColorSpace is checked apart
  // because it reports I420 even then, and GetFrameRate because it writes a double.
  const Getter zeros[] = {&IMpeg2VideoDecoder::GetWidth,   &IMpeg2VideoDecoder::GetHeight,
                          &IMpeg2VideoDecoder::GetProfile, &IMpeg2VideoDecoder::GetLevel,
                          &IMpeg2VideoDecoder::GetBitrate, &IMpeg2VideoDecoder::GetPictureCount,
                          &IMpeg2VideoDecoder::GetPictureType};
  for (Getter getter : zeros) {
    // Starts at -1 so that a getter which returns S_OK without writing anything fails the next
    // check.
    LONG value = -1;
    EXPECT_EQ((decoder.Get()->*getter)(&value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ((decoder.Get()->*getter)(nullptr), E_POINTER);
  }
  LONG code = 0;
  EXPECT_EQ(decoder->GetColorSpace(&code), S_OK);
  EXPECT_EQ(code, kMpeg2ColorSpaceI420);
  double rate = -1;
  EXPECT_EQ(decoder->GetFrameRate(&rate), S_OK);
  EXPECT_EQ(rate, 0.0);
  EXPECT_EQ(decoder->GetFrameRate(nullptr), E_POINTER);
  EXPECT_EQ(decoder->GetProgressive(nullptr), E_POINTER);
}

}  // namespace
