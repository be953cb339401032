// The AudioConverter component as a client meets it: registration and creation by programmatic
// identifier, its type library, the output format, refused input, and uncompressed input
// (integer and float PCM) converted exactly as ffmpeg converts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_test_support.h"
#include "component_checks.h"
#include "component_fixture.h"
#include "ffmpeg_fixtures.h"
#include "qovcom/com_ptr.h"
#include "qovwmv/audio_converter.h"
#include "test_seed.h"

namespace {

using audio_test::Bytes;

// Each test creates its own converter by programmatic identifier and hands it byte arrays made of
// a wave format header followed by sample data. The first tests check registration and late-bound
// calls, the next that refused formats and blocks leave the converter's state alone, and the last
// that accepted PCM comes out exactly as expected. Streams are cut at places drawn from TestSeed,
// so frames split between calls have to be carried over by the converter. The format tests take
// both their input and their expected samples from files written by ffmpeg, which are made before
// the converter is fed.
const component_checks::ClassNames kAudioConverterNames = {
    CLSID_AudioConverter,        IID_IAudioConverter,         LIBID_QovAudioConverterLib,
    "QovWMVFile.AudioConverter.1", "QovWMVFile.AudioConverter", "AudioConverter Class"};

class AudioConverterTest : public ComponentTest {
 protected:
  ComPtr<IAudioConverter> NewConverter() { return Created<IAudioConverter>(u"QovWMVFile.AudioConverter", IID_IAudioConverter); }
};

TEST_F(AudioConverterTest, RegistersItsClassAndTypeLibraryAndUnregistersThem) {
  component_checks::ExpectRegistered(kAudioConverterNames, QOV_COMPONENT_PATH);
  for (const char16_t* progid : {u"QovWMVFile.AudioConverter", u"QovWMVFile.AudioConverter.1"}) {
    // Starts as GUID_NULL so that a lookup that writes nothing cannot pass the comparison below.
    CLSID clsid = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(progid, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_AudioConverter);
  }
  // Comes after the lookups, which need the registration. The rest of the test means nothing if
  // this fails, hence the ASSERT.
  ASSERT_EQ(LoadedComponent().unregisterServer(), S_OK);
  component_checks::ExpectUnregistered(kAudioConverterNames);
  IUnknown* object = nullptr;
  // CO_E_CLASSSTRING shows that creation already stops at the identifier, which no longer leads to
  // a class.
  EXPECT_EQ(CreateByProgId(u"QovWMVFile.AudioConverter", IID_IUnknown, &object), CO_E_CLASSSTRING);
}

TEST_F(AudioConverterTest, DualInterfaceHasItsOperationsAtTheirPlaces) {
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(CreateByProgId(u"QovWMVFile.AudioConverter.1", IID_IDispatch, dispatch.ReleaseAndGetAddressOf()), S_OK);
  // Early-bound clients call by position in the vtable, so moving a method breaks them even when
  // its name and signature stay the same.
  component_checks::ExpectVtableOrder(dispatch.Get(), IID_IAudioConverter,
                                      {u"Flush", u"Reset", u"Convert", u"GetOutputFormat", u"GetPendingFrames",
                                       u"SetOutputFormat"});
  // IDispatch and the dual interface are one pointer, and Invoke reaches the vtable.
  ComPtr<IAudioConverter> converter;
  ASSERT_EQ(dispatch->QueryInterface(IID_IAudioConverter, reinterpret_cast<void**>(converter.ReleaseAndGetAddressOf())),
            S_OK);
  EXPECT_EQ(static_cast<IDispatch*>(converter.Get()), dispatch.Get());
  VARIANT arguments[4];
  const LONG values[4] = {0, 16, 2, 22050};  // reversed: flags, bits, channels, rate
  for (int i = 0; i < 4; ++i) {
    VariantInit(&arguments[i]);
    arguments[i].vt = VT_I4;
    arguments[i].lVal = values[i];
  }
  // Four positional arguments and no named ones. The array holds the last parameter first, so this
  // is SetOutputFormat(22050, 2, 16, 0); taken in array order it would ask for rate 0, which is
  // refused.
  DISPPARAMS params = {arguments, nullptr, 4, 0};
  EXPECT_EQ(dispatch->Invoke(AudioConverterDispId::SetOutputFormat, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                             nullptr, nullptr),
            S_OK);
  // Read back through the vtable, to show that the late-bound call changed this very object.
  LONG rate = 0, channels = 0, bits = 0;
  ASSERT_EQ(converter->GetOutputFormat(&rate, &channels, &bits), S_OK);
  EXPECT_EQ(rate, 22050);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(bits, 16);

  // Convert late-bound: the array by value in, a new array out through a reference.
  Bytes block = audio_test::PcmHeader(2, 22050, 16);
  // Eight data bytes are two stereo frames of four bytes, so four 16-bit samples. With both bytes
  // of a sample equal, each is 0x2121, and the input format matches the output format set above,
  // so nothing may change them.
  block.resize(block.size() + 8, 0x21);
  SAFEARRAY* output = nullptr;
  VARIANT convertArguments[2];
  VariantInit(&convertArguments[0]);
  // Index 0 is the last parameter, the output. The variant only points at the local pointer,
  // through which the call stores the new array.
  convertArguments[0].vt = VT_BYREF | VT_ARRAY | VT_UI1;
  convertArguments[0].pparray = &output;
  VariantInit(&convertArguments[1]);
  convertArguments[1].vt = VT_ARRAY | VT_UI1;
  convertArguments[1].parray = audio_test::NewByteArray(block);
  DISPPARAMS convertParams = {convertArguments, nullptr, 2, 0};
  EXPECT_EQ(dispatch->Invoke(AudioConverterDispId::Convert, GUID_NULL, 0, DISPATCH_METHOD, &convertParams, nullptr,
                             nullptr, nullptr),
            S_OK);
  // Destroys the input array, which this variant owns. The other variant is by reference and owns
  // nothing; its array is still needed for Unpack.
  VariantClear(&convertArguments[1]);
  audio_test::Converted converted;
  audio_test::Unpack(output, &converted);
  EXPECT_EQ(converted.samples, std::vector<int16_t>(4, 0x2121));
}

TEST_F(AudioConverterTest, SetOutputFormatTakesSixteenBitOutputsInRangeOnly) {
  ComPtr<IAudioConverter> converter = NewConverter();
  ASSERT_TRUE(converter);
  // None of these starts at a value the converter should report, so the zeros below must have been
  // written by the call.
  LONG rate = -1, channels = -1, bits = -1;
  ASSERT_EQ(converter->GetOutputFormat(&rate, &channels, &bits), S_OK);
  // Until a format is set, rate and channels read as 0.
  EXPECT_EQ(rate, 0);
  EXPECT_EQ(channels, 0);
  EXPECT_EQ(converter->GetOutputFormat(nullptr, &channels, &bits), E_POINTER);
  struct Case {
    LONG rate, channels, bits, flags;
    HRESULT expected;
  };
  // The accepted rows sit on the limits, 1000 to 384000 Hz and 1 to 8 channels, and the refused
  // ones just outside: 999, 384001, 0 and 9. The last row fails on its flags alone.
  const Case cases[] = {
      {44100, 2, 16, 0, S_OK},         {1000, 1, 16, 0, S_OK},          {384000, 8, 16, 0, S_OK},
      {999, 2, 16, 0, E_INVALIDARG},   {384001, 2, 16, 0, E_INVALIDARG}, {0, 2, 16, 0, E_INVALIDARG},
      {44100, 0, 16, 0, E_INVALIDARG}, {44100, 9, 16, 0, E_INVALIDARG},  {44100, -2, 16, 0, E_INVALIDARG},
      {44100, 2, 8, 0, E_INVALIDARG},  {44100, 2, 24, 0, E_INVALIDARG},  {44100, 2, 16, 1, E_INVALIDARG},
  };
  // A starting format that no row uses, so a refused row that changed the rate or the channels
  // would show.
  ASSERT_EQ(converter->SetOutputFormat(48000, 6, 16, 0), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << c.bits << " bits");
    EXPECT_EQ(converter->SetOutputFormat(c.rate, c.channels, c.bits, c.flags), c.expected);
    ASSERT_EQ(converter->GetOutputFormat(&rate, &channels, &bits), S_OK);
    if (c.expected == S_OK) {
      EXPECT_EQ(rate, c.rate);
      EXPECT_EQ(channels, c.channels);
      // Puts the starting format back, since the next refused row is compared with it.
      ASSERT_EQ(converter->SetOutputFormat(48000, 6, 16, 0), S_OK);
    } else {
      // A refused format changes nothing.
      EXPECT_EQ(rate, 48000);
      EXPECT_EQ(channels, 6);
    }
  }
}

