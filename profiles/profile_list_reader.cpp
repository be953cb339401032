// The walk of a profile list document.
#include "profile_list_reader.h"

#include <limits>
#include <new>
#include <string>

#include "qovcom/com_ptr.h"
#include "qovcom/combase.h"

namespace qovwmv {

namespace {

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

int32_t ToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// An owned BSTR of a constant name.
class Name {
 public:
  explicit Name(const char16_t* text) : text_(SysAllocString(text)) {}
  Name(const Name&) = delete;
  Name& operator=(const Name&) = delete;
  ~Name() { SysFreeString(text_); }
  BSTR get() const { return text_; }

 private:
  BSTR text_;
};

// The attribute's text; absent when the element has none so named.
std::optional<std::u16string> AttributeText(IXMLDOMElement* element, const char16_t* name) {
  Name attributeName(name);
  VARIANT value;
  VariantInit(&value);
  std::optional<std::u16string> text;
  if (element->getAttribute(attributeName.get(), &value) == S_OK && value.vt == VT_BSTR && value.bstrVal)
    text.emplace(value.bstrVal, SysStringLen(value.bstrVal));
  VariantClear(&value);
  return text;
}

int64_t AttributeNumber(IXMLDOMElement* element, const char16_t* name) {
  const std::optional<std::u16string> text = AttributeText(element, name);
  return text ? LeadingInteger(*text) : 0;
}

// The first child element of that name; empty when there is none.
ComPtr<IXMLDOMElement> ChildElement(IXMLDOMNode* parent, const char16_t* name) {
  ComPtr<IXMLDOMElement> element;
  if (!parent) return element;
  Name path(name);
  ComPtr<IXMLDOMNode> node;
  if (parent->selectSingleNode(path.get(), node.ReleaseAndGetAddressOf()) == S_OK && node)
    node.As(IID_IXMLDOMElement, &element);
  return element;
}

// The element a list's next node is; empty at the end or for a node of another kind.
ComPtr<IXMLDOMElement> NextElement(IXMLDOMNodeList* list) {
  ComPtr<IXMLDOMElement> element;
  ComPtr<IXMLDOMNode> node;
  if (list->nextNode(node.ReleaseAndGetAddressOf()) == S_OK && node) node.As(IID_IXMLDOMElement, &element);
  return element;
}

ComPtr<IXMLDOMNodeList> ElementsNamed(IXMLDOMElement* element, const char16_t* name) {
  Name tagName(name);
  ComPtr<IXMLDOMNodeList> list;
  element->getElementsByTagName(tagName.get(), list.ReleaseAndGetAddressOf());
  return list;
}

LONG LengthOf(IXMLDOMNodeList* list) {
  LONG length = 0;
  return list && list->get_length(&length) == S_OK ? length : 0;
}

// The audio stream's numbers; false when an element its kind needs is missing.
bool ReadAudioStream(IXMLDOMElement* stream, ProfileEntry* entry) {
  entry->hasAudio = 1;
  entry->audioBitrate = ToInt32(AttributeNumber(stream, u"bitrate"));
  ComPtr<IXMLDOMElement> wave = ChildElement(ChildElement(stream, u"wmmediatype").Get(), u"waveformatex");
  if (!wave) return false;
  entry->audioChannels = ToInt32(AttributeNumber(wave.Get(), u"nChannels"));
  entry->audioFrequency = ToInt32(AttributeNumber(wave.Get(), u"nSamplesPerSec"));
  return true;
}

bool ReadVideoStream(IXMLDOMElement* stream, ProfileEntry* entry) {
  entry->hasVideo = 1;
  entry->videoBitrate = ToInt32(AttributeNumber(stream, u"bitrate"));
  ComPtr<IXMLDOMElement> props = ChildElement(stream, u"videomediaprops");
  if (!props) return false;
  // Read in 64 bits, so that key-frame spacings past 214 seconds come out right.
  entry->videoSecPerKey = ToInt32(AttributeNumber(props.Get(), u"maxkeyframespacing") / 10000000);
  ComPtr<IXMLDOMElement> header = ChildElement(ChildElement(stream, u"wmmediatype").Get(), u"videoinfoheader");
  if (!header) return false;
  // No frame rate is known for a duration of 0 (or one that is missing or not a number).
  const int64_t frameDuration = AttributeNumber(header.Get(), u"avgtimeperframe");
  entry->videoFrameRate = frameDuration != 0 ? 10000000.0 / static_cast<double>(frameDuration) : 0.0;
  ComPtr<IXMLDOMElement> target = ChildElement(header.Get(), u"rctarget");
  if (!target) return false;
  entry->videoWidth = ToInt32(AttributeNumber(target.Get(), u"right"));
  entry->videoHeight = ToInt32(AttributeNumber(target.Get(), u"bottom"));
  return true;
}

// One profile element as a slot; false when one of its streams lacks an element it needs.
bool ReadProfile(IXMLDOMElement* profile, ProfileEntry* entry) {
  *entry = ProfileEntry{};
  ComPtr<IXMLDOMNodeList> streams = ElementsNamed(profile, u"streamconfig");
  const LONG streamCount = LengthOf(streams.Get());
  for (LONG index = 0; index < streamCount; ++index) {
    ComPtr<IXMLDOMElement> stream = NextElement(streams.Get());
    if (!stream) return false;
    const std::optional<std::u16string> input = AttributeText(stream.Get(), u"inputname");
    if (!input) continue;
    // The whole name, letter case counting; any other stream is skipped.
    if (*input == u"Audio" && !ReadAudioStream(stream.Get(), entry)) return false;
    if (*input == u"Video" && !ReadVideoStream(stream.Get(), entry)) return false;
  }
  BSTR xml = nullptr;
  if (FAILED(profile->get_xml(&xml)) || !xml) return false;
  entry->profileText.emplace(xml, SysStringLen(xml));
  SysFreeString(xml);
  return true;
}

}  // namespace

int64_t LeadingInteger(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max();
  int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    const int digit = text[at] - u'0';
    magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
  }
  return negative ? -magnitude : magnitude;
}

