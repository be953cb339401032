// The reader's interface: the order of samples across streams, requests by stream that keep the
// other streams' samples, two readers on one file, stream selection, the argument rules of
// GetNextSample, reopening and closing, and that every object handed out is freed.
#include <gtest/gtest.h>

#include "wmf_test_support.h"

namespace {

using namespace wmf_test;

struct Streams {
  WORD video = 0, audio = 0;
};

Streams StreamsOf(IWMSyncReader* reader) {
  Streams s;
  s.video = StreamOfOutput(reader, OutputOfType(reader, WMMEDIATYPE_Video));
  s.audio = StreamOfOutput(reader, OutputOfType(reader, WMMEDIATYPE_Audio));
  return s;
}

std::vector<Sample> Only(const std::vector<Sample>& samples, WORD stream) {
  std::vector<Sample> out;
  for (const Sample& s : samples)
    if (s.stream == stream) out.push_back(s);
  return out;
}

void ExpectSameSamples(const std::vector<Sample>& a, const std::vector<Sample>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].time, b[i].time) << i;
    EXPECT_EQ(a[i].duration, b[i].duration) << i;
    EXPECT_EQ(a[i].flags, b[i].flags) << i;
    EXPECT_TRUE(a[i].bytes == b[i].bytes) << i;
  }
}

// Each stream read on its own by a fresh reader.
std::vector<Sample> ReadAlone(const std::string& path, WORD stream, bool compressed) {
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  if (!reader) return {};
  SelectOnly(reader.Get(), stream);
  reader->SetReadStreamSamples(stream, compressed ? TRUE : FALSE);
  return ReadAll(reader.Get(), stream);
}

TEST(WmfReader, AnyStreamComesInFileOrder) {
  const std::string path = Fixture("wmv2_wmav2");
  ASSERT_FALSE(path.empty());
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  ASSERT_TRUE(reader);
  const Streams s = StreamsOf(reader.Get());
  // Compressed, the order is ffprobe's packet order.
  ASSERT_EQ(reader->SetReadStreamSamples(s.video, TRUE), S_OK);
  ASSERT_EQ(reader->SetReadStreamSamples(s.audio, TRUE), S_OK);
  const std::vector<Sample> all = ReadAll(reader.Get(), 0);
  std::vector<ffmpeg_fixtures::ProbeRecord> packets;
  for (auto& r : ffmpeg_fixtures::ProbePackets(path))
    if (r.section == "packet") packets.push_back(r);
  ASSERT_EQ(all.size(), packets.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].output, packets[i].Int("stream_index")) << i;
    EXPECT_EQ(all[i].stream, StreamOfOutput(reader.Get(), static_cast<int>(all[i].output))) << i;
    EXPECT_EQ(static_cast<long long>(all[i].time / 10000), packets[i].Int("pts")) << i;
  }
  // Uncompressed, each stream's part is what that stream gives alone.
  reader = OpenReader(path);
  ASSERT_TRUE(reader);
  const std::vector<Sample> decoded = ReadAll(reader.Get(), 0);
  ExpectSameSamples(Only(decoded, s.video), ReadAlone(path, s.video, false));
  ExpectSameSamples(Only(decoded, s.audio), ReadAlone(path, s.audio, false));
}

TEST(WmfReader, RequestsByStreamKeepTheOtherStreamsSamples) {
  const std::string path = Fixture("wmv2_wmav2");
  ASSERT_FALSE(path.empty());
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  ASSERT_TRUE(reader);
  const Streams s = StreamsOf(reader.Get());
  const std::vector<Sample> video = ReadAlone(path, s.video, false);
  const std::vector<Sample> audio = ReadAlone(path, s.audio, false);
  ASSERT_FALSE(video.empty());
  ASSERT_FALSE(audio.empty());

  // All the video first, then all the audio, from one reader with both streams selected.
  ExpectSameSamples(ReadAll(reader.Get(), s.video), video);
  ExpectSameSamples(ReadAll(reader.Get(), s.audio), audio);

  // Two readers on the same file, one per stream kind, read in turns.
  ComPtr<IWMSyncReader> videoReader = OpenReader(path), audioReader = OpenReader(path);
  ASSERT_TRUE(videoReader && audioReader);
  SelectOnly(videoReader.Get(), s.video);
  SelectOnly(audioReader.Get(), s.audio);
  std::vector<Sample> v, a;
  for (bool more = true; more;) {
    more = false;
    Sample sample;
    if (NextSample(videoReader.Get(), s.video, sample) == S_OK) {
      v.push_back(sample);
      more = true;
    }
    for (int i = 0; i < 2; ++i) {
      if (NextSample(audioReader.Get(), s.audio, sample) == S_OK) {
        a.push_back(sample);
        more = true;
      }
    }
  }
  ExpectSameSamples(v, video);
  ExpectSameSamples(a, audio);
}

