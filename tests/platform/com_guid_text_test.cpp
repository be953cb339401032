// GUID text: formatting, strict parsing, caller buffers and CoTaskMem strings.
#include <gtest/gtest.h>

#include <string>

#include "com_registry_fixture.h"
#include "qovcom/combase.h"
#include "qovcom/guid_text.h"
#include "qovcom/task_memory.h"

namespace {

// Checks conversion between GUID values and their braced hexadecimal text, through the
// narrow-string helpers and through the COM functions that take or return char16_t text. kSample
// and kSampleText are the same GUID as value and as text, and the tests compare one against the
// other, so they must change together. On failure the two parsers differ: GuidFromString leaves
// its output alone, while CLSIDFromString and IIDFromString set theirs to GUID_NULL.
constexpr GUID kSample = {0x0123ABCD, 0x4EF5, 0x6A7B, {0x8C, 0x9D, 0x0E, 0x1F, 0xA2, 0xB3, 0xC4, 0xD5}};
constexpr char kSampleText[] = "{0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D5}";

// Widens one char to one code unit without decoding, so it is right for ASCII text such as GUIDs
// but not for UTF-8.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(GuidTextTest, FormatsUpperCaseBracedText) {
  EXPECT_EQ(GuidToString(kSample), kSampleText);
  // The leading zero fields show that every field is padded to its full width, 8-4-4-4-12 digits.
  EXPECT_EQ(GuidToString(IID_IUnknown), "{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(GuidToString(GUID{0xFFFFFFFF, 0xFFFF, 0xFFFF, {255, 255, 255, 255, 255, 255, 255, 255}}),
            "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");
}

TEST(GuidTextTest, ParsesEitherCaseAndRoundTrips) {
  GUID parsed{};
  ASSERT_TRUE(GuidFromString(kSampleText, &parsed));
  EXPECT_EQ(parsed, kSample);
  ASSERT_TRUE(GuidFromString("{0123abcd-4ef5-6a7b-8c9d-0e1fa2b3c4d5}", &parsed));
  EXPECT_EQ(parsed, kSample);
  for (const GUID& guid : {GUID_NULL, IID_IUnknown, IID_IClassFactory, kSample}) {
    ASSERT_TRUE(GuidFromString(GuidToString(guid), &parsed));
    EXPECT_EQ(parsed, guid);
  }
}

TEST(GuidTextTest, RejectsEveryMalformedText) {
  // Several entries keep the full length of 38 characters, such as the leading space and the
  // misplaced hyphen, so a length check alone would not reject them. "0x23ABCD" also fills its
  // eight places, and a strtoul-style conversion would accept it.
  const char* bad[] = {
      "",
      "0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D5",      // no braces
      "{0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D}",     // one digit short
      "{0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D55}",   // one digit long
      "{0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D5} ",   // trailing space
      " {0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D5",    // leading space
      "{0123ABCD-4EF5-6A7B-8C9D0-E1FA2B3C4D5}",    // hyphen misplaced
      "{0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4DG}",    // not hex
      "{0123ABCD+4EF5-6A7B-8C9D-0E1FA2B3C4D5}",    // wrong separator
      "(0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D5)",    // wrong brackets
      "{0x23ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D5}",    // prefix inside
  };
  for (const char* text : bad) {
    // A nonzero start value makes a parser that clears its output on failure show up.
    GUID parsed = kSample;
    EXPECT_FALSE(GuidFromString(text, &parsed)) << text;
    EXPECT_EQ(parsed, kSample) << "left untouched: " << text;
  }
  EXPECT_FALSE(GuidFromString(kSampleText, nullptr));
}

TEST(GuidTextTest, StringFromGuid2ChecksTheBuffer) {
  // Room for 38 characters, the NUL and one guard element, which must still hold '#' at the end.
  OLECHAR buffer[40];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // The count includes the NUL: 38 elements hold the text but not its terminator, so the call
  // answers 0. With 39 it succeeds and returns 39.
  EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);
  EXPECT_EQ(buffer[0], u'#') << "a short buffer is not written";
  EXPECT_EQ(StringFromGUID2(kSample, nullptr, 39), 0);
  EXPECT_EQ(StringFromGUID2(kSample, buffer, -1), 0);
  ASSERT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
  EXPECT_EQ(std::u16string(buffer), Wide(kSampleText));
  EXPECT_EQ(buffer[39], u'#') << "nothing written past the NUL";
}

TEST(GuidTextTest, StringFromClsidAllocatesTaskMemory) {
  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(kSample, &text), S_OK);
  EXPECT_EQ(std::u16string(text), Wide(kSampleText));
  // The caller owns the string and must free it before the next call stores another pointer in
  // text.
  CoTaskMemFree(text);
  ASSERT_EQ(StringFromIID(IID_IUnknown, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"{00000000-0000-0000-C000-000000000046}");
  CoTaskMemFree(text);
  EXPECT_EQ(StringFromCLSID(kSample, nullptr), E_POINTER);
}

// CLSIDFromString reads the registry for non-GUID text, so it runs on a temporary one.
class GuidFromOleTextTest : public TemporaryRegistryTest {};

TEST_F(GuidFromOleTextTest, ParsesStrictlyAndReportsClassStringErrors) {
  using Parse = HRESULT (*)(LPCOLESTR, GUID*);
  // Both functions must pass the same cases. The casts give the braced list one element type.
  for (const Parse parse : {static_cast<Parse>(&CLSIDFromString), static_cast<Parse>(&IIDFromString)}) {
    GUID parsed{};
    EXPECT_EQ(parse(Wide(kSampleText).c_str(), &parsed), S_OK);
    EXPECT_EQ(parsed, kSample);
    // Every entry opens with a brace. The one with U+00E9 has the right length, so it must be
    // refused for its last digit, not its size.
    const std::u16string bad[] = {u"{0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D}", u"{0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D55}",
                                  u"{0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D\u00E9}", u"{", u"{0123ABCD-4EF5-6A7B-8C9D-0E1FA2B3C4D5}}"};
    for (const std::u16string& text : bad) {
      // Set again in every round, because the previous failure left GUID_NULL here and would hide
      // a missing clear.
      parsed = kSample;
      EXPECT_EQ(parse(text.c_str(), &parsed), CO_E_CLASSSTRING);
      EXPECT_EQ(parsed, GUID_NULL);
    }
    EXPECT_EQ(parse(nullptr, &parsed), E_INVALIDARG);
    EXPECT_EQ(parse(Wide(kSampleText).c_str(), nullptr), E_POINTER);
  }
  // Text that is not a GUID is a programmatic identifier; this one is not registered.
  GUID parsed = kSample;
  EXPECT_EQ(CLSIDFromString(u"No.Such.Class", &parsed), CO_E_CLASSSTRING);
  EXPECT_EQ(parsed, GUID_NULL);
  EXPECT_EQ(IIDFromString(u"No.Such.Class", &parsed), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromString(u"", &parsed), CO_E_CLASSSTRING);
}

}  // namespace
