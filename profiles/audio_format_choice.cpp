// Probing and scoring the formats of an audio codec.
#include "audio_format_choice.h"

#include <vector>

#include "profile_list_reader.h"
#include "profile_streams.h"
#include "qovcom/bstr_owner.h"
#include "qovcom/com_ptr.h"
#include "qovcom/combase.h"
#include "stream_config_helpers.h"
#include "wmf_profile_manager.h"
#include "xml_dom.h"

namespace qovwmv {

namespace {

// A version 9 profile holding only format formatIndex as audio stream 1, written out by the
// runtime and read back through the XML document object.
bool ProbeAudioFormat(IWMProfileManager* manager, IWMCodecInfo3* codecInfo, DWORD codecIndex, DWORD formatIndex,
                      ProbedAudioFormat* format) {
  // The probe profile is never saved anywhere; it exists only to be turned into text and is
  // released on return. Any step that fails gives false, and `format` is not touched before the
  // final read.
  ComPtr<IWMProfile> probe;
  if (FAILED(manager->CreateEmptyProfile(WMT_VER_9_0, probe.ReleaseAndGetAddressOf()))) return false;
  if (FAILED(AddAudioStream(codecInfo, probe.Get(), codecIndex, formatIndex))) return false;
  std::u16string text;
  if (FAILED(SavedProfileText(manager, probe.Get(), &text))) return false;
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(document.ReleaseAndGetAddressOf()))))
    return false;
  // Built with an explicit length, so the text is taken whole without relying on a terminator.
  const qovcom::BstrOwner source(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
  if (!source) return false;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  const HRESULT hr = document->loadXML(source.Get(), &loaded);
  // Text that does not parse is no error code but S_FALSE with a false flag, so both are checked
  // before the document is read.
  if (hr != S_OK || loaded != VARIANT_TRUE) return false;
  return ReadProbedAudioFormat(document.Get(), format);
}

}  // namespace

void ChooseAudioFormat(uint32_t formatCount, const AudioFormatProbe& probe, PendingProfile* pending,
                       int32_t* formatIndex) {
  std::vector<int32_t> scores;
  for (uint32_t index = 0; index < formatCount; ++index) {
    ProbedAudioFormat format;
    // Leaving here discards the scores gathered so far. Roundings of the pending bitrate made for
    // earlier formats remain.
    if (!probe(index, &format)) return;
    scores.push_back(AudioFormatScore(format, pending->audioFrequency, pending->audioChannels, pending->audioBitrate));
    // 128500 becomes 128000, and repeating the step changes nothing more. The scores are not
    // affected, because AudioFormatScore itself compares whole thousands. With no formats the
    // bitrate keeps its exact value.
    pending->audioBitrate = pending->audioBitrate / 1000 * 1000;
  }
  // Each successful probe adds one score, so a position in the list equals the format's index.
  const int32_t closest = ClosestFormat(scores);
  // With no formats the answer is -1, and the caller's index is kept.
  if (closest >= 0) *formatIndex = closest;
}

AudioFormatChoice SelectAudioFormat(CodecChoice* codecs, PendingProfile* pending) {
  ComPtr<IWMProfileManager> manager;
  ComPtr<IWMCodecInfo3> codecInfo;
  if (FAILED(WMCreateProfileManager(manager.ReleaseAndGetAddressOf())) ||
      FAILED(manager.As(IID_IWMCodecInfo3, &codecInfo)))
    return AudioFormatChoice::kManagerUnreachable;
  const auto codecIndex = static_cast<DWORD>(codecs->audioCodecIndex);
  // Restricts the enumeration to constant bitrate before the count is taken. The probes use the
  // same codecInfo object, so their indexes refer to the same set of formats.
  if (FAILED(ConfigureCodecEnumeration(codecInfo.Get(), WMMEDIATYPE_Audio, codecIndex, FALSE, 0)))
    return AudioFormatChoice::kNoFormats;
  DWORD formatCount = 0;
  if (FAILED(codecInfo->GetCodecFormatCount(WMMEDIATYPE_Audio, codecIndex, &formatCount)) || formatCount == 0)
    return AudioFormatChoice::kNoFormats;
  // The lambda captures local variables by reference, which is valid because ChooseAudioFormat
  // calls it only before returning.
  ChooseAudioFormat(
      formatCount,
      [&](uint32_t formatIndex, ProbedAudioFormat* format) {
        return ProbeAudioFormat(manager.Get(), codecInfo.Get(), codecIndex, formatIndex, format);
      },
      pending, &codecs->audioFormatIndex);
  return AudioFormatChoice::kChosen;
}

}  // namespace qovwmv
