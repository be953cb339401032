// Reading the custom profile's document back through the XML document object: the profile
// element's text and, for the streams the builder named, the numbers a WMVFile reports.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "custom_profile.h"
#include "qovcom/bstr_owner.h"
#include "qovcom/combase.h"
#include "qovcom/variant_owner.h"
#include "xml_dom.h"

namespace qovwmv {

namespace {

// Streams are told apart by the first five characters of their names.
constexpr size_t kNamePrefixLength = 5;

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The number at the start of the text as a decimal "%d" conversion reads it (white space, an
// optional sign, digits), held to 32 bits; none when no digit follows.
std::optional<int32_t> DecimalNumber(std::u16string_view text) {
  size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  if (at == text.size() || text[at] < u'0' || text[at] > u'9') return std::nullopt;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    magnitude = std::min(kLimit, magnitude * 10 + (text[at] - u'0'));
  const int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
  return static_cast<int32_t>(value);
}

// Reads one element's attributes and children; `failed` is set at the first missing piece, and
// from then on every read answers nothing.
class ElementReader {
 public:
  bool failed = false;

  std::optional<std::u16string> Text(IXMLDOMElement* element, const char16_t* name) {
    if (failed || !element) return Fail();
    qovcom::BstrOwner attribute = qovcom::BstrOwner::FromText(name);
    qovcom::VariantOwner value;
    std::optional<std::u16string> text;
    if (attribute && element->getAttribute(attribute.Get(), value.Out()) == S_OK && value.Get().vt == VT_BSTR &&
        value.Get().bstrVal)
      text.emplace(value.Get().bstrVal, SysStringLen(value.Get().bstrVal));
    return text ? text : Fail();
  }

  // The attribute's number; 0 when its text does not begin with one.
  int32_t Number(IXMLDOMElement* element, const char16_t* name) {
    const std::optional<std::u16string> text = Text(element, name);
    return text ? DecimalNumber(*text).value_or(0) : 0;
  }

  // The first child element of that name.
  ComPtr<IXMLDOMElement> Child(IXMLDOMNode* parent, const char16_t* name) {
    ComPtr<IXMLDOMElement> element;
    qovcom::BstrOwner path = qovcom::BstrOwner::FromText(name);
    ComPtr<IXMLDOMNode> node;
    if (!failed && parent && path && parent->selectSingleNode(path.Get(), node.ReleaseAndGetAddressOf()) == S_OK &&
        node)
      node.As(IID_IXMLDOMElement, &element);
    if (!element) failed = true;
    return element;
  }

 private:
  std::optional<std::u16string> Fail() {
    failed = true;
    return std::nullopt;
  }
};

ComPtr<IXMLDOMElement> NextElement(IXMLDOMNodeList* list) {
  ComPtr<IXMLDOMElement> element;
  ComPtr<IXMLDOMNode> node;
  if (list && list->nextNode(node.ReleaseAndGetAddressOf()) == S_OK && node) node.As(IID_IXMLDOMElement, &element);
  return element;
}

template <class Container>
ComPtr<IXMLDOMNodeList> ElementsNamed(Container* container, const char16_t* name) {
  qovcom::BstrOwner tag = qovcom::BstrOwner::FromText(name);
  ComPtr<IXMLDOMNodeList> list;
  if (tag) container->getElementsByTagName(tag.Get(), list.ReleaseAndGetAddressOf());
  return list;
}

bool ReadAudioStream(IXMLDOMElement* stream, CurrentProfile* values) {
  ElementReader read;
  values->hasAudio = VARIANT_TRUE;
  values->audioBitrate = read.Number(stream, u"bitrate");
  ComPtr<IXMLDOMElement> wave = read.Child(read.Child(stream, u"wmmediatype").Get(), u"waveformatex");
  values->audioChannels = read.Number(wave.Get(), u"nChannels");
  values->audioFrequency = read.Number(wave.Get(), u"nSamplesPerSec");
  return !read.failed;
}

bool ReadVideoStream(IXMLDOMElement* stream, CurrentProfile* values) {
  ElementReader read;
  values->hasVideo = VARIANT_TRUE;
  values->videoBitrate = read.Number(stream, u"bitrate");
  ComPtr<IXMLDOMElement> header = read.Child(read.Child(stream, u"wmmediatype").Get(), u"videoinfoheader");
  // No rate is known for a frame duration of 0 (or one that is not a number).
  const int32_t frameDuration = read.Number(header.Get(), u"avgtimeperframe");
  values->videoFrameRate = frameDuration != 0 ? 10000000.0 / frameDuration : 0.0;
  ComPtr<IXMLDOMElement> target = read.Child(header.Get(), u"rctarget");
  values->videoWidth = read.Number(target.Get(), u"right");
  values->videoHeight = read.Number(target.Get(), u"bottom");
  return !read.failed;
}

bool ReadStreams(IXMLDOMElement* profile, CurrentProfile* values) {
  const std::u16string_view audioPrefix = std::u16string_view(kCustomAudioStreamName).substr(0, kNamePrefixLength);
  const std::u16string_view videoPrefix = std::u16string_view(kCustomVideoStreamName).substr(0, kNamePrefixLength);
  ComPtr<IXMLDOMNodeList> streams = ElementsNamed(profile, u"streamconfig");
  if (!streams) return false;
  *values = CurrentProfile{};
  while (ComPtr<IXMLDOMElement> stream = NextElement(streams.Get())) {
    ElementReader read;
    const std::optional<std::u16string> name = read.Text(stream.Get(), u"streamname");
    if (!name) return false;
    const std::u16string_view prefix = std::u16string_view(*name).substr(0, kNamePrefixLength);
    if (prefix == audioPrefix) {
      if (!ReadAudioStream(stream.Get(), values)) return false;
    } else if (prefix == videoPrefix) {
      if (!ReadVideoStream(stream.Get(), values)) return false;
    }
  }
  return true;
}

}  // namespace

ErrorCode ReadCustomProfileText(const OLECHAR* text, ProfileRow* row) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(document.ReleaseAndGetAddressOf()))) ||
      !document)
    return ErrorCode::kUnexpected;
  qovcom::BstrOwner source = qovcom::BstrOwner::FromText(text);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (!source || FAILED(document->loadXML(source.Get(), &loaded)) || loaded != VARIANT_TRUE)
    return ErrorCode::kUnexpected;

  ComPtr<IXMLDOMNodeList> profiles = ElementsNamed(document.Get(), u"profile");
  ComPtr<IXMLDOMElement> profile = NextElement(profiles.Get());
  if (!profile || !ReadStreams(profile.Get(), &row->values)) return ErrorCode::kUnexpected;
  qovcom::BstrOwner xml;
  if (FAILED(profile->get_xml(xml.Out())) || !xml) return ErrorCode::kUnexpected;
  row->profileText = std::move(xml);
  return ErrorCode::kNone;
}

}  // namespace qovwmv