TEST(WmfReader, SelectionOfStreams) {
  const std::string path = Fixture("long_gop");
  ASSERT_FALSE(path.empty());
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  ASSERT_TRUE(reader);
  const Streams s = StreamsOf(reader.Get());
  // An unknown stream or selection changes nothing.
  WORD numbers[2] = {s.video, 77};
  WMT_STREAM_SELECTION off[2] = {WMT_OFF, WMT_OFF};
  EXPECT_EQ(reader->SetStreamsSelected(2, numbers, off), E_INVALIDARG);
  WMT_STREAM_SELECTION bad[1] = {static_cast<WMT_STREAM_SELECTION>(7)};
  EXPECT_EQ(reader->SetStreamsSelected(1, numbers, bad), E_INVALIDARG);
  EXPECT_EQ(reader->SetStreamsSelected(1, nullptr, off), E_INVALIDARG);
  Sample sample;
  EXPECT_EQ(NextSample(reader.Get(), s.video, sample), S_OK);

  // Key frames only: as many pictures as ffprobe has key packets, each a clean point.
  WMT_STREAM_SELECTION keys = WMT_CLEANPOINT_ONLY;
  ASSERT_EQ(reader->SetStreamsSelected(1, &numbers[0], &keys), S_OK);
  ASSERT_EQ(reader->SetRange(0, 0), S_OK);
  const std::vector<Sample> keyPictures = ReadAll(reader.Get(), s.video);
  size_t keyPackets = 0;
  for (const auto& p : ProbeOf(path, "packet", OutputOfType(reader.Get(), WMMEDIATYPE_Video)))
    keyPackets += p.Get("flags").rfind('K', 0) == 0;
  EXPECT_EQ(keyPictures.size(), keyPackets);
  for (const Sample& k : keyPictures) EXPECT_NE(k.flags & WM_SF_CLEANPOINT, 0u);

  // A stream turned off is refused by number and left out of "any stream".
  ASSERT_EQ(reader->SetStreamsSelected(1, &numbers[0], off), S_OK);
  ASSERT_EQ(reader->SetRange(0, 0), S_OK);
  EXPECT_EQ(NextSample(reader.Get(), s.video, sample), NS_E_INVALID_REQUEST);
  for (const Sample& any : ReadAll(reader.Get(), 0)) EXPECT_EQ(any.stream, s.audio);
}

