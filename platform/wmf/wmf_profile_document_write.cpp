// Writing profile documents with pugixml: attributes in the published order, two-space indent,
// LF line ends, no XML declaration.
#include <pugixml.hpp>

#include <cstdio>
#include <sstream>

#include "qovcom/guid_text.h"
#include "qovcom/utf_text.h"
#include "wmf_profile_document.h"

namespace wmf {
namespace {

std::string Utf8(std::u16string_view text) { return qovcom::Utf16ToUtf8Lossy(text); }

// Appends without looking for an existing attribute, so the order of calls is the order in the
// document and each name must be set once per node.
void Set(pugi::xml_node node, const char* name, const std::string& value) {
  node.append_attribute(name).set_value(value.c_str());
}
// Widening to int64_t keeps large DWORD values positive: 0xFFFFFFFF is written as 4294967295, not
// -1.
void Set(pugi::xml_node node, const char* name, int64_t value) { Set(node, name, std::to_string(value)); }

// Two upper-case digits per byte with no separators, the form HexBytes reads: 0x0A, 0xFF gives
// "0AFF". A size of 0 gives "".
std::string Hex(const uint8_t* bytes, size_t size) {
  std::string text;
  // Two digits and the terminating NUL.
  char pair[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text += pair;
  }
  return text;
}

// The FourCC as text when its four characters are printable, else the number.
std::string Compression(DWORD code) {
  std::string text;
  // Goes from the lowest byte up, so 0x33564D57 comes out as "WMV3".
  for (int shift = 0; shift < 32; shift += 8) {
    const char c = static_cast<char>((code >> shift) & 0xFF);
    // One unsuitable byte turns the whole code into a decimal number: 0 gives "0" and 3 gives "3".
    // A space counts as unsuitable too, which matters because the reader trims the attribute.
    // Bytes above 0x7F fail the test whether char is signed or not.
    if (c < 0x21 || c > 0x7E || c == '"' || c == '&' || c == '<') return std::to_string(code);
    text.push_back(c);
  }
  return text;
}

// The element is written even for an all-zero rectangle.
void WriteRect(pugi::xml_node parent, const char* name, const RECT& rect) {
  pugi::xml_node node = parent.append_child(name);
  Set(node, "left", rect.left);
  Set(node, "top", rect.top);
  Set(node, "right", rect.right);
  Set(node, "bottom", rect.bottom);
}

void WriteWaveFormat(pugi::xml_node parent, const MediaTypeBlock& type) {
  const auto* wave = FormatAs<WAVEFORMATEX>(type);
  // Without a wave header to read, the element is left out altogether.
  if (!wave) return;
  pugi::xml_node node = parent.append_child("waveformatex");
  Set(node, "wFormatTag", wave->wFormatTag);
  Set(node, "nChannels", wave->nChannels);
  Set(node, "nSamplesPerSec", wave->nSamplesPerSec);
  Set(node, "nAvgBytesPerSec", wave->nAvgBytesPerSec);
  Set(node, "nBlockAlign", wave->nBlockAlign);
  Set(node, "wBitsPerSample", wave->wBitsPerSample);
  // cbSize is only a claim made by the header, so it is clamped to the bytes really present: a
  // cbSize of 10 with 4 bytes behind the header writes 4. The subtraction needs a block at least
  // as long as the header, since size_t would wrap otherwise.
  const size_t extra = std::min<size_t>(wave->cbSize, type.format().size() - sizeof(WAVEFORMATEX));
  Set(node, "codecdata", Hex(type.format().data() + sizeof(WAVEFORMATEX), extra));
}

// biSize has no attribute; the reader fills it in itself. As with audio, a missing header means no
// element.
void WriteVideoInfo(pugi::xml_node parent, const MediaTypeBlock& type) {
  const auto* video = FormatAs<VIDEOINFOHEADER>(type);
  if (!video) return;
  pugi::xml_node node = parent.append_child("videoinfoheader");
  Set(node, "dwbitrate", video->dwBitRate);
  Set(node, "dwbiterrorrate", video->dwBitErrorRate);
  Set(node, "avgtimeperframe", video->AvgTimePerFrame);
  // Bytes behind the header (colour masks or a palette) travel only when there are any.
  if (type.format().size() > sizeof(VIDEOINFOHEADER))
    Set(node, "codecdata", Hex(type.format().data() + sizeof(VIDEOINFOHEADER), type.format().size() - sizeof(VIDEOINFOHEADER)));
  WriteRect(node, "rcsource", video->rcSource);
  WriteRect(node, "rctarget", video->rcTarget);
  const BITMAPINFOHEADER& picture = video->bmiHeader;
  pugi::xml_node header = node.append_child("bitmapinfoheader");
  Set(header, "biwidth", picture.biWidth);
  Set(header, "biheight", picture.biHeight);
  Set(header, "biplanes", picture.biPlanes);
  Set(header, "bibitcount", picture.biBitCount);
  // Goes through the FourCC rule, so this attribute may hold text or a number.
  Set(header, "bicompression", Compression(picture.biCompression));
  Set(header, "bisizeimage", picture.biSizeImage);
  Set(header, "bixpelspermeter", picture.biXPelsPerMeter);
  Set(header, "biypelspermeter", picture.biYPelsPerMeter);
  Set(header, "biclrused", picture.biClrUsed);
  Set(header, "biclrimportant", picture.biClrImportant);
}

// Writes one stream as the counterpart of Stream in the reader. Attribute and element names must
// match on both sides; only letter case may differ there.
void WriteStream(pugi::xml_node profile, const StreamSettings& stream) {
  pugi::xml_node node = profile.append_child("streamconfig");
  Set(node, "majortype", GuidToString(stream.streamType));
  Set(node, "streamnumber", stream.number);
  Set(node, "streamname", Utf8(stream.streamName));
  Set(node, "inputname", Utf8(stream.connectionName));
  Set(node, "bitrate", stream.bitrate);
  Set(node, "bufferwindow", stream.bufferWindow);
  // The transport enum is reduced to a flag, and a value other than reliable is written as 0.
  Set(node, "reliabletransport", stream.transport == WMT_Transport_Type_Reliable ? 1 : 0);
  Set(node, "decodercomplexity", Utf8(stream.decoderComplexity));
  Set(node, "rfc1766langid", Utf8(stream.language));
  const std::pair<std::u16string_view, const char*> vbrAttributes[] = {
      {kVbrEnabled, "vbrenabled"}, {kVbrQuality, "vbrquality"}, {kMaxBitrate, "bitratemax"},
      {kMaxBufferWindow, "bufferwindowmax"}};
  // Properties the stream does not hold are left out instead of written as 0, because the reader
  // sets a property whenever it finds the attribute.
  for (const auto& [property, attribute] : vbrAttributes)
    if (const std::optional<DWORD> value = stream.DwordProperty(property)) Set(node, attribute, *value);

  // The stream type alone decides which elements are written. The media type's format type is not
  // written; the reader derives it from majortype again.
  const bool isVideo = stream.streamType == WMMEDIATYPE_Video;
  if (isVideo) {
    pugi::xml_node props = node.append_child("videomediaprops");
    Set(props, "maxkeyframespacing", stream.maxKeyFrameSpacing);
    Set(props, "quality", stream.quality);
  }
  const WM_MEDIA_TYPE header = stream.mediaType.Header();
  pugi::xml_node type = node.append_child("wmmediatype");
  Set(type, "subtype", GuidToString(header.subtype));
  Set(type, "bfixedsizesamples", header.bFixedSizeSamples ? 1 : 0);
  Set(type, "btemporalcompression", header.bTemporalCompression ? 1 : 0);
  Set(type, "lsamplesize", header.lSampleSize);
  if (isVideo) {
    WriteVideoInfo(type, stream.mediaType);
  } else {
    WriteWaveFormat(type, stream.mediaType);
  }
}

}  // namespace

// Builds the whole tree in memory, then serialises it once. Allocation failures leave as
// std::bad_alloc, which SaveProfile catches.
std::u16string WriteProfileDocument(const ProfileSettings& profile) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("profile");
  Set(root, "version", profile.version);
  // A constant; the reader does not look at it.
  Set(root, "storageformat", 1);
  Set(root, "name", Utf8(profile.name));
  Set(root, "description", Utf8(profile.description));
  for (const StreamSettings& stream : profile.streams) WriteStream(root, stream);
  std::ostringstream out;
  // Without format_no_declaration pugixml would put an XML declaration in front. The stream holds
  // UTF-8, which the return statement converts to the UTF-16 that clients receive.
  document.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return qovcom::Utf8ToUtf16Lossy(out.str());
}

}  // namespace wmf
