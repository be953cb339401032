// Files the reader cannot use, or can use only in part: missing, empty, not ASF, cut short at
// every kind of place, and damaged at random. Each gives a clear result (a failed Open, or
// samples up to the damage and then the end), never a crash or a read outside a buffer.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "test_seed.h"
#include "wmf_test_support.h"

namespace {

using namespace wmf_test;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

HRESULT OpenPath(const std::string& path) {
  ComPtr<IWMSyncReader> reader;
  EXPECT_EQ(WMCreateSyncReader(nullptr, 0, reader.ReleaseAndGetAddressOf()), S_OK);
  const std::u16string url = Utf16(path);
  return reader->Open(url.c_str());
}

// Pulls every sample of every stream, uncompressed and then compressed, from a reader over
// `bytes`; the number of samples, or -1 when the file does not open. Every read must end with
// NS_E_NO_MORE_SAMPLES, NS_E_INVALID_OUTPUT_FORMAT (a stream the reader does not decode) or
// NS_E_FILE_READ.
long PullEverything(std::vector<uint8_t> bytes) {
  ComPtr<IWMSyncReader> reader;
  if (FAILED(wmf::CreateSyncReaderOnMemory(std::move(bytes), reader.ReleaseAndGetAddressOf()))) return -1;
  long samples = 0;
  for (BOOL compressed : {FALSE, TRUE}) {
    for (WORD i = 0; i < StreamCount(reader.Get()); ++i)
      EXPECT_EQ(reader->SetReadStreamSamples(StreamOfOutput(reader.Get(), i), compressed), S_OK);
    EXPECT_EQ(reader->SetRange(0, 0), S_OK);
    for (long calls = 0;; ++calls) {
      Sample sample;
      const HRESULT hr = NextSample(reader.Get(), 0, sample);
      if (hr != S_OK) {
        EXPECT_TRUE(hr == NS_E_NO_MORE_SAMPLES || hr == NS_E_FILE_READ) << std::hex << hr;
        break;
      }
      if (calls > 1'000'000) {
        ADD_FAILURE() << "no end";
        break;
      }
      ++samples;
    }
  }
  return samples;
}

TEST(WmfBadInput, FilesThatCannotBeOpened) {
  ffmpeg_fixtures::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string empty = dir.File("empty.wmv"), text = dir.File("text.wmv");
  std::ofstream(empty).close();
  std::ofstream(text) << "this is not a Windows Media file, not even close to one";
  EXPECT_EQ(OpenPath(dir.File("missing.wmv")), NS_E_FILE_NOT_FOUND);
  EXPECT_EQ(OpenPath(empty), NS_E_INVALID_DATA);
  EXPECT_EQ(OpenPath(text), NS_E_INVALID_DATA);
  EXPECT_EQ(OpenPath(dir.path()), NS_E_FILE_READ);  // a directory

  ComPtr<IWMSyncReader> reader;
  ASSERT_EQ(WMCreateSyncReader(nullptr, 0, reader.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(reader->Open(nullptr), E_INVALIDARG);
  EXPECT_EQ(reader->Open(u""), E_INVALIDARG);
  const char16_t loneSurrogate[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(reader->Open(loneSurrogate), E_INVALIDARG);
  EXPECT_EQ(WMCreateSyncReader(nullptr, 0, nullptr), E_POINTER);
  // A failed Open leaves the reader closed and ready for another file.
  DWORD count = 0;
  EXPECT_EQ(reader->GetOutputCount(&count), NS_E_INVALID_REQUEST);
  const std::string good = Fixture("wmv2_wmav2");
  ASSERT_FALSE(good.empty());
  const std::u16string url = Utf16(good);
  EXPECT_EQ(reader->Open(url.c_str()), S_OK);
}

TEST(WmfBadInput, FilesCutShort) {
  for (const char* fixture : {"wmv2_wmav2", "mpeg2_mp2", "pipe"}) {
    SCOPED_TRACE(fixture);
    const std::string path = Fixture(fixture);
    ASSERT_FALSE(path.empty());
    const std::vector<uint8_t> whole = FileBytes(path);
    const long all = PullEverything(whole);
    ASSERT_GT(all, 0);
    // The header's size, from its object header.
    uint64_t headerSize = 0;
    for (int i = 7; i >= 0; --i) headerSize = headerSize << 8 | whole[16 + i];
    const size_t cuts[] = {1, 16, 29, 30, 100, static_cast<size_t>(headerSize) - 1, static_cast<size_t>(headerSize) + 10,
                           static_cast<size_t>(headerSize) + 60, whole.size() / 3, whole.size() / 2, whole.size() - 1};
    for (size_t cut : cuts) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      const long got = PullEverything(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
      if (cut < headerSize + 50) {
        EXPECT_EQ(got, -1);  // no header, or no data object: the file does not open
      } else {
        EXPECT_GE(got, 0);
        EXPECT_LE(got, all);  // the last byte may belong to the index or to padding
        if (cut <= whole.size() / 2) {
          EXPECT_LT(got, all);
        }
      }
    }
  }
}

TEST(WmfBadInput, FilesDamagedAtRandom) {
  std::mt19937 random(TestSeed());
  for (const char* fixture : {"wmv2_wmav2", "wmv1_wmav1", "mpeg2_mp2", "pcm", "odd_size"}) {
    SCOPED_TRACE(fixture);
    const std::string path = Fixture(fixture);
    ASSERT_FALSE(path.empty());
    const std::vector<uint8_t> whole = FileBytes(path);
    for (int round = 0; round < 6; ++round) {
      std::vector<uint8_t> damaged = whole;
      // Some rounds hit the header too; the others the packets only, so that the file opens and
      // the decoders see broken data.
      const size_t from = round < 2 ? 16 : 1200;
      const int hits = round % 2 ? 200 : 20;
      for (int i = 0; i < hits; ++i)
        damaged[from + random() % (damaged.size() - from)] = static_cast<uint8_t>(random());
      SCOPED_TRACE("round " + std::to_string(round));
      PullEverything(std::move(damaged));
    }
  }
}

}  // namespace
