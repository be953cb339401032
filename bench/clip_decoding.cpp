/*
 * Makes the benchmarks' clips by running ffmpeg over a generated test picture, and decodes such a
 * clip with libavcodec while the ASF parser supplies the media objects. Decoding is one loop on
 * the caller's thread: an object is read and sent as a packet, and the pictures then ready go to
 * the callback before the next read, so time spent in the callback slows the loop.
 */
#include "clip_decoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "asf_file.h"
#include "ffmpeg_fixtures.h"
#include "wmf_codec_map.h"
#include "wmf_decoder_context.h"

namespace wmvfile_bench {

bool MakeClip(const std::string& codec, int width, int height, const std::string& bitrate, int seconds, int frameRate,
              const std::string& path) {
  const std::string picture = "testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) +
                              ":rate=" + std::to_string(frameRate);
  return ffmpeg_fixtures::MakeMedia(
      {"-f", "lavfi", "-i", picture, "-t", std::to_string(seconds), "-c:v", codec, "-b:v", bitrate, "-f", "asf"}, path);
}

long DecodeEveryPicture(const std::string& clip, const std::function<void(wmf::FramePtr)>& take) {
  asf::File file;
  if (file.Open(clip) != asf::Status::kOk) return -1;
  const asf::Stream* video = nullptr;
  // There is no break, so the last video stream with a video header is the one decoded.
  for (const asf::Stream& stream : file.header().streams)
    if (stream.type == asf::StreamType::kVideo && stream.video) video = &stream;
  if (!video) return -1;
  const asf::BitmapInfoHeader& bitmap = video->video->bitmap;
  AVCodecContext* context = wmf::OpenDecoderContext(wmf::VideoDecoderFor(bitmap.compression), bitmap.extra,
                                                    [&](AVCodecContext& c) {
                                                      c.codec_tag = bitmap.compression;
                                                      c.width = bitmap.width;
                                                      c.height = bitmap.height;
                                                    });
  if (!context) return -1;
  AVPacket* packet = av_packet_alloc();
  long pictures = 0;
  // A packet can yield no picture or several, so this asks until libavcodec has none ready. Each
  // round allocates a new frame because take receives ownership of it.
  auto receive = [&] {
    for (;;) {
      wmf::FramePtr frame(av_frame_alloc());
      if (!frame || avcodec_receive_frame(context, frame.get()) != 0) return;
      ++pictures;
      take(std::move(frame));
    }
  };
  asf::MediaObject object;
  while (packet) {
    const asf::Status status = file.ReadNext(object);
    // These two statuses cost only the data concerned; any other status but kOk ends the loop.
    if (status == asf::Status::kBadPacket || status == asf::Status::kObjectTooLarge) continue;
    if (status != asf::Status::kOk) break;
    if (object.streamNumber != video->number || !wmf::FitsInPacket(object)) continue;
    wmf::SendMediaObject(context, packet, object, object.keyFrame ? AV_PKT_FLAG_KEY : 0);
    receive();
  }
  // The null packet starts draining, which brings out pictures the decoder still held back.
  if (avcodec_send_packet(context, nullptr) == 0) receive();
  av_packet_free(&packet);
  avcodec_free_context(&context);
  return pictures;
}

}  // namespace wmvfile_bench
