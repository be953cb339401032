// Codec information: the codecs and formats listed are what libavcodec's encoders really do.
// Each audio format is encoded for a second at its stated rate and must land within 10 %; each
// video codec's format likewise at its bitrate, for the one-pass VBR form as well.
#include <cmath>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "wmf_profile_support.h"

namespace {

using profile_test::CodecFormat;
using profile_test::MediaTypeOf;

// Asks twice: the call without a buffer gives the length in characters, terminating null included,
// and the second call fills a buffer of that size. The null is then popped so that the result
// compares equal to a plain literal. "Windows Media Audio 9" has 21 characters, so the length is
// 22.
std::string Name(IWMCodecInfo3* info, REFGUID type, DWORD codec) {
  DWORD length = 0;
  EXPECT_EQ(info->GetCodecName(type, codec, nullptr, &length), S_OK);
  std::u16string name(length, u'\0');
  EXPECT_EQ(info->GetCodecName(type, codec, name.data(), &length), S_OK);
  name.pop_back();
  return qovcom::Utf16ToUtf8Lossy(name);
}

// Works like Name, with the same two calls and the same dropped null. The null pointer before the
// text argument leaves out the stream configuration, as only the text is wanted.
std::string Description(IWMCodecInfo3* info, REFGUID type, DWORD codec, DWORD format) {
  DWORD length = 0;
  EXPECT_EQ(info->GetCodecFormatDesc(type, codec, format, nullptr, nullptr, &length), S_OK);
  std::u16string text(length, u'\0');
  EXPECT_EQ(info->GetCodecFormatDesc(type, codec, format, nullptr, text.data(), &length), S_OK);
  text.pop_back();
  return qovcom::Utf16ToUtf8Lossy(text);
}

// Bytes of all packets an opened encoder gives for `frames` inputs made by `fill`, flushed.
template <class Fill>
int64_t EncodedBytes(AVCodecContext* context, AVFrame* frame, int frames, Fill fill) {
  int64_t bytes = 0;
  AVPacket* packet = av_packet_alloc();
  // Runs one turn more than there are inputs: the last turn sends a null frame, which tells the
  // encoder to flush, so packets it still holds are counted too.
  for (int i = 0; i <= frames; ++i) {
    if (i < frames) {
      // The encoder may still hold a reference to the buffers of the frame sent before. This gives
      // the frame buffers of its own in that case, so that fill does not change a picture or sound
      // still waiting to be encoded.
      EXPECT_EQ(av_frame_make_writable(frame), 0);
      fill(frame, i);
      frame->pts = i;
    }
    EXPECT_EQ(avcodec_send_frame(context, i < frames ? frame : nullptr), 0);
    // Takes every packet ready before the next send. If output were left waiting, the encoder
    // could refuse the next frame and the check on avcodec_send_frame would fail.
    while (avcodec_receive_packet(context, packet) == 0) {
      bytes += packet->size;
      av_packet_unref(packet);
    }
  }
  av_packet_free(&packet);
  return bytes;
}

TEST(CodecInfo, ListsTheCodecsLibavcodecEncodesUnderTheirNames) {
  ComPtr<IWMCodecInfo3> info = profile_test::CodecInfoOf(profile_test::NewManager());
  DWORD audio = 0, video = 0;
  ASSERT_EQ(info->GetCodecInfoCount(WMMEDIATYPE_Audio, &audio), S_OK);
  ASSERT_EQ(info->GetCodecInfoCount(WMMEDIATYPE_Video, &video), S_OK);
  ASSERT_EQ(audio, 1u);
  ASSERT_EQ(video, 2u);
  EXPECT_EQ(Name(info.Get(), WMMEDIATYPE_Audio, 0), "Windows Media Audio 9");
  EXPECT_EQ(Name(info.Get(), WMMEDIATYPE_Video, 0), "Windows Media Video V7");
  EXPECT_EQ(Name(info.Get(), WMMEDIATYPE_Video, 1), "Windows Media Video V8");

  DWORD count = 0, length = 0;
  ComPtr<IWMStreamConfig> config;
  // An unknown media type and an index equal to the count are both refused with E_INVALIDARG. With
  // two video codecs, index 2 is the first bad one.
  EXPECT_EQ(info->GetCodecInfoCount(MEDIASUBTYPE_MPEG2_VIDEO, &count), E_INVALIDARG);
  EXPECT_EQ(info->GetCodecName(WMMEDIATYPE_Video, 2, nullptr, &length), E_INVALIDARG);
  EXPECT_EQ(info->GetCodecFormatCount(WMMEDIATYPE_Audio, 1, &count), E_INVALIDARG);
  ASSERT_EQ(info->GetCodecFormatCount(WMMEDIATYPE_Audio, 0, &count), S_OK);
  EXPECT_EQ(info->GetCodecFormat(WMMEDIATYPE_Audio, 0, count, config.ReleaseAndGetAddressOf()), E_INVALIDARG);
  WCHAR tiny[4];
  length = 4;
  EXPECT_EQ(info->GetCodecName(WMMEDIATYPE_Audio, 0, tiny, &length), ASF_E_BUFFERTOOSMALL);
  // Even when the buffer is too small, the needed length is reported: 21 characters and the null.
  EXPECT_EQ(length, 22u);
}

TEST(CodecInfo, EveryAudioFormatEncodesASecondAtItsStatedBitrate) {
  ComPtr<IWMCodecInfo3> info = profile_test::CodecInfoOf(profile_test::NewManager());
  DWORD count = 0;
  ASSERT_EQ(info->GetCodecFormatCount(WMMEDIATYPE_Audio, 0, &count), S_OK);
  ASSERT_GE(count, 10u);
  for (DWORD index = 0; index < count; ++index) {
    ComPtr<IWMStreamConfig> config = CodecFormat(info.Get(), WMMEDIATYPE_Audio, 0, index);
    const std::vector<uint8_t> block = MediaTypeOf(config.Get());
    // type is only a view into block, so block must live as long as type and its format bytes are
    // used, down to the extradata comparison.
    const auto* type = reinterpret_cast<const WM_MEDIA_TYPE*>(block.data());
    ASSERT_EQ(type->formattype, WMFORMAT_WaveFormatEx);
    WAVEFORMATEX wave;
    std::memcpy(&wave, type->pbFormat, sizeof wave);
    DWORD bitrate = 0;
    EXPECT_EQ(config->GetBitrate(&bitrate), S_OK);
    EXPECT_EQ(bitrate, wave.nAvgBytesPerSec * 8);
    EXPECT_EQ(type->subtype, WMMEDIASUBTYPE_WMAudioV8);
    EXPECT_EQ(wave.wFormatTag, 0x161);

    const std::string description = Description(info.Get(), WMMEDIATYPE_Audio, 0, index);
    unsigned kbps = 0, kHz = 0;
    char layout[8] = {};
    // The width in %7s leaves room for the null in layout's 8 bytes. The scan stops before "CBR",
    // so the whole text is rebuilt and compared below.
    ASSERT_EQ(std::sscanf(description.c_str(), "%u kbps, %u kHz, %7s", &kbps, &kHz, layout), 3) << description;
    // Kilobits are rounded to the nearest, while kilohertz are cut off: 32008 bit/s reads as 32
    // kbps, and 22050 Hz as 22 kHz.
    EXPECT_EQ(kbps, (bitrate + 500) / 1000) << description;
    EXPECT_EQ(kHz, wave.nSamplesPerSec / 1000) << description;
    EXPECT_EQ(description, std::to_string(kbps) + " kbps, " + std::to_string(kHz) + " kHz, " +
                               (wave.nChannels == 1 ? "mono" : "stereo") + " CBR");

    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    AVCodecContext* context = avcodec_alloc_context3(encoder);
    context->sample_rate = static_cast<int>(wave.nSamplesPerSec);
    av_channel_layout_default(&context->ch_layout, wave.nChannels);
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->bit_rate = bitrate;
    ASSERT_EQ(avcodec_open2(context, encoder, nullptr), 0) << description;
    // A decoder needs the block size and the extradata to read the stream, so the listed format
    // must carry just what the encoder produces. The extradata follows the WAVEFORMATEX and is
    // cbSize bytes long.
    EXPECT_EQ(context->block_align, wave.nBlockAlign) << description;
    ASSERT_EQ(context->extradata_size, wave.cbSize);
    EXPECT_EQ(std::memcmp(context->extradata, type->pbFormat + sizeof wave, wave.cbSize), 0);

    AVFrame* frame = av_frame_alloc();
    frame->nb_samples = context->frame_size;
    frame->format = context->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
    ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
    // Rounds up to whole frames that cover at least a second: at 44100 Hz with 2048 samples a
    // frame, (44100 + 2047) / 2048 gives 22 frames.
    const int frames = (context->sample_rate + context->frame_size - 1) / context->frame_size;
    const int64_t bytes = EncodedBytes(context, frame, frames, [&](AVFrame* f, int number) {
      for (int channel = 0; channel < wave.nChannels; ++channel) {
        auto* samples = reinterpret_cast<float*>(f->data[channel]);
        for (int i = 0; i < f->nb_samples; ++i) {
          // Time counts on from frame to frame, so the tones have no jumps at frame borders that
          // would cost extra bits.
          const double t = double(number * f->nb_samples + i) / context->sample_rate;
          // Both channels share the 440 Hz tone, but the second tone is 1250 Hz in the first
          // channel and 2500 Hz in the second, so stereo is not just mono twice. The sum stays
          // within 0.5 of zero and cannot clip.
          samples[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * t) + 0.2 * std::sin(2 * M_PI * 1250 * t * (channel + 1)));
        }
      }
    });
    // The bitrate is measured over the length really encoded, which is a little more than a
    // second: 22 frames of 2048 samples at 44100 Hz last about 1.022 s.
    const double seconds = double(frames) * context->frame_size / context->sample_rate;
    EXPECT_NEAR(bytes * 8 / seconds, bitrate, bitrate * 0.10) << description;
    av_frame_free(&frame);
    avcodec_free_context(&context);
  }
}