HRESULT ReadProfileListDocument(IXMLDOMDocument* document, ProfileList* list) {
  list->count = 0;
  try {
    ComPtr<IXMLDOMElement> root = ChildElement(document, u"PRX");
    if (!root) return S_FALSE;
    ComPtr<IXMLDOMNodeList> profiles = ElementsNamed(root.Get(), u"profile");
    const LONG profileCount = LengthOf(profiles.Get());
    for (LONG index = 0; index < profileCount; ++index) {
      // A longer list keeps its first profiles; nothing is written past the slots.
      if (index == kMaxStoredProfiles) return S_FALSE;
      ComPtr<IXMLDOMElement> profile = NextElement(profiles.Get());
      if (!profile || !ReadProfile(profile.Get(), &list->slots[static_cast<std::size_t>(index)])) return S_FALSE;
      list->count = index + 1;
    }
    return S_OK;
  } catch (const std::bad_alloc&) {
    return S_FALSE;
  }
}

bool ReadProbedAudioFormat(IXMLDOMDocument* document, ProbedAudioFormat* format) {
  try {
    Name tagName(u"streamconfig");
    ComPtr<IXMLDOMNodeList> streams;
    if (document->getElementsByTagName(tagName.get(), streams.ReleaseAndGetAddressOf()) != S_OK) return false;
    ComPtr<IXMLDOMElement> stream = NextElement(streams.Get());
    if (!stream) return false;
    ComPtr<IXMLDOMElement> wave = ChildElement(ChildElement(stream.Get(), u"wmmediatype").Get(), u"waveformatex");
    if (!wave) return false;
    format->bitrate = ToInt32(AttributeNumber(stream.Get(), u"bitrate"));
    format->channels = ToInt32(AttributeNumber(wave.Get(), u"nChannels"));
    format->sampleRate = ToInt32(AttributeNumber(wave.Get(), u"nSamplesPerSec"));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

HRESULT ReadProfileListFile(BSTR fileName, ProfileList* list) {
  list->count = 0;
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(document.ReleaseAndGetAddressOf()))))
    return S_FALSE;
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_BSTR;
  source.bstrVal = fileName;  // borrowed, not cleared
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (document->load(source, &loaded) != S_OK || loaded != VARIANT_TRUE) return S_FALSE;
  return ReadProfileListDocument(document.Get(), list);
}

}  // namespace qovwmv