// A 1-D byte array whose bytes end exactly where the array's data ends.
Bytes Block(const Bytes& header, size_t dataBytes) {
  Bytes block = header;
  // The fill applies only to the bytes added behind the header. Callers ask for whole frames, such
  // as 36 bytes for nine 16-bit channels (two frames of 18), so that the header is the block's
  // only defect.
  block.resize(header.size() + dataBytes, 0x11);
  return block;
}

TEST_F(AudioConverterTest, MalformedInputIsRefusedAndLeavesTheStreamAsItWas) {
  ComPtr<IAudioConverter> converter = NewConverter();
  ASSERT_TRUE(converter);
  ASSERT_EQ(converter->SetOutputFormat(44100, 2, 16, 0), S_OK);
  const Bytes pcm = audio_test::PcmHeader(2, 44100, 16);
  // An extension of 2 bytes of valid bits, 4 of speaker mask and 16 of sub-format GUID, 22 in all.
  // Numbers are little-endian, so setting byte 0 is enough for a small count.
  Bytes extensible22(22, 0);
  extensible22[0] = 16;  // valid bits
  const Bytes unknownSubFormat = audio_test::WaveHeader(kWaveFormatExtensible, 2, 44100, 16, 4, extensible22);
  Bytes tooManyValidBits = extensible22;
  // 24 valid bits in a 16-bit container. The sub-format is the same as in the unknown one, yet
  // E_INVALIDARG is expected instead of E_NOTIMPL, so the bit counts have to be judged before the
  // sub-format.
  tooManyValidBits[0] = 24;
  struct Case {
    const char* name;
    Bytes block;
    HRESULT expected;
  };
  // E_INVALIDARG stands for a header that contradicts itself, is cut short or is out of range;
  // E_NOTIMPL for a well-formed header whose format is not handled. Several rows miss by one: 17
  // bytes where the header takes 18, or a cbSize of 4 with 3 bytes behind it.
  const std::vector<Case> cases = {
      {"shorter than a header", Bytes(17, 0), E_INVALIDARG},
      {"empty", Bytes(), E_INVALIDARG},
      {"cbSize beyond the array", audio_test::WaveHeader(kWaveFormatPcm, 2, 44100, 16, 4, Bytes(3, 0), 4), E_INVALIDARG},
      {"cbSize far beyond the array", audio_test::WaveHeader(kWaveFormatPcm, 2, 44100, 16, 4, {}, 0xFFFF), E_INVALIDARG},
      {"no channels", Block(audio_test::WaveHeader(kWaveFormatPcm, 0, 44100, 16, 0), 8), E_INVALIDARG},
      {"nine channels", Block(audio_test::WaveHeader(kWaveFormatPcm, 9, 44100, 16, 18), 36), E_INVALIDARG},
      {"rate 0", Block(audio_test::WaveHeader(kWaveFormatPcm, 2, 0, 16, 4), 8), E_INVALIDARG},
      {"rate 999", Block(audio_test::WaveHeader(kWaveFormatPcm, 2, 999, 16, 4), 8), E_INVALIDARG},
      {"rate beyond 384000", Block(audio_test::WaveHeader(kWaveFormatPcm, 2, 400000, 16, 4), 8), E_INVALIDARG},
      {"block align not channels x bits", Block(audio_test::WaveHeader(kWaveFormatPcm, 2, 44100, 16, 2), 8), E_INVALIDARG},
      {"12-bit PCM", Block(audio_test::WaveHeader(kWaveFormatPcm, 2, 44100, 12, 3), 6), E_INVALIDARG},
      {"16-bit float", Block(audio_test::WaveHeader(kWaveFormatIeeeFloat, 2, 44100, 16, 4), 8), E_INVALIDARG},
      {"three-channel MPEG", Block(audio_test::WaveHeader(kWaveFormatMpegLayer3, 3, 44100, 0, 1), 8), E_INVALIDARG},
      {"extensible with a short extension",
       Block(audio_test::WaveHeader(kWaveFormatExtensible, 2, 44100, 16, 4, Bytes(10, 0)), 8), E_INVALIDARG},
      {"extensible with more valid than container bits",
       Block(audio_test::WaveHeader(kWaveFormatExtensible, 2, 44100, 16, 4, tooManyValidBits), 8), E_INVALIDARG},
      {"extensible of an unknown sub-format", Block(unknownSubFormat, 8), E_NOTIMPL},
      {"another format tag", Block(audio_test::WaveHeader(0x0161, 2, 44100, 16, 4), 8), E_NOTIMPL},
  };

  // A PCM stream cut between refused blocks comes out as if they had not been there; the
  // frame cut by the first piece's end is completed by the second.
  Bytes samples(4000);
  // Neighbouring bytes differ (3, 10, 17 and so on), so a byte lost, doubled or shifted at the cut
  // shows in the comparison.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7 + 3);
  // 1001 bytes are 250 frames of 4 bytes and one byte over. That byte must survive every refused
  // block that follows.
  audio_test::Converted first = audio_test::Convert(converter.Get(), pcm, samples.data(), 1001);
  ASSERT_EQ(first.hr, S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SAFEARRAY* input = audio_test::NewByteArray(c.block);
    // A non-null marker, never a real array: it proves that Convert stores null itself when it
    // refuses a block.
    SAFEARRAY* output = reinterpret_cast<SAFEARRAY*>(1);
    EXPECT_EQ(converter->Convert(input, &output), c.expected);
    EXPECT_EQ(output, nullptr);
    // The input stays the caller's, also when the call fails.
    SafeArrayDestroy(input);
  }
  // The byte held back and these 2999 make 3000, which is 750 whole frames.
  audio_test::Converted second = audio_test::Convert(converter.Get(), pcm, samples.data() + 1001, 2999);
  ASSERT_EQ(second.hr, S_OK);
  std::vector<int16_t> joined = first.samples;
  joined.insert(joined.end(), second.samples.begin(), second.samples.end());
  // 1000 frames of two samples are 2000 samples, or 4000 bytes. Nothing is flushed here, so PCM
  // that needs no resampling has to come out of the Convert calls in full.
  ASSERT_EQ(joined.size() * 2, samples.size());
  EXPECT_EQ(std::memcmp(joined.data(), samples.data(), samples.size()), 0);
}

