// The walk of a profile list document into a WMVFile's profile table.
#include "profile_table_read.h"

#include <new>
#include <optional>
#include <string>

#include "qovcom/com_ptr.h"
#include "xml_walk.h"

namespace qovwmv {

namespace {

// Thrown inside the walk of one profile when an element or attribute it needs is missing.
struct MissingPart {};

// The number at the start of a required attribute's text (0 when the text does not begin
// with one).
int32_t RequiredNumber(IXMLDOMElement* element, const char16_t* name) {
  const std::optional<std::u16string> text = AttributeText(element, name);
  if (!text) throw MissingPart{};
  return SaturatedInt32(LeadingInteger(*text));
}

ComPtr<IXMLDOMElement> RequiredChild(IXMLDOMNode* parent, const char16_t* name) {
  ComPtr<IXMLDOMElement> child = ChildElement(parent, name);
  if (!child) throw MissingPart{};
  return child;
}

void ReadAudioStream(IXMLDOMElement* stream, CurrentProfile* values) {
  values->hasAudio = VARIANT_TRUE;
  values->audioBitrate = RequiredNumber(stream, u"bitrate");
  const ComPtr<IXMLDOMElement> wave = RequiredChild(RequiredChild(stream, u"wmmediatype").Get(), u"waveformatex");
  values->audioChannels = RequiredNumber(wave.Get(), u"nChannels");
  values->audioFrequency = RequiredNumber(wave.Get(), u"nSamplesPerSec");
}

void ReadVideoStream(IXMLDOMElement* stream, CurrentProfile* values) {
  values->hasVideo = VARIANT_TRUE;
  values->videoBitrate = RequiredNumber(stream, u"bitrate");
  const ComPtr<IXMLDOMElement> header = RequiredChild(RequiredChild(stream, u"wmmediatype").Get(), u"videoinfoheader");
  values->videoFrameRate = FrameRateOfDuration(RequiredNumber(header.Get(), u"avgtimeperframe"));
  const ComPtr<IXMLDOMElement> target = RequiredChild(header.Get(), u"rctarget");
  values->videoWidth = RequiredNumber(target.Get(), u"right");
  values->videoHeight = RequiredNumber(target.Get(), u"bottom");
}

// Whether the input name begins with the five letters of `kind`, letter case counting.
bool NameBeginsWith(const std::u16string& inputName, std::u16string_view kind) {
  return inputName.compare(0, kind.size(), kind) == 0;
}

// One profile element as a row; MissingPart or std::bad_alloc when it cannot be read.
ProfileRow ReadProfile(IXMLDOMElement* profile, HRESULT* lastResult) {
  ProfileRow row;
  const ComPtr<IXMLDOMNodeList> streams = ElementsNamed(profile, u"streamconfig");
  const LONG streamCount = LengthOf(streams.Get());
  for (LONG index = 0; index < streamCount; ++index) {
    const ComPtr<IXMLDOMElement> stream = NextElement(streams.Get());
    if (!stream) throw MissingPart{};
    const std::optional<std::u16string> inputName = AttributeText(stream.Get(), u"inputname");
    if (!inputName) throw MissingPart{};
    // A later stream of the same kind overwrites the numbers of an earlier one.
    if (NameBeginsWith(*inputName, u"Audio")) {
      ReadAudioStream(stream.Get(), &row.values);
    } else if (NameBeginsWith(*inputName, u"Video")) {
      ReadVideoStream(stream.Get(), &row.values);
    }
  }
  // A text that cannot be read stays null; selecting the profile then fails to load it.
  *lastResult = profile->get_xml(row.profileText.Out());
  return row;
}

}  // namespace

double FrameRateOfDuration(int32_t frameDuration) {
  return frameDuration != 0 ? 10000000.0 / static_cast<double>(frameDuration) : 0.0;
}

ErrorCode ReadProfileTable(IXMLDOMDocument* document, ProfileTable* table, HRESULT* lastResult) {
  table->rows.clear();
  try {
    const ComPtr<IXMLDOMElement> root = ChildElement(document, u"PRX");
    if (!root) return ErrorCode::kUnexpected;
    const ComPtr<IXMLDOMNodeList> profiles = ElementsNamed(root.Get(), u"profile");
    const LONG profileCount = LengthOf(profiles.Get());
    for (LONG index = 0; index < profileCount; ++index) {
      // A longer list keeps its first rows.
      if (table->rows.size() == ProfileTable::kMaxRows) return ErrorCode::kUnexpected;
      const ComPtr<IXMLDOMElement> profile = NextElement(profiles.Get());
      if (!profile) return ErrorCode::kUnexpected;
      ProfileRow row = ReadProfile(profile.Get(), lastResult);
      table->rows.push_back(std::move(row));
    }
    return ErrorCode::kNone;
  } catch (const MissingPart&) {
    return ErrorCode::kUnexpected;
  } catch (const std::bad_alloc&) {
    return ErrorCode::kUnexpected;
  }
}

}  // namespace qovwmv