// A moving picture of moderate detail: drifting waves on a gradient, a bright square crossing it.
void FillPicture(AVFrame* frame, int number) {
  for (int y = 0; y < frame->height; ++y)
    for (int x = 0; x < frame->width; ++x) {
      // The square is 48 pixels wide and high and moves 4 pixels right with each picture: columns
      // 0 to 47 in picture 0, 40 to 87 in picture 10.
      const bool square = x >= 4 * number && x < 4 * number + 48 && y >= 80 && y < 128;
      const double wave = 60 * std::sin((x + 3 * number) / 4.0) * std::cos((y - 2 * number) / 5.0);
      // The wave adds at most 60 either way, so the sum fits a byte while x + y is below 608;
      // larger pictures would need a flatter gradient. Rows are stepped by linesize, which may be
      // wider than the picture.
      frame->data[0][y * frame->linesize[0] + x] = square ? 235 : static_cast<uint8_t>(120 + wave + (x + y) / 8);
    }
  // The two chroma planes of YUV420P have half the width and height. Each is flat, starting at 136
  // and 176, and steps up by one per picture, starting over after 16.
  for (int plane = 1; plane < 3; ++plane)
    for (int y = 0; y < frame->height / 2; ++y)
      std::memset(frame->data[plane] + y * frame->linesize[plane], 96 + 40 * plane + (number % 16), frame->width / 2);
}

