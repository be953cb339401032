// The walk of a profile list document.
#include "profile_list_reader.h"

#include <new>
#include <string>

#include "qovcom/bstr_owner.h"
#include "qovcom/com_ptr.h"
#include "qovcom/combase.h"
#include "xml_walk.h"

namespace qovwmv {

namespace {

int64_t AttributeNumber(IXMLDOMElement* element, const char16_t* name) {
  const std::optional<std::u16string> text = AttributeText(element, name);
  return text ? LeadingInteger(*text) : 0;
}

// The audio stream's numbers; false when an element its kind needs is missing.
bool ReadAudioStream(IXMLDOMElement* stream, ProfileEntry* entry) {
  entry->hasAudio = 1;
  entry->audioBitrate = SaturatedInt32(AttributeNumber(stream, u"bitrate"));
  ComPtr<IXMLDOMElement> wave = ChildElement(ChildElement(stream, u"wmmediatype").Get(), u"waveformatex");
  if (!wave) return false;
  entry->audioChannels = SaturatedInt32(AttributeNumber(wave.Get(), u"nChannels"));
  entry->audioFrequency = SaturatedInt32(AttributeNumber(wave.Get(), u"nSamplesPerSec"));
  return true;
}

bool ReadVideoStream(IXMLDOMElement* stream, ProfileEntry* entry) {
  entry->hasVideo = 1;
  entry->videoBitrate = SaturatedInt32(AttributeNumber(stream, u"bitrate"));
  ComPtr<IXMLDOMElement> props = ChildElement(stream, u"videomediaprops");
  if (!props) return false;
  // Read in 64 bits, so that key-frame spacings past 214 seconds come out right.
  entry->videoSecPerKey = SaturatedInt32(AttributeNumber(props.Get(), u"maxkeyframespacing") / 10000000);
  ComPtr<IXMLDOMElement> header = ChildElement(ChildElement(stream, u"wmmediatype").Get(), u"videoinfoheader");
  if (!header) return false;
  // No frame rate is known for a duration of 0 (or one that is missing or not a number).
  const int64_t frameDuration = AttributeNumber(header.Get(), u"avgtimeperframe");
  entry->videoFrameRate = frameDuration != 0 ? 10000000.0 / static_cast<double>(frameDuration) : 0.0;
  ComPtr<IXMLDOMElement> target = ChildElement(header.Get(), u"rctarget");
  if (!target) return false;
  entry->videoWidth = SaturatedInt32(AttributeNumber(target.Get(), u"right"));
  entry->videoHeight = SaturatedInt32(AttributeNumber(target.Get(), u"bottom"));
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
  qovcom::BstrOwner xml;
  if (FAILED(profile->get_xml(xml.Out())) || !xml) return false;
  entry->profileText.emplace(xml.Get(), SysStringLen(xml.Get()));
  return true;
}

}  // namespace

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
    ComPtr<IXMLDOMNodeList> streams = ElementsNamed(document, u"streamconfig");
    if (!streams) return false;
    ComPtr<IXMLDOMElement> stream = NextElement(streams.Get());
    if (!stream) return false;
    ComPtr<IXMLDOMElement> wave = ChildElement(ChildElement(stream.Get(), u"wmmediatype").Get(), u"waveformatex");
    if (!wave) return false;
    format->bitrate = SaturatedInt32(AttributeNumber(stream.Get(), u"bitrate"));
    format->channels = SaturatedInt32(AttributeNumber(wave.Get(), u"nChannels"));
    format->sampleRate = SaturatedInt32(AttributeNumber(wave.Get(), u"nSamplesPerSec"));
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
  if (LoadDocumentFile(document.Get(), fileName) != S_OK) return S_FALSE;
  return ReadProfileListDocument(document.Get(), list);
}

}  // namespace qovwmv
