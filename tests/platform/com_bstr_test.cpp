// BSTR allocation, lengths, embedded NULs, null handling, comparison and UTF-8 conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qovcom/oleauto.h"

namespace {

// Frees the BSTR at scope exit.
struct BstrHolder {
  BSTR value;
  explicit BstrHolder(BSTR b) : value(b) {}
  ~BstrHolder() { SysFreeString(value); }
  // A copy would hold the same BSTR, and both destructors would free it.
  BstrHolder(const BstrHolder&) = delete;
  BstrHolder& operator=(const BstrHolder&) = delete;
};

// The length is passed separately from the source and counts code units, not bytes. The expected
// text is a std::u16string so that NULs inside it take part in the comparison.
struct LenCase {
  const char* label;
  const OLECHAR* source;
  UINT length;
  std::u16string expected;
};

TEST(Bstr, AllocStringLenKeepsLengthEmbeddedNulsAndTerminator) {
  const LenCase cases[] = {
      {"whole", u"abc", 3, u"abc"},
      {"prefix", u"abcdef", 2, u"ab"},
      {"embedded NUL", u"a\0b", 3, std::u16string(u"a\0b", 3)},
      {"null source zero-filled", nullptr, 4, std::u16string(4, u'\0')},
      {"empty", u"", 0, u""},
      {"null source empty", nullptr, 0, u""},
  };
  for (const LenCase& c : cases) {
    SCOPED_TRACE(c.label);
    BstrHolder b(SysAllocStringLen(c.source, c.length));
    // Even a length of 0 must yield an allocated, empty string, which is not the same as a null
    // BSTR.
    ASSERT_NE(b.value, nullptr);
    EXPECT_EQ(SysStringLen(b.value), c.length);
    EXPECT_EQ(SysStringByteLen(b.value), c.length * 2);
    EXPECT_EQ(BstrToU16(b.value), c.expected);
    // The terminator sits just past the counted length, so it is readable but not included in
    // SysStringLen.
    EXPECT_EQ(b.value[c.length], u'\0');
  }
}

TEST(Bstr, NullStringsReadAsEmpty) {
  // A null source gives a null BSTR here, whereas SysAllocStringLen with a null source and length
  // 0 gives an allocated empty string.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
  EXPECT_EQ(BstrToUtf8(nullptr), "");
  EXPECT_EQ(SysAllocStringUtf8(static_cast<const char*>(nullptr)), nullptr);
}

TEST(Bstr, AllocStringStopsAtFirstNul) {
  BstrHolder b(SysAllocString(u"ab\0cd"));
  EXPECT_EQ(SysStringLen(b.value), 2u);
}

TEST(Bstr, OddByteLengthsStayTerminatedInsideTheBlock) {
  BstrHolder b(SysAllocStringByteLen("abc", 3));
  ASSERT_NE(b.value, nullptr);
  EXPECT_EQ(SysStringByteLen(b.value), 3u);
  // Three bytes hold one whole two-byte unit, and the odd byte is dropped from the count: 3 / 2 =
  // 1.
  EXPECT_EQ(SysStringLen(b.value), 1u);
  EXPECT_EQ(std::memcmp(b.value, "abc", 3), 0);
  // A reader scanning code units for the terminator must find it without leaving the block
  // (the sanitizer build catches a read past it): the unit holding the odd byte is not NUL,
  // the one after it is.
  size_t n = 0;
  while (b.value[n] != 0) ++n;
  EXPECT_EQ(n, 2u);

  BstrHolder zeros(SysAllocStringByteLen(nullptr, 5));
  ASSERT_NE(zeros.value, nullptr);
  EXPECT_EQ(SysStringByteLen(zeros.value), 5u);
  // The bytes are checked one by one because the fifth lies beyond the two whole units that
  // SysStringLen would report.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(reinterpret_cast<const char*>(zeros.value)[i], 0);
}

TEST(Bstr, LengthsBeyondTheByteCountAreRefused) {
  // Doubling 0xFFFFFFFF units overflows a 32-bit byte count. 0x7FFFFFFC units make 0xFFFFFFF8
  // bytes, which fits but leaves only 7 below the 32-bit maximum.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x7FFFFFFCu), nullptr);
  EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
  BSTR kept = SysAllocString(u"kept");
  // A refused reallocation must leave the old string in place and still owned by the caller, who
  // frees it below.
  EXPECT_FALSE(SysReAllocStringLen(&kept, nullptr, 0xFFFFFFFFu));
  EXPECT_EQ(BstrToUtf8(kept), "kept");
  SysFreeString(kept);
}

TEST(Bstr, ReAllocMayCopyFromTheStringItReplaces) {
  BSTR b = SysAllocString(u"hello world");
  // The source points into the block being replaced, so its text must be copied before that block
  // is freed. Offset 6 of "hello world" is "world", and three units from offset 1 of that are
  // "orl".
  ASSERT_TRUE(SysReAllocString(&b, b + 6));
  EXPECT_EQ(BstrToUtf8(b), "world");
  ASSERT_TRUE(SysReAllocStringLen(&b, b + 1, 3));
  EXPECT_EQ(BstrToUtf8(b), "orl");
  // A null source succeeds and leaves the variable null, so nothing remains to be freed at the
  // end.
  ASSERT_TRUE(SysReAllocString(&b, nullptr));
  EXPECT_EQ(b, nullptr);
  EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
  EXPECT_FALSE(SysReAllocStringLen(nullptr, u"x", 1));
}

struct CmpCase {
  const char* label;
  const char* left;  // null: a null BSTR
  const char* right;
  ULONG flags;
  HRESULT expected;
};

TEST(Bstr, VarBstrCmpOrdersByCodeUnitAndTreatsNullAsEmpty) {
  // The first differing code unit decides: 'v' (0x76) sorts after 'V' (0x56), hence VARCMP_GT. If
  // one string is a prefix of the other, the longer one is greater.
  const CmpCase cases[] = {
      {"null null", nullptr, nullptr, 0, VARCMP_EQ},
      {"null empty", nullptr, "", 0, VARCMP_EQ},
      {"empty null", "", nullptr, 0, VARCMP_EQ},
      {"null text", nullptr, "a", 0, VARCMP_LT},
      {"text null", "a", nullptr, 0, VARCMP_GT},
      {"equal", "videoWidth", "videoWidth", 0, VARCMP_EQ},
      {"case differs", "videoWidth", "VideoWidth", 0, VARCMP_GT},
      {"case ignored", "videoWidth", "VIDEOWIDTH", NORM_IGNORECASE, VARCMP_EQ},
      {"less", "abc", "abd", 0, VARCMP_LT},
      {"prefix shorter", "ab", "abc", 0, VARCMP_LT},
      {"prefix longer", "abc", "ab", 0, VARCMP_GT},
  };
  for (const CmpCase& c : cases) {
    SCOPED_TRACE(c.label);
    BstrHolder left(SysAllocStringUtf8(c.left));
    BstrHolder right(SysAllocStringUtf8(c.right));
    EXPECT_EQ(VarBstrCmp(left.value, right.value, LOCALE_USER_DEFAULT, c.flags), c.expected);
  }
}

TEST(Bstr, VarBstrCmpCountsEmbeddedNuls) {
  BstrHolder withNul(SysAllocStringLen(u"a\0b", 3));
  BstrHolder shorter(SysAllocString(u"a"));
  // The counted lengths, 3 and 1, must be used; a comparison that stopped at the first NUL would
  // call these strings equal.
  EXPECT_EQ(VarBstrCmp(withNul.value, shorter.value, 0, 0), VARCMP_GT);
  EXPECT_EQ(VarBstrCmp(shorter.value, withNul.value, 0, 0), VARCMP_LT);
}

struct Utf8Case {
  const char* label;
  std::string utf8;
  std::u16string utf16;
};

TEST(Bstr, Utf8ConversionRoundTrips) {
  // The "latin" literal is split before its final e because e is a hex digit and would otherwise
  // be absorbed into the \x9F escape. The explicit lengths in the last row keep the text after the
  // NUL.
  const Utf8Case cases[] = {
      {"ascii", "WMVFile Class", u"WMVFile Class"},
      {"latin", "Gr\xC3\xBC\xC3\x9F" "e", u"Gr\u00FC\u00DFe"},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
      {"surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The string_view carries its own length, so an embedded NUL does not end the input.
    BstrHolder b(SysAllocStringUtf8(std::string_view(c.utf8)));
    EXPECT_EQ(BstrToU16(b.value), c.utf16);
    EXPECT_EQ(BstrToUtf8(b.value), c.utf8);
  }
}

TEST(Bstr, MalformedTextBecomesReplacementCharacters) {
  // In these rows each malformed byte yields its own U+FFFD: two for the truncated pair E2 82,
  // three for ED A0 80. The original bytes are lost, so only the direction to UTF-16 is checked.
  const Utf8Case cases[] = {
      {"stray continuation", "a\x80z", u"a\uFFFDz"},
      {"invalid lead", "\xFF", u"\uFFFD"},
      {"truncated", "\xE2\x82", u"\uFFFD\uFFFD"},
      {"overlong NUL", "\xC0\x80", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.label);
    BstrHolder b(SysAllocStringUtf8(std::string_view(c.utf8)));
    EXPECT_EQ(BstrToU16(b.value), c.utf16);
  }
  // 0xD800 is a high surrogate and needs a low one after it; 'y' is not one, so the unit converts
  // to EF BF BD, the UTF-8 form of U+FFFD, and 'y' survives.
  const char16_t loneSurrogate[] = {u'x', 0xD800, u'y'};
  BstrHolder b(SysAllocStringLen(loneSurrogate, 3));
  EXPECT_EQ(BstrToUtf8(b.value), "x\xEF\xBF\xBDy");
}

}  // namespace