TEST(CodecInfo, EveryVideoFormatEncodesASecondAtItsStatedBitrate) {
  ComPtr<IWMCodecInfo3> info = profile_test::CodecInfoOf(profile_test::NewManager());
  // The order must follow the reader's codec indices: 0 is V7 and 1 is V8.
  const AVCodecID encoders[] = {AV_CODEC_ID_WMV1, AV_CODEC_ID_WMV2};
  for (DWORD codec = 0; codec < 2; ++codec) {
    for (const BOOL vbr : {FALSE, TRUE}) {
      // The setting must come before the format is fetched, as it decides which form CodecFormat
      // returns. It is set on both turns, so FALSE is tested as an explicit choice.
      ASSERT_EQ(info->SetCodecEnumerationSetting(WMMEDIATYPE_Video, codec, u"_VBRENABLED", WMT_TYPE_BOOL,
                                                 reinterpret_cast<const BYTE*>(&vbr), 4),
                S_OK);
      DWORD count = 0;
      ASSERT_EQ(info->GetCodecFormatCount(WMMEDIATYPE_Video, codec, &count), S_OK);
      ASSERT_EQ(count, 1u);
      ComPtr<IWMStreamConfig> config = CodecFormat(info.Get(), WMMEDIATYPE_Video, codec, 0);
      const std::vector<uint8_t> block = MediaTypeOf(config.Get());
      const auto* type = reinterpret_cast<const WM_MEDIA_TYPE*>(block.data());
      VIDEOINFOHEADER video;
      ASSERT_EQ(type->cbFormat, sizeof video);
      std::memcpy(&video, type->pbFormat, sizeof video);
      // For these video subtypes the FOURCC is the first field of the GUID.
      EXPECT_EQ(video.bmiHeader.biCompression, type->subtype.Data1);

      const AVCodec* encoder = avcodec_find_encoder(encoders[codec]);
      AVCodecContext* context = avcodec_alloc_context3(encoder);
      context->width = video.bmiHeader.biWidth;
      context->height = video.bmiHeader.biHeight;
      context->pix_fmt = AV_PIX_FMT_YUV420P;
      // One tick is one picture's duration in units of 100 ns, so the plain picture number that
      // EncodedBytes stores as pts is the right time.
      context->time_base = {static_cast<int>(video.AvgTimePerFrame), 10000000};
      context->bit_rate = video.dwBitRate;
      context->gop_size = 30;
      // The encoder's default tolerance (4 Mbit) lets it drift far off a low rate; a writer
      // holds it to a tenth of the bitrate.
      context->bit_rate_tolerance = static_cast<int>(video.dwBitRate / 10);
      ASSERT_EQ(avcodec_open2(context, encoder, nullptr), 0);
      AVFrame* frame = av_frame_alloc();
      frame->width = context->width;
      frame->height = context->height;
      frame->format = context->pix_fmt;
      ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
      // Pictures in a second, rounded because the duration is a whole number of units: 333333
      // gives 30.00003 and so 30.
      const int frames = static_cast<int>(std::lround(10000000.0 / video.AvgTimePerFrame));
      const int64_t bytes = EncodedBytes(context, frame, frames, FillPicture);
      // The pictures last about one second, so the bits counted compare directly with the bitrate,
      // without the division the audio test needs.
      EXPECT_NEAR(bytes * 8.0, video.dwBitRate, video.dwBitRate * 0.10) << codec << " vbr " << vbr;
      av_frame_free(&frame);
      avcodec_free_context(&context);
    }
  }
}