TEST_F(AudioConverterTest, RefusesArraysThatAreNotByteVectorsAndNullOutputs) {
  ComPtr<IAudioConverter> converter = NewConverter();
  ASSERT_TRUE(converter);
  SAFEARRAY* output = reinterpret_cast<SAFEARRAY*>(1);
  EXPECT_EQ(converter->Convert(nullptr, &output), E_INVALIDARG);
  EXPECT_EQ(output, nullptr);
  // Two dimensions, and 2-byte elements: the bytes would be misread.
  const SAFEARRAYBOUND bounds[2] = {{32, 0}, {2, 0}};
  SAFEARRAY* square = SafeArrayCreate(VT_UI1, 2, bounds);
  EXPECT_EQ(converter->Convert(square, &output), E_INVALIDARG);
  SafeArrayDestroy(square);
  SAFEARRAY* words = SafeArrayCreateVector(VT_I2, 0, 32);
  EXPECT_EQ(converter->Convert(words, &output), E_INVALIDARG);
  SafeArrayDestroy(words);
  // A valid block with one mono frame, so the null output is the only reason left to refuse it.
  SAFEARRAY* input = audio_test::NewByteArray(Block(audio_test::PcmHeader(1, 8000, 16), 2));
  EXPECT_EQ(converter->Convert(input, nullptr), E_POINTER);
  SafeArrayDestroy(input);
  EXPECT_EQ(converter->Flush(nullptr), E_POINTER);
  EXPECT_EQ(converter->GetPendingFrames(nullptr), E_POINTER);
}

