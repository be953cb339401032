// Reading profile documents with pugixml (no DTDs, no entities beyond the five of XML, nothing
// fetched). Every number is range-checked; every failure is one result code.
#include <pugixml.hpp>

#include <cctype>
#include <cstring>
#include <limits>
#include <strings.h>

#include "qovcom/guid_text.h"
#include "qovcom/utf_text.h"
#include "wmf_profile_document.h"
#include "wmf_profile_object.h"
#include "wmf_results.h"

namespace wmf {
namespace {

// Thrown inside the reader for text that is not a profile document; caught at its edge.
struct NotADocument {};

// The first element in document order wins when a name repeats, and comments or text between
// elements are skipped. A miss gives a null node, which tests false and has no attributes, so
// optional lookups can go on from it without a check.
pugi::xml_node Child(pugi::xml_node parent, const char* name) {
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && strcasecmp(child.name(), name) == 0) return child;
  return {};
}
// Throws where Child would hand back a null node, so a missing required element ends the whole
// read with NS_E_INVALID_DATA.
pugi::xml_node RequiredChild(pugi::xml_node parent, const char* name) {
  pugi::xml_node child = Child(parent, name);
  if (!child) throw NotADocument{};
  return child;
}
// Null means absent and "" means present but empty; callers rely on the difference. The pointer
// refers to text held by the pugixml document, so it must not outlive that document.
const char* Attribute(pugi::xml_node node, const char* name) {
  for (pugi::xml_attribute attribute : node.attributes())
    if (strcasecmp(attribute.name(), name) == 0) return attribute.value();
  return nullptr;
}

// The result is a view into the caller's buffer, and `text` must not be null. The casts to
// unsigned char matter because std::isspace is undefined for negative values, which bytes of
// multi-byte UTF-8 characters can be.
std::string_view Trimmed(const char* text) {
  std::string_view view(text);
  while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front()))) view.remove_prefix(1);
  while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back()))) view.remove_suffix(1);
  return view;
}

// A decimal (optionally signed) or 0x-hex integer within [low, high].
int64_t ParseNumber(const char* text, int64_t low, int64_t high) {
  std::string_view view = Trimmed(text);
  bool negative = false;
  // The sign comes off before the base is detected, so "-0x10" reads as -16.
  if (!view.empty() && (view.front() == '-' || view.front() == '+')) {
    negative = view.front() == '-';
    view.remove_prefix(1);
  }
  int base = 10;
  // At least one character must follow the prefix: a bare "0x" stays decimal and fails at the 'x'.
  if (view.size() > 2 && view[0] == '0' && (view[1] == 'x' || view[1] == 'X')) {
    base = 16;
    view.remove_prefix(2);
  }
  // A lone sign or blank text ends up empty here. Twenty characters is the length of the largest
  // uint64_t in decimal; leading zeros count towards it.
  if (view.empty() || view.size() > 20) throw NotADocument{};
  uint64_t magnitude = 0;
  for (const char c : view) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) {
      // Letters map to 10..15 in either case, so "0x1F" goes 1, then 1 * 16 + 15 = 31.
      digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    } else {
      throw NotADocument{};
    }
    // Tested before the multiplication, since unsigned arithmetic would wrap silently and let a
    // huge number pass as a small one.
    if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / base) throw NotADocument{};
    magnitude = magnitude * base + digit;
  }
  // Keeps the magnitude within int64_t so that neither the cast nor the negation below can
  // overflow.
  if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throw NotADocument{};
  const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (value < low || value > high) throw NotADocument{};
  return value;
}

