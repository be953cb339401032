// The computed keys: read-only views of the codec catalogue at the codec and format the
// encoding keys select, worked out at each get. This is the one place the extra parameters
// read the catalogue.
#include <cstring>

#include "codec_catalog.h"
#include "extra_params.h"
#include "qovcom/combase.h"
#include "qovcom/task_memory_owner.h"

namespace qovwmv {

namespace {

// Entry `index` of a catalogue list, or null when the index is out of range.
template <class Entry>
const Entry* EntryAt(const std::vector<std::unique_ptr<Entry>>& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

const CAudioCodecFormats* AudioCodec(const CatalogView& view) {
  return view.catalog ? EntryAt(view.catalog->audioCodecs, view.encoding.currentAudioCodec) : nullptr;
}

const CVideoCodecInfo* VideoCodec(const CatalogView& view) {
  return view.catalog ? EntryAt(view.catalog->videoCodecs, view.encoding.currentVideoCodec) : nullptr;
}

const AudioFormatEntry* AudioFormat(const CatalogView& view) {
  const CAudioCodecFormats* codec = AudioCodec(view);
  const int32_t index = view.encoding.currentAudioFormat;
  if (!codec || index < 0 || static_cast<size_t>(index) >= codec->formats.size()) return nullptr;
  return &codec->formats[static_cast<size_t>(index)];
}

int32_t CountOf(size_t size) { return static_cast<int32_t>(size); }

// A GUID as StringFromCLSID writes it; the result goes to lastResult.
void PutGuidText(const CatalogView& view, const GUID& guid, VARIANT* out) {
  qovcom::TaskMemoryText text;
  view.lastResult = StringFromCLSID(guid, text.Out());
  PutText(out, text.Get() ? std::u16string_view(text.Get()) : std::u16string_view());
}

void PutName(const qovcom::BstrOwner& name, VARIANT* out) {
  PutText(out, std::u16string_view(name.Get(), SysStringLen(name.Get())));
}

// A new process-heap block of the format descriptions, one BSTR each, followed by a null entry
// so that the block carries its own count; null when there are none or memory runs out (then
// nothing is left behind).
BSTR* FormatNamesBlock(const CAudioCodecFormats& codec) {
  const size_t count = codec.formats.size();
  if (count == 0) return nullptr;
  qovcom::BstrHeapBlock names = codec.CopyFormatNames(count + 1);
  if (!names) return nullptr;
  for (size_t i = 0; i < count; ++i)
    if (!names[i]) return nullptr;
  return names.Detach();
}

constexpr std::u16string_view kUnknown = u"Unknown";

const std::array<ComputedParam, 13> kComputedParams = {{
    {u"aTrackNumber", [](const CatalogView&, VARIANT* out) { PutInt32(out, 0); }},
    {u"aTrackCount", [](const CatalogView&, VARIANT* out) { PutInt32(out, 1); }},
    {u"AudioCodecCounts",
     [](const CatalogView& view, VARIANT* out) { PutInt32(out, view.catalog ? CountOf(view.catalog->audioCodecs.size()) : 0); }},
    {u"AudioCodec",
     [](const CatalogView& view, VARIANT* out) {
       const CAudioCodecFormats* codec = AudioCodec(view);
       PutGuidText(view, codec ? codec->subtype : GUID{}, out);
     }},
    {u"AudioCodecName",
     [](const CatalogView& view, VARIANT* out) {
       const CAudioCodecFormats* codec = AudioCodec(view);
       codec ? PutName(codec->name, out) : PutText(out, kUnknown);
     }},
    {u"AudioFormatCounts",
     [](const CatalogView& view, VARIANT* out) {
       const CAudioCodecFormats* codec = AudioCodec(view);
       PutInt32(out, codec ? CountOf(codec->formats.size()) : 0);
     }},
    {u"AudioFormat",
     [](const CatalogView& view, VARIANT* out) {
       GUID key{};
       if (const AudioFormatEntry* format = AudioFormat(view)) std::memcpy(&key, format->formatKey, sizeof(key));
       PutGuidText(view, key, out);
     }},
    {u"AudioFormatNames",
     [](const CatalogView& view, VARIANT* out) {
       const CAudioCodecFormats* codec = AudioCodec(view);
       out->vt = VT_BYREF | VT_BSTR;
       out->pbstrVal = codec ? FormatNamesBlock(*codec) : nullptr;
     }},
    {u"VideoCodecCounts",
     [](const CatalogView& view, VARIANT* out) { PutInt32(out, view.catalog ? CountOf(view.catalog->videoCodecs.size()) : 0); }},
    {u"VideoCodec",
     [](const CatalogView& view, VARIANT* out) {
       const CVideoCodecInfo* codec = VideoCodec(view);
       PutGuidText(view, codec ? codec->subtype : GUID{}, out);
     }},
    {u"VideoCodecName",
     [](const CatalogView& view, VARIANT* out) {
       const CVideoCodecInfo* codec = VideoCodec(view);
       codec ? PutName(codec->name, out) : PutText(out, kUnknown);
     }},
    {u"VideoCodecSupportVBR",
     [](const CatalogView& view, VARIANT* out) {
       const CVideoCodecInfo* codec = VideoCodec(view);
       PutBool(out, codec && codec->supportsVbr);
     }},
    {u"VideoCodecSupport2PASS",
     [](const CatalogView& view, VARIANT* out) {
       const CVideoCodecInfo* codec = VideoCodec(view);
       PutBool(out, codec && codec->supportsTwoPass);
     }},
}};

}  // namespace

const ComputedParam* FindComputedParam(BSTR name) { return FindParam(kComputedParams, name); }

}  // namespace qovwmv