TEST_F(AudioConverterTest, PcmOfTheOutputFormatPassesUnchangedInUnevenPieces) {
  // Random 16-bit stereo samples cut into pieces of any byte count, frames split across calls;
  // with the format fixed and with the output following the input.
  std::mt19937 random(TestSeed());
  // 2 channels x 2 bytes x 20000 frames, 80000 bytes.
  Bytes samples(2 * 2 * 20000);
  for (uint8_t& byte : samples) byte = static_cast<uint8_t>(random());
  const Bytes header = audio_test::PcmHeader(2, 44100, 16);
  for (bool fixed : {true, false}) {
    SCOPED_TRACE(fixed ? "fixed output format" : "output follows the input");
    ComPtr<IAudioConverter> converter = NewConverter();
    ASSERT_TRUE(converter);
    // Without this call the converter has to take 44100 Hz and two channels from the first block,
    // and the checks below are the same.
    if (fixed) {
      ASSERT_EQ(converter->SetOutputFormat(44100, 2, 16, 0), S_OK);
    }
    // A piece may be shorter than one 4-byte frame, so a frame can be spread over several calls,
    // some of which complete none.
    const std::vector<size_t> sizes = audio_test::PieceSizes(samples.size(), 1, 999, TestSeed());
    audio_test::FedStream fed = audio_test::Feed(converter.Get(), header, samples, sizes, true);
    EXPECT_EQ(fed.rate, 44100);
    EXPECT_EQ(fed.channels, 2);
    // Must hold before the memcmp, which would otherwise read past the end of a shorter result.
    ASSERT_EQ(fed.joined.size() * 2, samples.size());
    EXPECT_EQ(std::memcmp(fed.joined.data(), samples.data(), samples.size()), 0);
  }
}