TEST(WmfReader, GetNextSampleArguments) {
  ComPtr<IWMSyncReader> reader;
  ASSERT_EQ(WMCreateSyncReader(nullptr, 0, reader.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<INSSBuffer> buffer;
  QWORD time = 0, duration = 0;
  DWORD flags = 0, output = 0;
  WORD stream = 0;
  EXPECT_EQ(reader->GetNextSample(1, buffer.ReleaseAndGetAddressOf(), &time, &duration, &flags, &output, &stream),
            NS_E_INVALID_REQUEST);
  const std::string path = Fixture("wmv2_wmav2");
  ASSERT_FALSE(path.empty());
  reader = OpenReader(path);
  ASSERT_TRUE(reader);
  const Streams s = StreamsOf(reader.Get());
  INSSBuffer** b = buffer.ReleaseAndGetAddressOf();
  EXPECT_EQ(reader->GetNextSample(s.video, b, nullptr, &duration, &flags, &output, &stream), E_INVALIDARG);
  EXPECT_EQ(reader->GetNextSample(s.video, nullptr, &time, &duration, &flags, &output, &stream), E_INVALIDARG);
  EXPECT_EQ(reader->GetNextSample(s.video, b, &time, nullptr, &flags, &output, &stream), E_INVALIDARG);
  EXPECT_EQ(reader->GetNextSample(0, b, &time, &duration, &flags, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(reader->GetNextSample(99, b, &time, &duration, &flags, &output, &stream), E_INVALIDARG);
  EXPECT_FALSE(buffer);

  // Without a buffer, the next sample's time, and it stays next.
  QWORD peeked = 1;
  ASSERT_EQ(reader->GetNextSample(s.video, nullptr, &peeked, nullptr, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(reader->GetNextSample(s.video, b, &time, &duration, &flags, nullptr, nullptr), S_OK);
  EXPECT_EQ(time, peeked);
  EXPECT_NE(flags & WM_SF_CLEANPOINT, 0u);
  DWORD length = 0;
  BYTE* bytes = nullptr;
  EXPECT_EQ(buffer->GetLength(&length), S_OK);
  EXPECT_EQ(buffer->GetBuffer(&bytes), S_OK);
  EXPECT_NE(bytes, nullptr);
  EXPECT_EQ(buffer->GetBufferAndLength(nullptr, &length), E_INVALIDARG);
  EXPECT_EQ(buffer->GetLength(nullptr), E_INVALIDARG);
}

TEST(WmfReader, OpenCloseReopenAndEveryObjectFreed) {
  const long before = wmf::ObjectCounts().Objects();
  {
    const std::string first = Fixture("wmv2_wmav2"), second = Fixture("audio_only");
    ASSERT_FALSE(first.empty() || second.empty());
    ComPtr<IWMSyncReader> reader = OpenReader(first);
    ASSERT_TRUE(reader);
    EXPECT_EQ(StreamCount(reader.Get()), 2);
    // Objects handed out outlive their reader's file and the reader itself.
    ComPtr<IWMOutputMediaProps> props;
    ASSERT_EQ(reader->GetOutputProps(0, props.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<INSSBuffer> held, buffer;
    QWORD time = 0, duration = 0;
    DWORD flags = 0;
    ASSERT_EQ(reader->GetNextSample(1, held.ReleaseAndGetAddressOf(), &time, &duration, &flags, nullptr, nullptr), S_OK);

    // Open without Close: the second file replaces the first.
    const std::u16string url = Utf16(second);
    ASSERT_EQ(reader->Open(url.c_str()), S_OK);
    EXPECT_EQ(StreamCount(reader.Get()), 1);
    EXPECT_EQ(OutputOfType(reader.Get(), WMMEDIATYPE_Video), -1);
    ASSERT_EQ(reader->Close(), S_OK);
    EXPECT_EQ(reader->Close(), NS_E_INVALID_REQUEST);
    DWORD count = 0;
    EXPECT_EQ(reader->GetOutputCount(&count), NS_E_INVALID_REQUEST);
    EXPECT_EQ(reader->SetReadStreamSamples(1, TRUE), NS_E_INVALID_REQUEST);
    EXPECT_EQ(reader->GetNextSample(1, buffer.ReleaseAndGetAddressOf(), &time, &duration, &flags, nullptr, nullptr),
              NS_E_INVALID_REQUEST);
    EXPECT_FALSE(buffer);
    reader = nullptr;
    DWORD size = 0, length = 0;
    BYTE* bytes = nullptr;
    EXPECT_EQ(props->GetMediaType(nullptr, &size), S_OK);
    EXPECT_EQ(held->GetBufferAndLength(&bytes, &length), S_OK);
    EXPECT_EQ(length, 320u * 3 * 240);
    volatile BYTE last = bytes[length - 1];  // still readable (the sanitizer build checks)
    (void)last;
  }
  EXPECT_EQ(wmf::ObjectCounts().Objects(), before);
}

}  // namespace

namespace {

// A pool full of blocks of an earlier, smaller picture size still keeps the blocks of a larger
// one, so that reading a larger file after a smaller one reuses its picture memory.
TEST(WmfBufferPool, BlocksOfALargerSizeAreKeptWhenThePoolIsFull) {
  wmf::BufferPool pool;
  for (size_t i = 0; i < wmf::BufferPool::kMaxKept; ++i) pool.Give(std::vector<uint8_t>(100));
  std::vector<uint8_t> large(1000);
  const uint8_t* storage = large.data();
  pool.Give(std::move(large));
  EXPECT_EQ(pool.Take(1000).data(), storage);
  pool.Give(std::vector<uint8_t>(10));  // smaller than every kept block: not kept
  for (size_t i = 0; i < wmf::BufferPool::kMaxKept; ++i) EXPECT_EQ(pool.Take(100).size(), 100u);
  pool.Clear();
  std::vector<uint8_t> fresh = pool.Take(100);
  EXPECT_EQ(fresh.size(), 100u);
}

}  // namespace
