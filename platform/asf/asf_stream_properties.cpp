// Stream properties with their type-specific formats, and extended stream properties.
#include <utility>

#include "asf_header_objects.h"
#include "asf_header_parser.h"

namespace asf {
namespace {

// The fixed part of a BITMAPINFOHEADER; whatever follows it in the format data is kept as extra
// bytes.
constexpr size_t kBitmapInfoHeaderSize = 40;

// An unrecognised GUID is not an error: the stream is kept as kUnknown, with its type-specific
// data stored raw.
StreamType TypeOf(const Guid& g) {
  if (g == guids::kAudioMedia) return StreamType::kAudio;
  if (g == guids::kVideoMedia) return StreamType::kVideo;
  if (g == guids::kCommandMedia) return StreamType::kCommand;
  if (g == guids::kJfifMedia) return StreamType::kJfif;
  if (g == guids::kDegradableJpegMedia) return StreamType::kDegradableJpeg;
  if (g == guids::kFileTransferMedia) return StreamType::kFileTransfer;
  if (g == guids::kBinaryMedia) return StreamType::kBinary;
  return StreamType::kUnknown;
}

// WAVEFORMATEX; a plain 16-byte WAVEFORMAT (no cbSize) is taken with no extra bytes.
Status ParseWaveFormat(std::span<const uint8_t> data, WaveFormat& wave, std::string& detail) {
  ByteReader r(data);
  wave.formatTag = r.U16();
  wave.channels = r.U16();
  wave.samplesPerSec = r.U32();
  wave.avgBytesPerSec = r.U32();
  wave.blockAlign = r.U16();
  wave.bitsPerSample = r.U16();
  if (!r.ok()) {
    detail = "the audio format is shorter than 16 bytes";
    return Status::kBadStreamProperties;
  }
  // A single byte left after the first 16 cannot hold cbSize and is ignored. With 18 bytes and a
  // cbSize of 0 the extra data is simply empty.
  if (r.remaining() >= 2) {
    uint16_t cbSize = r.U16();
    if (cbSize > r.remaining()) {
      detail = "the audio format's extra size " + std::to_string(cbSize) + " runs past its data";
      return Status::kBadStreamProperties;
    }
    std::span<const uint8_t> extra = r.Bytes(cbSize);
    wave.extra.assign(extra.begin(), extra.end());
  }
  return Status::kOk;
}

// The bitmap is read through a second reader confined to formatSize bytes, so a format of 48 bytes
// yields 8 extra bytes and anything after it is left alone. The size stored inside the bitmap
// header is kept but does not steer the parsing.
Status ParseVideoFormat(std::span<const uint8_t> data, VideoFormat& video, std::string& detail) {
  ByteReader r(data);
  video.encodedWidth = r.U32();
  video.encodedHeight = r.U32();
  video.reservedFlags = r.U8();
  uint16_t formatSize = r.U16();
  if (!r.ok() || formatSize < kBitmapInfoHeaderSize || formatSize > r.remaining()) {
    detail = "the video format data does not hold a whole BITMAPINFOHEADER";
    return Status::kBadStreamProperties;
  }
  ByteReader b(r.Bytes(formatSize));
  BitmapInfoHeader& bmi = video.bitmap;
  bmi.size = b.U32();
  bmi.width = static_cast<int32_t>(b.U32());
  // The sign matters: in a BITMAPINFOHEADER a negative height marks a top-down image.
  bmi.height = static_cast<int32_t>(b.U32());
  bmi.planes = b.U16();
  bmi.bitCount = b.U16();
  bmi.compression = b.U32();
  bmi.imageSize = b.U32();
  bmi.xPelsPerMeter = static_cast<int32_t>(b.U32());
  bmi.yPelsPerMeter = static_cast<int32_t>(b.U32());
  bmi.colorsUsed = b.U32();
  bmi.colorsImportant = b.U32();
  std::span<const uint8_t> extra = b.Bytes(b.remaining());
  bmi.extra.assign(extra.begin(), extra.end());
  return Status::kOk;
}

// Checks only that the data is long enough. Whether span, packet and chunk lengths fit together is
// left to DescrambleAudioSpread, which does nothing when they do not.
Status ParseAudioSpread(std::span<const uint8_t> data, AudioSpread& spread, std::string& detail) {
  ByteReader r(data);
  spread.span = r.U8();
  spread.virtualPacketLength = r.U16();
  spread.virtualChunkLength = r.U16();
  uint16_t silenceLength = r.U16();
  std::span<const uint8_t> silence = r.Bytes(silenceLength);
  if (!r.ok()) {
    detail = "the audio spread data is shorter than it says";
    return Status::kBadStreamProperties;
  }
  spread.silenceData.assign(silence.begin(), silence.end());
  return Status::kOk;
}

}  // namespace

// Fills the stream step by step, so after a failure it may hold some fields already and should not
// be used. Audio, video and spread details are parsed into locals first and attached only when
// their own parsing succeeds.
Status ParseStreamProperties(std::span<const uint8_t> body, Stream& stream, std::string& detail) {
  ByteReader r(body);
  stream.typeGuid = r.ReadGuid();
  stream.errorCorrectionGuid = r.ReadGuid();
  stream.timeOffset = r.U64();
  uint32_t typeLength = r.U32();
  uint32_t correctionLength = r.U32();
  uint16_t flags = r.U16();
  r.U32();  // reserved
  if (!r.ok()) {
    // The body's fixed fields take 54 bytes, and the 24-byte object header makes 78.
    detail = "the object is smaller than 78 bytes";
    return Status::kBadObjectSize;
  }
  // Subtracting avoids the 32-bit sum of the two lengths, which could wrap and pass. With 100
  // bytes left, a type length of 60 allows at most 40 for the correction data.
  if (typeLength > r.remaining() || correctionLength > r.remaining() - typeLength) {
    detail = "its type-specific and error-correction lengths run past the object";
    return Status::kBadStreamProperties;
  }
  std::span<const uint8_t> typeData = r.Bytes(typeLength);
  std::span<const uint8_t> correctionData = r.Bytes(correctionLength);
  // The low seven bits are the stream number and the top bit marks encryption: 0x8002 is stream 2,
  // encrypted.
  stream.number = static_cast<uint8_t>(flags & 0x7F);
  stream.encrypted = (flags & 0x8000) != 0;
  stream.type = TypeOf(stream.typeGuid);
  stream.typeSpecificData.assign(typeData.begin(), typeData.end());
  stream.errorCorrectionData.assign(correctionData.begin(), correctionData.end());
  if (stream.number == 0) {
    detail = "stream number 0 is not valid";
    return Status::kBadStreamProperties;
  }
  if (stream.type == StreamType::kAudio) {
    WaveFormat wave;
    if (Status s = ParseWaveFormat(typeData, wave, detail); s != Status::kOk) return s;
    stream.audio = std::move(wave);
  } else if (stream.type == StreamType::kVideo) {
    VideoFormat video;
    if (Status s = ParseVideoFormat(typeData, video, detail); s != Status::kOk) return s;
    stream.video = std::move(video);
  }
  // Depends on the error-correction GUID alone, not on the stream type. ObjectAssembler::Configure
  // later uses the spread only when its span is above 1.
  if (stream.errorCorrectionGuid == guids::kAudioSpread) {
    AudioSpread spread;
    if (Status s = ParseAudioSpread(correctionData, spread, detail); s != Status::kOk) return s;
    stream.spread = std::move(spread);
  }
  return Status::kOk;
}

// Reads the fixed fields, then the names, then the payload extensions, and last an optional stream
// properties object nested at the end. That order is fixed by the layout, since each part begins
// where the previous one stopped. `embedded` is assigned only when such a nested object was found
// and parsed without error.
Status ParseExtendedStreamProperties(std::span<const uint8_t> body, ExtendedStreamProperties& ext,
                                     std::optional<Stream>& embedded, std::string& detail) {
  ByteReader r(body);
  ext.startTime = r.U64();
  ext.endTime = r.U64();
  ext.dataBitrate = r.U32();
  ext.bufferSize = r.U32();
  ext.initialBufferFullness = r.U32();
  ext.alternateDataBitrate = r.U32();
  ext.alternateBufferSize = r.U32();
  ext.alternateInitialBufferFullness = r.U32();
  ext.maximumObjectSize = r.U32();
  ext.flags = r.U32();
  ext.streamNumber = r.U16();
  ext.languageIndex = r.U16();
  ext.averageTimePerFrame = r.U64();
  uint16_t nameCount = r.U16();
  uint16_t extensionCount = r.U16();
  if (!r.ok()) {
    // 64 bytes of fixed fields plus the 24-byte object header.
    detail = "the extended stream properties object is smaller than 88 bytes";
    return Status::kBadObjectSize;
  }
  // Testing r.ok() in the loop stops a false count at the end of the data, and the test before
  // push_back keeps a half-read name out of the list.
  for (uint16_t i = 0; i < nameCount && r.ok(); ++i) {
    StreamName name;
    name.languageIndex = r.U16();
    uint16_t length = r.U16();
    name.name = r.Utf16(length);
    if (r.ok()) ext.names.push_back(std::move(name));
  }
  for (uint16_t i = 0; i < extensionCount && r.ok(); ++i) {
    PayloadExtensionSystem system;
    system.id = r.ReadGuid();
    system.dataSize = r.U16();
    uint32_t infoLength = r.U32();
    std::span<const uint8_t> info = r.Bytes(infoLength);
    system.info.assign(info.begin(), info.end());
    // Order has to be preserved: SampleDurationOffset adds up the sizes of the extensions in front
    // to find where the duration sits in a payload.
    if (r.ok()) ext.payloadExtensions.push_back(std::move(system));
  }
  if (!r.ok()) {
    detail = "the extended stream properties hold fewer names or payload extensions than they count";
    return Status::kBadHeader;
  }
  // Fewer bytes than an object header are ignored as a remainder. A nested object of another kind
  // is passed over without error, but one that NextObject cannot read fails the whole parse.
  if (r.remaining() >= kObjectHeaderSize) {
    ObjectView object;
    if (Status s = NextObject(r, 0, object, detail); s != Status::kOk) return s;
    if (object.id == guids::kStreamProperties) {
      Stream stream;
      if (Status s = ParseStreamProperties(object.body, stream, detail); s != Status::kOk) return s;
      embedded = std::move(stream);
    }
  }
  return Status::kOk;
}

}  // namespace asf