// Uncompressed fixtures: one 1.5 s two-tone stereo signal at 44100 Hz in every raw sample
// format ffmpeg writes, made once.
class PcmFormatsTest : public ComponentMediaTest {
 protected:
  // The signal as ffmpeg's raw format, made on first use.
  static std::string Raw(const std::string& format) {
    const std::string path = MediaFile("tones." + format);
    // The name carries only the format, so a file that is already there is used as it is, whatever
    // signal it holds. A changed signal needs a new name or an empty media directory.
    if (!std::filesystem::exists(path)) {
      EXPECT_TRUE(ffmpeg_fixtures::MakeMedia(
          {"-f", "lavfi", "-i", "aevalsrc=0.6*sin(440*2*PI*t)|0.4*sin(1250*2*PI*t):s=44100:d=1.5", "-f", format},
          path));
    }
    return path;
  }

  // ffmpeg's conversion of a raw file to 16-bit samples at rate and channels.
  static std::vector<int16_t> Reference(const std::string& format, int rate, int channels) {
    // Format, rate and channels are all in the name, so that cases sharing an input do not take
    // each other's reference.
    const std::string path = MediaFile(format + "." + std::to_string(rate) + "." + std::to_string(channels) + ".s16");
    // Raw files have no header, so ffmpeg must be told the input's format, rate and channels
    // before -i; the same options after it describe the output.
    EXPECT_TRUE(ffmpeg_fixtures::MakeMedia({"-f", format, "-ar", "44100", "-ac", "2", "-i", Raw(format), "-ar",
                                            std::to_string(rate), "-ac", std::to_string(channels), "-f", "s16le"},
                                           path));
    return audio_test::ReadS16(path);
  }
};

