/*
 * Builds the codec lists from the runtime. CodecCatalog acquires one codec information object and
 * shares it with each entry; the entry's constructor queries the runtime, and the catalogue then
 * decides from the subtype, and for audio also from the formats, whether the entry stays. A failed
 * query leaves an entry its defaults, while a string that cannot be allocated throws out of the
 * whole construction.
 */
#include "codec_catalog.h"

#include <algorithm>
#include <new>
#include <utility>

#include "codec_catalog_text.h"
#include "stream_config_helpers.h"

namespace qovwmv {

qovcom::BstrOwner CatalogString(const char16_t* text) {
  qovcom::BstrOwner copy = qovcom::BstrOwner::FromText(text);
  if (!copy) throw std::bad_alloc();
  return copy;
}

std::vector<uint8_t> ReadMediaType(IWMStreamConfig* config) {
  std::vector<uint8_t> block;
  ComPtr<IWMMediaProps> props;
  if (!config || FAILED(config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf()))))
    return block;
  DWORD size = 0;
  // A block that passes holds at least a whole WM_MEDIA_TYPE, so callers may cast the data of a
  // non-empty result.
  if (FAILED(props->GetMediaType(nullptr, &size)) || size < sizeof(WM_MEDIA_TYPE)) return block;
  block.assign(size, 0);
  if (FAILED(props->GetMediaType(reinterpret_cast<WM_MEDIA_TYPE*>(block.data()), &size))) block.clear();
  return block;
}

qovcom::BstrHeapBlock CAudioCodecFormats::CopyFormatNames(size_t slots) const {
  // Makes room for each format even when `slots` is smaller, so that the loop's index stays within
  // the block.
  qovcom::BstrHeapBlock names = qovcom::BstrHeapBlock::Allocate(std::max(slots, formats.size()));
  if (!names) return names;
  for (size_t i = 0; i < formats.size(); ++i) {
    // A null description is copied as an empty string, as SysAllocStringLen makes it.
    const BSTR text = formats[i].description.Get();
    names.Put(i, qovcom::BstrOwner(SysAllocStringLen(text, SysStringLen(text))));
  }
  return names;
}

BSTR* CAudioCodecFormats::GetFormatNames() const {
  if (formats.empty()) return nullptr;
  return CopyFormatNames(formats.size()).Detach();
}

CVideoCodecInfo::CVideoCodecInfo(IWMCodecInfo3* info, int32_t number)
    : codecInfo(info), name(CatalogString(u"Uncompressed")), codecNumber(number) {
  if (number == 0 || !info) return;
  const DWORD index = static_cast<DWORD>(number - 1);
  qovcom::BstrOwner runtimeName = ReadCodecText([&](WCHAR* buffer, DWORD* length) {
    return info->GetCodecName(WMMEDIATYPE_Video, index, buffer, length);
  });
  // Without a name the subtype stays null, which makes the catalogue drop the entry.
  if (!runtimeName) return;
  name = std::move(runtimeName);

  ComPtr<IWMStreamConfig> format;
  if (SUCCEEDED(info->GetCodecFormat(WMMEDIATYPE_Video, index, 0, format.ReleaseAndGetAddressOf()))) {
    const std::vector<uint8_t> block = ReadMediaType(format.Get());
    if (!block.empty()) subtype = reinterpret_cast<const WM_MEDIA_TYPE*>(block.data())->subtype;
    // Treated like a codec without a subtype: the catalogue leaves it out.
    if (subtype == WMMEDIASUBTYPE_WMVP) subtype = GUID_NULL;
  }
  // Probed after format 0 was read, as a probe changes the enumeration settings.
  supportsVbr = SUCCEEDED(ConfigureCodecEnumeration(info, WMMEDIATYPE_Video, index, TRUE, 1));
  if (supportsVbr) supportsTwoPass = SUCCEEDED(ConfigureCodecEnumeration(info, WMMEDIATYPE_Video, index, TRUE, 2));
}

CodecCatalog::CodecCatalog() {
  IWMCodecInfo3* acquired = nullptr;
  if (FAILED(AcquireCodecInfo(&acquired)) || !acquired) return;
  codecInfo.Attach(acquired);

  // One more than the runtime's count, for "Uncompressed" at 0: with 3 codecs n runs from 0 to 3,
  // and n = 2 reads runtime index 1. When the count cannot be had, the total stays 1.
  DWORD audioTotal = 1, videoTotal = 1;
  if (DWORD count = 0; SUCCEEDED(codecInfo->GetCodecInfoCount(WMMEDIATYPE_Audio, &count))) audioTotal = count + 1;
  for (DWORD n = 0; n < audioTotal; ++n) {
    auto entry = std::make_unique<CAudioCodecFormats>(codecInfo.Get(), static_cast<int32_t>(n));
    if ((n > 0 && entry->subtype == GUID_NULL) || entry->formats.empty()) continue;
    audioCodecs.push_back(std::move(entry));
  }
  if (DWORD count = 0; SUCCEEDED(codecInfo->GetCodecInfoCount(WMMEDIATYPE_Video, &count))) videoTotal = count + 1;
  for (DWORD n = 0; n < videoTotal; ++n) {
    auto entry = std::make_unique<CVideoCodecInfo>(codecInfo.Get(), static_cast<int32_t>(n));
    if (n > 0 && entry->subtype == GUID_NULL) continue;
    videoCodecs.push_back(std::move(entry));
  }
}

}  // namespace qovwmv