// An optional attribute's number (0 when absent) of type T.
template <class T>
T Number(pugi::xml_node node, const char* name) {
  // Only an absent attribute gives 0. One that is present but empty or malformed still throws from
  // ParseNumber.
  const char* text = Attribute(node, name);
  if (!text) return T{};
  // The limits of T are the accepted range, so the cast loses nothing: for a WORD, "65535" passes
  // while "65536" and "-1" throw. T's own range must fit in int64_t, because both limits are
  // passed as that type.
  return static_cast<T>(ParseNumber(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}
template <class T>
T RequiredNumber(pugi::xml_node node, const char* name) {
  // Presence is checked first because Number would turn a missing attribute into 0.
  if (!Attribute(node, name)) throw NotADocument{};
  return Number<T>(node, name);
}

// Absent and empty attributes both give an empty string, and the text is taken untrimmed, so
// spaces in names survive.
std::u16string Text(pugi::xml_node node, const char* name) {
  const char* text = Attribute(node, name);
  return text ? qovcom::Utf8ToUtf16Lossy(text) : std::u16string();
}

// Throws for a missing attribute as well as for text that GuidFromString rejects.
GUID RequiredGuid(pugi::xml_node node, const char* name) {
  const char* text = Attribute(node, name);
  if (!text) throw NotADocument{};
  std::string braced(Trimmed(text));
  // GuidFromString is handed the braced form, so bare text gets both braces. Text that already
  // opens with a brace goes through unchanged.
  if (!braced.empty() && braced.front() != '{') braced = "{" + braced + "}";
  GUID guid{};
  if (!GuidFromString(braced, &guid)) throw NotADocument{};
  return guid;
}

// Two digits make one byte, so "0A1B" gives 0x0A, 0x1B. An absent or blank attribute gives no
// bytes; an odd digit count or a space between digits is refused.
std::vector<uint8_t> HexBytes(pugi::xml_node node, const char* name) {
  const std::string_view text = Trimmed(Attribute(node, name) ? Attribute(node, name) : "");
  // The cap of 0xFFFF bytes is what lets WaveFormat store the size in the 16-bit cbSize.
  if (text.size() % 2 != 0 || text.size() / 2 > 0xFFFF) throw NotADocument{};
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    // Both characters are checked before std::stoi, which would otherwise accept a sign or leading
    // space, or stop early at a bad second character.
    if (!std::isxdigit(static_cast<unsigned char>(text[i])) || !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
      throw NotADocument{};
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// bicompression: four printable characters as a FourCC, else a number.
DWORD Compression(pugi::xml_node node) {
  const char* text = Attribute(node, "bicompression");
  if (!text) return 0;
  const std::string_view view = Trimmed(text);
  // A leading digit selects the numeric reading, so a four-character number such as "0x10" is not
  // packed as a FourCC.
  const bool numeric = !view.empty() && std::isdigit(static_cast<unsigned char>(view.front()));
  // The first character lands in the lowest byte: "WMV3" gives 0x33564D57. The uint8_t casts stop
  // a byte above 0x7F from sign-extending over its neighbours, and the last one is widened to
  // DWORD before its shift so that it does not run into an int's sign bit.
  if (view.size() == 4 && !numeric)
    return static_cast<uint8_t>(view[0]) | static_cast<uint8_t>(view[1]) << 8 | static_cast<uint8_t>(view[2]) << 16 |
           static_cast<DWORD>(static_cast<uint8_t>(view[3])) << 24;
  // Text that is neither four characters long nor a number, such as "WMV", throws in here.
  return Number<DWORD>(node, "bicompression");
}

// A missing rectangle element gives a null node, whose absent attributes read as 0, so the result
// is an empty rectangle.
RECT Rect(pugi::xml_node parent, const char* name) {
  pugi::xml_node node = Child(parent, name);
  return RECT{Number<LONG>(node, "left"), Number<LONG>(node, "top"), Number<LONG>(node, "right"),
              Number<LONG>(node, "bottom")};
}

// A format block: the header's bytes followed by the extra bytes.
template <class Header>
std::vector<uint8_t> FormatBlock(const Header& header, const std::vector<uint8_t>& extra) {
  // Starts at the header's size and grows by the extra bytes, so `extra` begins exactly at sizeof
  // header.
  std::vector<uint8_t> format(sizeof header);
  std::memcpy(format.data(), &header, sizeof header);
  format.insert(format.end(), extra.begin(), extra.end());
  return format;
}

// Tag, channel count and sample rate must be present; the remaining numbers default to 0.
std::vector<uint8_t> WaveFormat(pugi::xml_node type) {
  pugi::xml_node node = RequiredChild(type, "waveformatex");
  WAVEFORMATEX wave{};
  wave.wFormatTag = RequiredNumber<WORD>(node, "wFormatTag");
  wave.nChannels = RequiredNumber<WORD>(node, "nChannels");
  wave.nSamplesPerSec = RequiredNumber<DWORD>(node, "nSamplesPerSec");
  wave.nAvgBytesPerSec = Number<DWORD>(node, "nAvgBytesPerSec");
  wave.nBlockAlign = Number<WORD>(node, "nBlockAlign");
  wave.wBitsPerSample = Number<WORD>(node, "wBitsPerSample");
  const std::vector<uint8_t> codecData = HexBytes(node, "codecdata");
  // cbSize is not an attribute of its own: it is derived from the codecdata length, so the header
  // and the bytes behind it always agree.
  wave.cbSize = static_cast<WORD>(codecData.size());
  return FormatBlock(wave, codecData);
}

// Width and height are required, and as LONG values they may be negative. The rest may be missing
// and becomes 0 or an empty rectangle.
std::vector<uint8_t> VideoInfo(pugi::xml_node type) {
  pugi::xml_node node = RequiredChild(type, "videoinfoheader");
  pugi::xml_node header = RequiredChild(node, "bitmapinfoheader");
  VIDEOINFOHEADER video{};
  video.dwBitRate = Number<DWORD>(node, "dwbitrate");
  video.dwBitErrorRate = Number<DWORD>(node, "dwbiterrorrate");
  video.AvgTimePerFrame = Number<REFERENCE_TIME>(node, "avgtimeperframe");
  video.rcSource = Rect(node, "rcsource");
  video.rcTarget = Rect(node, "rctarget");
  BITMAPINFOHEADER& picture = video.bmiHeader;
  // The document has no attribute for biSize, so it is set here to the plain header's size.
  picture.biSize = sizeof(BITMAPINFOHEADER);
  picture.biWidth = RequiredNumber<LONG>(header, "biwidth");
  picture.biHeight = RequiredNumber<LONG>(header, "biheight");
  picture.biPlanes = Number<WORD>(header, "biplanes");
  picture.biBitCount = Number<WORD>(header, "bibitcount");
  picture.biCompression = Compression(header);
  picture.biSizeImage = Number<DWORD>(header, "bisizeimage");
  picture.biXPelsPerMeter = Number<LONG>(header, "bixpelspermeter");
  picture.biYPelsPerMeter = Number<LONG>(header, "biypelspermeter");
  picture.biClrUsed = Number<DWORD>(header, "biclrused");
  picture.biClrImportant = Number<DWORD>(header, "biclrimportant");
  // On video streams codecdata sits on the videoinfoheader element and holds the bytes that follow
  // the header.
  return FormatBlock(video, HexBytes(node, "codecdata"));
}

// Builds one stream from its element and throws NotADocument at the first bad value. Rules about
// the stream as a whole, such as a usable number, are left to AddStreamTo.
StreamSettings Stream(pugi::xml_node node) {
  StreamSettings stream;
  stream.streamType = RequiredGuid(node, "majortype");
  const bool isVideo = stream.streamType == WMMEDIATYPE_Video;
  // The rest of the function treats whatever is not video as audio, so other major types have to
  // be stopped here.
  if (!isVideo && stream.streamType != WMMEDIATYPE_Audio) throw NotADocument{};
  stream.number = RequiredNumber<WORD>(node, "streamnumber");
  stream.streamName = Text(node, "streamname");
  stream.connectionName = Text(node, "inputname");
  stream.bitrate = Number<DWORD>(node, "bitrate");
  stream.bufferWindow = Number<DWORD>(node, "bufferwindow");
  stream.transport = Number<DWORD>(node, "reliabletransport") ? WMT_Transport_Type_Reliable : WMT_Transport_Type_Unreliable;
  stream.decoderComplexity = Text(node, "decodercomplexity");
  stream.language = Text(node, "rfc1766langid");
  // The property is set only when the attribute is there, so "not given" stays distinct from an
  // explicit 0.
  if (Attribute(node, "vbrenabled"))
    stream.SetDwordProperty(kVbrEnabled, WMT_TYPE_BOOL, Number<DWORD>(node, "vbrenabled") ? TRUE : FALSE);
  const std::pair<std::u16string_view, const char*> dwordAttributes[] = {
      {kVbrQuality, "vbrquality"}, {kMaxBitrate, "bitratemax"}, {kMaxBufferWindow, "bufferwindowmax"}};
  for (const auto& [property, attribute] : dwordAttributes)
    if (Attribute(node, attribute)) stream.SetDwordProperty(property, WMT_TYPE_DWORD, Number<DWORD>(node, attribute));

  if (pugi::xml_node props = Child(node, "videomediaprops")) {
    stream.maxKeyFrameSpacing = Number<LONGLONG>(props, "maxkeyframespacing");
    // The type is signed and the range check in Number lets negatives through, so they are refused
    // separately.
    if (stream.maxKeyFrameSpacing < 0) throw NotADocument{};
    stream.quality = Number<DWORD>(props, "quality");
  }
  pugi::xml_node type = RequiredChild(node, "wmmediatype");
  WM_MEDIA_TYPE header{};
  header.majortype = stream.streamType;
  header.subtype = RequiredGuid(type, "subtype");
  header.bFixedSizeSamples = Number<DWORD>(type, "bfixedsizesamples") ? TRUE : FALSE;
  header.bTemporalCompression = Number<DWORD>(type, "btemporalcompression") ? TRUE : FALSE;
  header.lSampleSize = Number<ULONG>(type, "lsamplesize");
  // The format type is not read from the document but follows from the major type, as does the
  // choice of format element below.
  header.formattype = isVideo ? WMFORMAT_VideoInfo : WMFORMAT_WaveFormatEx;
  const std::vector<uint8_t> format = isVideo ? VideoInfo(type) : WaveFormat(type);
  stream.mediaType = MediaTypeBlock(header, format.data(), format.size());
  return stream;
}

}  // namespace

// Everything is parsed into a local result, so `profile` is left as it was on every failure. The
// helpers signal bad text by throwing, and the handlers at the end turn that into result codes.
HRESULT ReadProfileDocument(std::u16string_view text, ProfileSettings& profile) {
  if (text.size() > kMaxDocumentLength) return E_INVALIDARG;
  try {
    const std::string utf8 = qovcom::Utf16ToUtf8Lossy(text);
    pugi::xml_document document;
    // pugixml expands only the predefined entities; a document type declaration (the only way
    // to declare others) is refused outright.
    if (!document.load_buffer(utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8))
      return NS_E_INVALID_DATA;
    // parse_doctype makes the parser keep a declaration as a node. With the default flags it would
    // be skipped silently and this loop would find nothing.
    for (pugi::xml_node child : document.children())
      if (child.type() == pugi::node_doctype) return NS_E_INVALID_DATA;
    pugi::xml_node root = document.document_element();
    if (!root || strcasecmp(root.name(), "profile") != 0) return NS_E_INVALID_DATA;

    ProfileSettings result;
    // Without a version attribute the default of ProfileSettings stands. A version is the enum's
    // numeric value: "589824" is 0x00090000, WMT_VER_9_0.
    if (Attribute(root, "version")) {
      const int64_t version = ParseNumber(Attribute(root, "version"), 0, std::numeric_limits<int32_t>::max());
      if (!IsProfileVersion(version)) return NS_E_INVALID_DATA;
      result.version = static_cast<WMT_VERSION>(version);
    }
    result.name = Text(root, "name");
    result.description = Text(root, "description");
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element || strcasecmp(child.name(), "streamconfig") != 0) continue;
      // Streams go in by document order, and each is checked against those before it, so a
      // repeated stream number fails with E_INVALIDARG. The first refusal ends the read.
      if (const HRESULT hr = AddStreamTo(result, Stream(child)); FAILED(hr)) return hr;
    }
    profile = std::move(result);
    return S_OK;
  } catch (const NotADocument&) {
    return NS_E_INVALID_DATA;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace wmf