TEST(CodecInfo, EnumerationSettingsAreHonest) {
  ComPtr<IWMProfileManager> manager = profile_test::NewManager();
  ComPtr<IWMCodecInfo3> info = profile_test::CodecInfoOf(manager);
  const DWORD on = TRUE, off = FALSE, one = 1, two = 2;
  // Passes value as raw bytes. BOOL and DWORD are both 4 bytes, so one helper serves both types,
  // and size can be overridden to try a wrong length.
  const auto set = [&](REFGUID type, DWORD codec, const char16_t* name, WMT_ATTR_DATATYPE valueType, const DWORD& value,
                       DWORD size = 4) {
    return info->SetCodecEnumerationSetting(type, codec, name, valueType, reinterpret_cast<const BYTE*>(&value), size);
  };
  // The audio codec is constant-bitrate only: it has neither setting.
  EXPECT_EQ(set(WMMEDIATYPE_Audio, 0, u"_VBRENABLED", WMT_TYPE_BOOL, on), NS_E_UNSUPPORTED_PROPERTY);
  // Switching VBR off is refused as well: the property is missing, not merely fixed at FALSE.
  EXPECT_EQ(set(WMMEDIATYPE_Audio, 0, u"_VBRENABLED", WMT_TYPE_BOOL, off), NS_E_UNSUPPORTED_PROPERTY);
  EXPECT_EQ(set(WMMEDIATYPE_Audio, 0, u"_PASSESUSED", WMT_TYPE_DWORD, one), NS_E_UNSUPPORTED_PROPERTY);
  // The video codecs do one-pass VBR, not two passes.
  EXPECT_EQ(set(WMMEDIATYPE_Video, 0, u"_VBRENABLED", WMT_TYPE_BOOL, on), S_OK);
  EXPECT_EQ(set(WMMEDIATYPE_Video, 0, u"_PASSESUSED", WMT_TYPE_DWORD, one), S_OK);
  EXPECT_EQ(set(WMMEDIATYPE_Video, 0, u"_PASSESUSED", WMT_TYPE_DWORD, two), E_INVALIDARG);
  // A known property with the wrong type or size is a bad argument, whereas a name the codec does
  // not have gives NS_E_UNSUPPORTED_PROPERTY.
  EXPECT_EQ(set(WMMEDIATYPE_Video, 0, u"_VBRENABLED", WMT_TYPE_DWORD, on), E_INVALIDARG);
  EXPECT_EQ(set(WMMEDIATYPE_Video, 0, u"_VBRENABLED", WMT_TYPE_BOOL, on, 2), E_INVALIDARG);
  EXPECT_EQ(set(WMMEDIATYPE_Video, 0, u"_VBRQUALITY", WMT_TYPE_DWORD, one), NS_E_UNSUPPORTED_PROPERTY);
  EXPECT_EQ(set(WMMEDIATYPE_Video, 2, u"_VBRENABLED", WMT_TYPE_BOOL, on), E_INVALIDARG);

  // The setting chooses the VBR form of the format, and belongs to this manager and codec only.
  const auto vbrOf = [](IWMCodecInfo3* codecInfo, DWORD codec) {
    ComPtr<IWMPropertyVault> vault;
    EXPECT_EQ(CodecFormat(codecInfo, WMMEDIATYPE_Video, codec, 0).As(IID_IWMPropertyVault, &vault), S_OK);
    WMT_ATTR_DATATYPE type{};
    // Starts at 7, neither TRUE nor FALSE, so a call that left the value unwritten would fail the
    // comparisons below.
    DWORD value = 7, size = 4;
    EXPECT_EQ(vault->GetPropertyByName(u"_VBRENABLED", &type, reinterpret_cast<BYTE*>(&value), &size), S_OK);
    return value;
  };
  // Codec 0 still has the TRUE set above, codec 1 was not touched, and a new manager starts at
  // FALSE.
  EXPECT_EQ(vbrOf(info.Get(), 0), DWORD{TRUE});
  EXPECT_EQ(vbrOf(info.Get(), 1), DWORD{FALSE});
  EXPECT_EQ(vbrOf(profile_test::CodecInfoOf(profile_test::NewManager()).Get(), 0), DWORD{FALSE});
  WMT_ATTR_DATATYPE type{};
  DWORD value = 0, size = 4;
  EXPECT_EQ(info->GetCodecEnumerationSetting(WMMEDIATYPE_Video, 0, u"_PASSESUSED", &type, reinterpret_cast<BYTE*>(&value), &size),
            S_OK);
  EXPECT_EQ(value, 1u);
}

}  // namespace
