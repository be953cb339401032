// What the reader says about a file: its attributes, codec list, streams and outputs, checked
// against ffprobe on ffmpeg-made files, and the length protocols of the name and value buffers.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "asf_header.h"
#include "wmf_header_info.h"
#include "wmf_test_support.h"

namespace {

using namespace wmf_test;

// One attribute as the reader handed it over: the declared type and the raw value bytes. The two
// accessors only reinterpret the bytes and never look at the type, so a test has to check the type
// on its own.
struct Attribute {
  WMT_ATTR_DATATYPE type;
  std::vector<uint8_t> value;

  // Copies at most eight bytes into a zeroed integer, so a shorter little-endian value reads as
  // the same number: a four-byte BOOL {1, 0, 0, 0} gives 1, and an empty value gives 0. Bytes
  // after the eighth are ignored.
  QWORD Qword() const {
    QWORD v = 0;
    std::memcpy(&v, value.data(), std::min(value.size(), sizeof v));
    return v;
  }
  std::string Text() const {  // a string value without its NUL, narrowed from UTF-16 for ASCII and Latin-1
    std::string text;
    // Bytes are joined in pairs, low byte first, and the bound drops an odd trailing byte. Every
    // zero unit is skipped, not only the last. The cast keeps the low byte, so U+00FC becomes the
    // single byte FC and not its two UTF-8 bytes.
    for (size_t i = 0; i + 1 < value.size(); i += 2)
      if (char16_t c = static_cast<char16_t>(value[i] | value[i + 1] << 8)) text += static_cast<char>(c);
    return text;
  }
};

// Cuts each UTF-16 unit to one char, which is exact for the ASCII attribute names used as map keys
// here.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Every attribute of a stream through the two-call protocol.
std::map<std::string, Attribute> AttributesOf(IWMHeaderInfo3* info, WORD stream) {
  // A name that occurs twice keeps its last value here, so this map cannot show duplicates. The
  // checks below are EXPECT because gtest's ASSERT macros need a function returning void.
  std::map<std::string, Attribute> attributes;
  WORD count = 0;
  EXPECT_EQ(info->GetAttributeCount(stream, &count), S_OK);
  for (WORD i = 0; i < count; ++i) {
    // The lengths are both input and output. With null buffers the first call only reports the
    // type and the sizes needed; the second call gets buffers of exactly those sizes.
    WORD s = stream, nameLength = 0, valueLength = 0;
    WMT_ATTR_DATATYPE type{};
    EXPECT_EQ(info->GetAttributeByIndex(i, &s, nullptr, &nameLength, &type, nullptr, &valueLength), S_OK);
    // Filled with '?' so that a terminator the reader failed to write shows up in the check of the
    // last unit. The length is in UTF-16 units and counts the NUL.
    std::u16string name(nameLength, u'?');
    Attribute a{type, std::vector<uint8_t>(valueLength)};
    EXPECT_EQ(info->GetAttributeByIndex(i, &s, name.data(), &nameLength, &a.type, a.value.data(), &valueLength), S_OK);
    EXPECT_EQ(a.type, type);
    EXPECT_EQ(name.back(), u'\0');
    // The counted NUL has to go, or the key would hold nine characters for "Duration" and lookups
    // by the plain name would miss it.
    name.pop_back();
    attributes[Narrow(name)] = a;
  }
  return attributes;
}

// A failed query is recorded but does not stop the test, so callers check the pointer before they
// use it.
ComPtr<IWMHeaderInfo3> HeaderInfo(const ComPtr<IWMSyncReader>& reader) {
  ComPtr<IWMHeaderInfo3> info;
  EXPECT_EQ(reader.As(IID_IWMHeaderInfo3, &info), S_OK);
  return info;
}

// The parameter is a fixture name. It picks the file, names the test case and, when it contains
// "pipe", changes what is expected.
class WmfHeaderVsFfprobe : public testing::TestWithParam<std::string> {};

TEST_P(WmfHeaderVsFfprobe, FileAttributesStreamsAndCodecs) {
  const std::string path = Fixture(GetParam());
  ASSERT_FALSE(path.empty()) << "ffmpeg could not make " << GetParam();
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  ASSERT_TRUE(reader);
  // Decided by the fixture's name alone; it changes the source of the expected duration and the
  // expected Seekable value.
  const bool broadcast = GetParam().find("pipe") != std::string::npos;

  std::vector<ffmpeg_fixtures::ProbeRecord> streams;
  ffmpeg_fixtures::ProbeRecord format;
  // Stream sections are appended in ffprobe's order, which the index comparisons below depend on;
  // a record of another section lands in `format`.
  for (auto& r : ffmpeg_fixtures::Probe(path, {"-show_streams", "-show_format"}))
    (r.section == "stream" ? streams.emplace_back() : format) = r;
  bool audio = false, video = false;
  long long durationMs = 0;
  for (const auto& s : streams) {
    audio = audio || s.Get("codec_type") == "audio";
    video = video || s.Get("codec_type") == "video";
    // The longest stream gives the duration, in milliseconds, as the conversion further down
    // assumes.
    durationMs = std::max(durationMs, s.Int("duration_ts", 0));
  }

  ComPtr<IWMHeaderInfo3> info = HeaderInfo(reader);
  ASSERT_TRUE(info);
  std::map<std::string, Attribute> file = AttributesOf(info.Get(), 0);
  // Presence is asserted first because operator[] on the map would insert an empty attribute for a
  // missing name, and its value would then read as 0.
  ASSERT_TRUE(file.count("Duration") && file.count("HasAudio") && file.count("HasVideo") && file.count("Seekable"));
  EXPECT_EQ(file["Duration"].type, WMT_TYPE_QWORD);
  // A file written to a pipe has no duration in its header: the end of its last packet (of
  // the stream that ends last) stands in for it.
  if (broadcast)
    for (const auto& packet : ffmpeg_fixtures::Probe(path, {"-show_packets"}))
      if (packet.section == "packet") durationMs = std::max(durationMs, packet.Int("pts") + packet.Int("duration", 0));
  // Milliseconds become units of 100 ns: 2,000 ms is 20,000,000.
  EXPECT_EQ(file["Duration"].Qword(), static_cast<QWORD>(durationMs) * 10000);
  for (const char* name : {"HasAudio", "HasVideo", "Seekable"}) {
    EXPECT_EQ(file[name].type, WMT_TYPE_BOOL) << name;
    // A BOOL attribute takes four bytes, not one.
    EXPECT_EQ(file[name].value.size(), 4u) << name;
  }
  EXPECT_EQ(file["HasAudio"].Qword(), audio ? 1u : 0u);
  EXPECT_EQ(file["HasVideo"].Qword(), video ? 1u : 0u);
  EXPECT_EQ(file["Seekable"].Qword(), broadcast ? 0u : 1u);
  EXPECT_EQ(file.count("WM/VideoFrameRate"), 0u);  // ffmpeg gives no frame duration in the header
  ASSERT_EQ(file.count("WM/EncodingSettings"), 1u);
  EXPECT_EQ(file["WM/EncodingSettings"].type, WMT_TYPE_STRING);
  EXPECT_EQ(file["WM/EncodingSettings"].Text(), format.Get("tag:encoder"));

  // One stream and one output per ffprobe stream, in the same order.
  ComPtr<IWMProfile> profile;
  ASSERT_EQ(reader.As(IID_IWMProfile, &profile), S_OK);
  DWORD count = 0;
  ASSERT_EQ(profile->GetStreamCount(&count), S_OK);
  ASSERT_EQ(count, streams.size());
  EXPECT_EQ(StreamCount(reader.Get()), count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IWMStreamConfig> config;
    ASSERT_EQ(profile->GetStream(i, config.ReleaseAndGetAddressOf()), S_OK);
    WORD number = 0;
    GUID type{};
    DWORD bitrate = 0;
    ASSERT_EQ(config->GetStreamNumber(&number), S_OK);
    ASSERT_EQ(config->GetStreamType(&type), S_OK);
    ASSERT_EQ(config->GetBitrate(&bitrate), S_OK);
    // The same index is used for the profile's stream, the reader's output and ffprobe's stream,
    // so this also checks that the three orders agree.
    EXPECT_EQ(number, StreamOfOutput(reader.Get(), static_cast<int>(i)));
    EXPECT_EQ(number, streams[i].Int("id", i + 1));  // ffmpeg numbers its streams from 1
    const std::string kind = streams[i].Get("codec_type");
    if (kind == "video") {
      EXPECT_EQ(type, WMMEDIATYPE_Video);
    }
    if (kind == "audio") {
      // Either major type passes for each audio fixture, so this does not tell which one a given
      // codec gets.
      EXPECT_TRUE(type == WMMEDIATYPE_Audio || type == QOVMEDIATYPE_Mpeg1Audio);
      // ffmpeg's MP3 wave format has no byte rate (ffprobe reads one from the first frame).
      EXPECT_EQ(bitrate, streams[i].Get("codec_name") == "mp3" ? 0 : streams[i].Int("bit_rate"));
    }
  }

  // The codec list: one entry per stream here, of the stream's kind, named.
  DWORD codecs = 0;
  ASSERT_EQ(info->GetCodecInfoCount(&codecs), S_OK);
  EXPECT_EQ(codecs, streams.size());
  // Multisets compare how many entries there are of each kind and leave their order in the codec
  // list open.
  std::multiset<WMT_CODEC_INFO_TYPE> kinds, expectedKinds;
  for (const auto& s : streams) expectedKinds.insert(s.Get("codec_type") == "video" ? WMT_CODECINFO_VIDEO : WMT_CODECINFO_AUDIO);
  for (DWORD i = 0; i < codecs; ++i) {
    WORD nameLength = 0, descriptionLength = 0, infoLength = 0;
    WMT_CODEC_INFO_TYPE kind{};
    ASSERT_EQ(info->GetCodecInfo(i, &nameLength, nullptr, &descriptionLength, nullptr, &kind, &infoLength, nullptr), S_OK);
    // The length counts the NUL, so 1 would mean an empty name.
    EXPECT_GT(nameLength, 1);
    std::u16string name(nameLength, u'?');
    // Only the name gets a buffer. The description and the codec data stay null, which asks for
    // their sizes again while the name is copied.
    ASSERT_EQ(info->GetCodecInfo(i, &nameLength, name.data(), &descriptionLength, nullptr, &kind, &infoLength, nullptr),
              S_OK);
    EXPECT_EQ(name.back(), u'\0');
    kinds.insert(kind);
  }
  EXPECT_EQ(kinds, expectedKinds);
}

// The last argument makes the fixture name the test's suffix, so a name added here must be unique
// and made of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Fixtures, WmfHeaderVsFfprobe,
                         testing::Values("wmv2_wmav2", "video_only", "audio_only", "mpeg2_mp2", "mp3", "pcm", "pipe"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(WmfHeader, DescriptiveAttributesMatchFfprobesTags) {
  const std::string path = Fixture("metadata");
  ASSERT_FALSE(path.empty());
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  ASSERT_TRUE(reader);
  ComPtr<IWMHeaderInfo3> info = HeaderInfo(reader);
  std::map<std::string, Attribute> file = AttributesOf(info.Get(), 0);
  const ffmpeg_fixtures::ProbeRecord format = ffmpeg_fixtures::ProbeFormat(path);
  // The reader's attribute name on the left, ffprobe's key for the same text on the right.
  const std::pair<const char*, const char*> pairs[] = {{"Title", "tag:title"},         {"Author", "tag:artist"},
                                                       {"Copyright", "tag:copyright"}, {"Description", "tag:comment"},
                                                       {"Rating", "tag:rating"},       {"Custom", "tag:Custom"}};
  for (const auto& [ours, theirs] : pairs) {
    SCOPED_TRACE(ours);
    ASSERT_EQ(file.count(ours), 1u);
    EXPECT_EQ(file[ours].type, WMT_TYPE_STRING);
    // An even size means whole UTF-16 units; the final byte is then the high half of the NUL.
    EXPECT_EQ(file[ours].value.size() % 2, 0u);
    EXPECT_EQ(file[ours].value.back(), 0);
    std::string expected = format.Get(theirs);
    // The expected title is spelled out because Text() yields one byte for ü, where UTF-8 text has
    // two.
    if (std::string(ours) == "Title") expected = "Test title \xFC";  // ü, narrowed from UTF-16
    EXPECT_EQ(file[ours].Text(), expected);
  }
  // The picture aspect of the video stream is an attribute of that stream.
  const WORD video = StreamOfOutput(reader.Get(), OutputOfType(reader.Get(), WMMEDIATYPE_Video));
  // Attributes are looked up by stream number, not by output index; number 0 means the file as a
  // whole.
  std::map<std::string, Attribute> stream = AttributesOf(info.Get(), video);
  ASSERT_EQ(stream.count("AspectRatioX"), 1u);
  EXPECT_EQ(stream["AspectRatioX"].type, WMT_TYPE_DWORD);
  WORD count = 0;
  // A stream number the file does not have is an error, not a stream with zero attributes.
  EXPECT_EQ(info->GetAttributeCount(99, &count), E_INVALIDARG);
}

TEST(WmfHeader, LengthProtocolsAndBadArguments) {
  ComPtr<IWMSyncReader> reader;
  ASSERT_EQ(WMCreateSyncReader(nullptr, 0, reader.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IWMHeaderInfo3> info = HeaderInfo(reader);
  ASSERT_TRUE(info);
  WORD count = 0;
  DWORD codecs = 0;
  EXPECT_EQ(info->GetAttributeCount(0, &count), NS_E_INVALID_REQUEST);  // no file yet
  EXPECT_EQ(info->GetCodecInfoCount(&codecs), NS_E_INVALID_REQUEST);

  const std::string path = Fixture("wmv2_wmav2");
  ASSERT_FALSE(path.empty());
  reader = OpenReader(path);
  ASSERT_TRUE(reader);
  // Fetched again because the old pointer came from the reader that had no file.
  info = HeaderInfo(reader);
  ASSERT_EQ(info->GetAttributeCount(0, &count), S_OK);
  WORD stream = 0, nameLength = 0, valueLength = 0;
  WMT_ATTR_DATATYPE type{};
  // Index 0 is "Duration" because the reader puts its own attributes ahead of the file's.
  ASSERT_EQ(info->GetAttributeByIndex(0, &stream, nullptr, &nameLength, &type, nullptr, &valueLength), S_OK);
  EXPECT_EQ(nameLength, 9);  // "Duration" and its NUL
  EXPECT_EQ(valueLength, 8);

  // A buffer one unit short is refused, nothing is written, and the length needed comes back.
  std::u16string name(nameLength, u'#');
  std::vector<uint8_t> value(valueLength, 0xAB);
  // Only the name is short here, 8 units where 9 are needed, while the value buffer is large
  // enough.
  WORD shortName = static_cast<WORD>(nameLength - 1), fullValue = valueLength;
  EXPECT_EQ(info->GetAttributeByIndex(0, &stream, name.data(), &shortName, &type, value.data(), &fullValue),
            ASF_E_BUFFERTOOSMALL);
  EXPECT_EQ(shortName, nameLength);
  EXPECT_EQ(name, std::u16string(nameLength, u'#'));
  // The value buffer had room, yet it must stay untouched too: one short buffer stops both copies.
  EXPECT_EQ(value, std::vector<uint8_t>(valueLength, 0xAB));
  // The same with the roles swapped: the name fits and the value is one byte short.
  WORD fullName = nameLength, shortValue = static_cast<WORD>(valueLength - 1);
  EXPECT_EQ(info->GetAttributeByIndex(0, &stream, name.data(), &fullName, &type, value.data(), &shortValue),
            ASF_E_BUFFERTOOSMALL);
  EXPECT_EQ(shortValue, valueLength);

  // `count` is one past the last valid index.
  EXPECT_EQ(info->GetAttributeByIndex(count, &stream, nullptr, &nameLength, &type, nullptr, &valueLength), E_INVALIDARG);
  EXPECT_EQ(info->GetAttributeByIndex(0, nullptr, nullptr, &nameLength, &type, nullptr, &valueLength), E_INVALIDARG);
  EXPECT_EQ(info->GetAttributeByIndex(0, &stream, nullptr, nullptr, &type, nullptr, &valueLength), E_INVALIDARG);

  ASSERT_EQ(info->GetCodecInfoCount(&codecs), S_OK);
  WORD n = 0, d = 0, c = 0;
  EXPECT_EQ(info->GetCodecInfo(codecs, &n, nullptr, &d, nullptr, nullptr, &c, nullptr), E_INVALIDARG);
  // The kind pointer may be null, as may the buffers; the call still succeeds and reports the
  // lengths.
  ASSERT_EQ(info->GetCodecInfo(0, &n, nullptr, &d, nullptr, nullptr, &c, nullptr), S_OK);
  std::u16string codecName(n, u'#');
  WORD tooShort = static_cast<WORD>(n - 1);
  EXPECT_EQ(info->GetCodecInfo(0, &tooShort, codecName.data(), &d, nullptr, nullptr, &c, nullptr), ASF_E_BUFFERTOOSMALL);
  EXPECT_EQ(tooShort, n);
}

TEST(WmfHeader, OutputPropsTakeOnlyTheOutputsOwnType) {
  const std::string path = Fixture("wmv2_wmav2");
  ASSERT_FALSE(path.empty());
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  ASSERT_TRUE(reader);
  const int video = OutputOfType(reader.Get(), WMMEDIATYPE_Video);
  const int audio = OutputOfType(reader.Get(), WMMEDIATYPE_Audio);
  ASSERT_GE(video, 0);
  ASSERT_GE(audio, 0);

  ComPtr<IWMOutputMediaProps> props;
  ASSERT_EQ(reader->GetOutputProps(static_cast<DWORD>(video), props.ReleaseAndGetAddressOf()), S_OK);
  DWORD size = 0;
  ASSERT_EQ(props->GetMediaType(nullptr, &size), S_OK);
  EXPECT_EQ(size, sizeof(WM_MEDIA_TYPE) + sizeof(VIDEOINFOHEADER));
  // 64-bit elements align the block for the pointer inside WM_MEDIA_TYPE, and the division rounds
  // up: 85 bytes would need 11 elements, or 88 bytes.
  std::vector<uint64_t> block((size + 7) / 8);
  auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(block.data());
  DWORD small = size - 1;
  EXPECT_EQ(props->GetMediaType(type, &small), ASF_E_BUFFERTOOSMALL);
  EXPECT_EQ(small, size);
  ASSERT_EQ(props->GetMediaType(type, &size), S_OK);
  EXPECT_EQ(type->pbFormat, reinterpret_cast<BYTE*>(type + 1));  // the format follows the header
  auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);

  // A frame duration is taken.
  info->AvgTimePerFrame = 400000;
  // This changes only the props object; the reader takes the type over in SetOutputProps, and the
  // next check reads it back from the reader.
  ASSERT_EQ(props->SetMediaType(type), S_OK);
  ASSERT_EQ(reader->SetOutputProps(static_cast<DWORD>(video), props.Get()), S_OK);
  EXPECT_EQ(OutputType(reader.Get(), static_cast<DWORD>(video)).Format<VIDEOINFOHEADER>().AvgTimePerFrame, 400000);
  // Another picture size, depth or subtype is not.
  const std::pair<const char*, void (*)(WM_MEDIA_TYPE*, VIDEOINFOHEADER*)> changes[] = {
      {"width", [](WM_MEDIA_TYPE*, VIDEOINFOHEADER* i) { i->bmiHeader.biWidth += 2; }},
      {"top-down", [](WM_MEDIA_TYPE*, VIDEOINFOHEADER* i) { i->bmiHeader.biHeight = -i->bmiHeader.biHeight; }},
      {"depth", [](WM_MEDIA_TYPE*, VIDEOINFOHEADER* i) { i->bmiHeader.biBitCount = 32; }},
      {"subtype", [](WM_MEDIA_TYPE* t, VIDEOINFOHEADER*) { t->subtype = WMMEDIASUBTYPE_PCM; }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Each change starts from a fresh copy of the accepted type, so a refusal can only come from
    // that one change.
    std::vector<uint64_t> copy = block;
    auto* t = reinterpret_cast<WM_MEDIA_TYPE*>(copy.data());
    // The copied pointer still refers to the format inside `block`; without this line the change
    // would alter the original and add up across rounds.
    t->pbFormat = reinterpret_cast<BYTE*>(t + 1);
    change(t, reinterpret_cast<VIDEOINFOHEADER*>(t->pbFormat));
    // The props object accepts the altered type. It is SetOutputProps that compares it with the
    // output and refuses.
    ASSERT_EQ(props->SetMediaType(t), S_OK);
    EXPECT_EQ(reader->SetOutputProps(static_cast<DWORD>(video), props.Get()), NS_E_INVALID_OUTPUT_FORMAT);
  }
  // The video type does not fit the audio output, nor any output past the last.
  ASSERT_EQ(props->SetMediaType(type), S_OK);
  // The props hold the accepted video type again, so the mismatch with the output is the sole
  // reason for the refusal.
  EXPECT_EQ(reader->SetOutputProps(static_cast<DWORD>(audio), props.Get()), NS_E_INVALID_OUTPUT_FORMAT);
  EXPECT_EQ(reader->SetOutputProps(StreamCount(reader.Get()), props.Get()), E_INVALIDARG);
  EXPECT_EQ(reader->SetOutputProps(0, nullptr), E_INVALIDARG);
  // One byte over the limit for a client's format. This comes last because `type` no longer
  // describes its block afterwards.
  type->cbFormat = wmf::MediaTypeBlock::kMaxClientFormat + 1;
  EXPECT_EQ(props->SetMediaType(type), E_INVALIDARG);
}

// The table itself, on a header made by hand: every value type's bytes, the reader's own
// attributes ahead of the file's, and values too long for a 16-bit length left out.
TEST(WmfHeaderTable, ValueEncodingsAndTheReadersOwnAttributes) {
  asf::Header header;
  asf::Stream stream;
  // The header's only stream is number 3, so "OnStream" has an owner and "OnMissingStream", on 9,
  // has none.
  stream.number = 3;
  header.streams.push_back(stream);
  const asf::Guid guid = asf::MakeGuid(0x01020304, 0x0506, 0x0708, 0x090A, 0x0B0C0D0E0F10);
  header.attributes = {
      {u"S", 0, 0, std::u16string(u"ab")},
      {u"B", 0, 0, std::vector<uint8_t>{1, 2, 3}},
      {u"F", 0, 0, true},
      {u"D", 0, 0, uint32_t{0x11223344}},
      {u"Q", 0, 0, uint64_t{0x1122334455667788}},
      {u"W", 0, 0, uint16_t{0x1234}},
      {u"G", 0, 0, guid},
      {u"Duration", 0, 0, uint64_t{1}},                    // the reader's own value wins
      {u"Huge", 0, 0, std::vector<uint8_t>(70000, 1)},     // too long for a 16-bit length
      {u"OnStream", 3, 0, uint32_t{7}},
      {u"OnMissingStream", 9, 0, uint32_t{7}},
  };
  wmf::FileFacts facts;
  // Differs from the file's own "Duration" of 1, so the value found tells which of the two was
  // kept.
  facts.duration = 123;
  facts.hasAudio = true;
  facts.videoFrameRate = 30;
  wmf::HeaderInfoTable table(header, facts);
  const std::vector<wmf::AttributeEntry>* file = table.AttributesOf(0);
  ASSERT_NE(file, nullptr);
  std::map<std::u16string, wmf::AttributeEntry> byName;
  // The map would hide a repeated name, so the list of names in order is what shows that
  // "Duration" occurs once.
  std::vector<std::u16string> order;
  for (const auto& e : *file) {
    byName[e.name] = e;
    order.push_back(e.name);
  }
  // Five attributes of the reader, then the file's in header order, without its "Duration",
  // without "Huge" and without those tied to a stream.
  const std::vector<std::u16string> expectedOrder = {u"Duration", u"HasAudio", u"HasVideo", u"Seekable",
                                                     u"WM/VideoFrameRate", u"S", u"B", u"F", u"D", u"Q", u"W", u"G"};
  EXPECT_EQ(order, expectedOrder);
  auto bytes = [](std::initializer_list<int> list) { return std::vector<uint8_t>(list.begin(), list.end()); };
  EXPECT_EQ(byName[u"Duration"].value, bytes({123, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(byName[u"HasAudio"].value, bytes({1, 0, 0, 0}));
  EXPECT_EQ(byName[u"WM/VideoFrameRate"].type, WMT_TYPE_DWORD);
  EXPECT_EQ(byName[u"WM/VideoFrameRate"].value, bytes({30, 0, 0, 0}));
  EXPECT_EQ(byName[u"S"].type, WMT_TYPE_STRING);
  // Two letters and the added NUL make three units, six bytes, low byte first.
  EXPECT_EQ(byName[u"S"].value, bytes({'a', 0, 'b', 0, 0, 0}));
  EXPECT_EQ(byName[u"B"].type, WMT_TYPE_BINARY);
  EXPECT_EQ(byName[u"F"].type, WMT_TYPE_BOOL);
  EXPECT_EQ(byName[u"F"].value, bytes({1, 0, 0, 0}));
  EXPECT_EQ(byName[u"D"].value, bytes({0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(byName[u"Q"].type, WMT_TYPE_QWORD);
  EXPECT_EQ(byName[u"W"].value, bytes({0x34, 0x12}));
  ASSERT_EQ(byName[u"G"].value.size(), sizeof(GUID));
  GUID g{};
  std::memcpy(&g, byName[u"G"].value.data(), sizeof g);
  // The first three fields are compared as numbers, the last eight bytes in written order: 0x090A
  // becomes 09, 0A.
  EXPECT_EQ(g, (GUID{0x01020304, 0x0506, 0x0708, {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}}));
  ASSERT_NE(table.AttributesOf(3), nullptr);
  ASSERT_EQ(table.AttributesOf(3)->size(), 1u);
  // An unknown stream number gives null rather than an empty list, and the attribute that names it
  // does not create the stream.
  EXPECT_EQ(table.AttributesOf(9), nullptr);
}

}  // namespace