// The extension of WAVE_FORMAT_EXTENSIBLE: valid bits, speaker mask, sub-format GUID.
Bytes Extensible(uint16_t validBits, uint32_t mask, uint32_t subFormat) {
  Bytes extension;
  audio_test::PutU16(&extension, validBits);
  audio_test::PutU32(&extension, mask);
  audio_test::PutU32(&extension, subFormat);
  // These twelve bytes complete the 16-byte GUID that subFormat begins. With 2 bytes of valid bits
  // and 4 of mask the extension comes to 22 bytes, the size the extensible header needs.
  for (uint8_t byte : {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
    extension.push_back(byte);
  return extension;
}

TEST_F(PcmFormatsTest, EverySampleFormatConvertsAsFfmpegConvertsIt) {
  struct Case {
    const char* format;  // ffmpeg's raw format
    Bytes header;
    int rate, channels;  // output
  };
  // The last number of a plain WaveHeader is the block align, channels times bytes per sample: 2 x
  // 3 = 6 for 24 bits, 2 x 8 = 16 for 64. The extensible rows reuse the data of the plain s24le
  // and f32le rows and must give the same samples.
  const Case cases[] = {
      {"u8", audio_test::PcmHeader(2, 44100, 8), 44100, 2},
      {"s16le", audio_test::PcmHeader(2, 44100, 16), 44100, 2},
      {"s24le", audio_test::PcmHeader(2, 44100, 24), 44100, 2},
      {"s32le", audio_test::PcmHeader(2, 44100, 32), 44100, 2},
      {"f32le", audio_test::WaveHeader(kWaveFormatIeeeFloat, 2, 44100, 32, 8), 44100, 2},
      {"f64le", audio_test::WaveHeader(kWaveFormatIeeeFloat, 2, 44100, 64, 16), 44100, 2},
      {"s24le", audio_test::WaveHeader(kWaveFormatExtensible, 2, 44100, 24, 6, Extensible(24, 3, kWaveFormatPcm)),
       44100, 2},
      {"f32le",
       audio_test::WaveHeader(kWaveFormatExtensible, 2, 44100, 32, 8, Extensible(32, 3, kWaveFormatIeeeFloat)),
       44100, 2},
      // Channel mapping and resampling as well.
      {"s16le", audio_test::PcmHeader(2, 44100, 16), 44100, 1},
      {"s24le", audio_test::PcmHeader(2, 44100, 24), 48000, 1},
      {"f32le", audio_test::WaveHeader(kWaveFormatIeeeFloat, 2, 44100, 32, 8), 22050, 2},
  };
  for (const Case& c : cases) {
    // The tag is the header's first two bytes, low byte first. It tells the plain and the
    // extensible rows of one format apart in a failure message.
    SCOPED_TRACE(testing::Message() << c.format << " tag " << (c.header[0] | (c.header[1] << 8)) << " to " << c.rate
                                    << " Hz, " << c.channels << " channels");
    const Bytes input = audio_test::ReadFile(Raw(c.format));
    ASSERT_FALSE(input.empty());
    const std::vector<int16_t> reference = Reference(c.format, c.rate, c.channels);
    ComPtr<IAudioConverter> converter = Created<IAudioConverter>(u"QovWMVFile.AudioConverter", IID_IAudioConverter);
    ASSERT_TRUE(converter);
    // Set before the first block, since the output would otherwise follow the input and the mapped
    // and resampled rows would test nothing.
    ASSERT_EQ(converter->SetOutputFormat(c.rate, c.channels, 16, 0), S_OK);
    const std::vector<size_t> sizes = audio_test::PieceSizes(input.size(), 500, 9000, TestSeed());
    audio_test::FedStream fed = audio_test::Feed(converter.Get(), c.header, input, sizes, true);
    EXPECT_EQ(fed.rate, c.rate);
    EXPECT_EQ(fed.channels, c.channels);
    // The same library does the conversion: the very same samples, also when resampled.
    EXPECT_EQ(fed.joined.size(), reference.size());
    // Compared as one truth value, so a failure reports the signal-to-noise ratio instead of
    // listing samples. A high ratio points to rounding, a low one to lost or misread data.
    EXPECT_TRUE(fed.joined == reference) << "SNR " << audio_test::SnrDb(reference, fed.joined) << " dB";
  }
}

}  // namespace
