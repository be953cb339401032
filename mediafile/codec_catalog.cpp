#include "codec_catalog.h"

#include <new>

#include "codec_catalog_text.h"
#include "qovcom/win32.h"
#include "stream_config_helpers.h"

namespace qovwmv {

BSTR CatalogString(const char16_t* text) {
  BSTR copy = SysAllocString(text);
  if (!copy) throw std::bad_alloc();
  return copy;
}

std::vector<uint8_t> ReadMediaType(IWMStreamConfig* config) {
  std::vector<uint8_t> block;
  ComPtr<IWMMediaProps> props;
  if (!config || FAILED(config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf()))))
    return block;
  DWORD size = 0;
  if (FAILED(props->GetMediaType(nullptr, &size)) || size < sizeof(WM_MEDIA_TYPE)) return block;
  block.assign(size, 0);
  if (FAILED(props->GetMediaType(reinterpret_cast<WM_MEDIA_TYPE*>(block.data()), &size))) block.clear();
  return block;
}

BSTR* CAudioCodecFormats::GetFormatNames() const {
  if (formats.empty()) return nullptr;
  auto* block = static_cast<BSTR*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, formats.size() * sizeof(BSTR)));
  if (!block) return nullptr;
  for (size_t i = 0; i < formats.size(); ++i) {
    const BSTR text = formats[i].description;
    block[i] = SysAllocStringLen(text, SysStringLen(text));
  }
  return block;
}

CVideoCodecInfo::CVideoCodecInfo(IWMCodecInfo3* info, int32_t number)
    : codecInfo(info), name(CatalogString(u"Uncompressed")), codecNumber(number) {
  if (number == 0 || !info) return;
  const DWORD index = static_cast<DWORD>(number - 1);
  const BSTR runtimeName = ReadCodecText([&](WCHAR* buffer, DWORD* length) {
    return info->GetCodecName(WMMEDIATYPE_Video, index, buffer, length);
  });
  if (!runtimeName) return;
  SysFreeString(name);
  name = runtimeName;

  ComPtr<IWMStreamConfig> format;
  if (SUCCEEDED(info->GetCodecFormat(WMMEDIATYPE_Video, index, 0, format.ReleaseAndGetAddressOf()))) {
    const std::vector<uint8_t> block = ReadMediaType(format.Get());
    if (!block.empty()) subtype = reinterpret_cast<const WM_MEDIA_TYPE*>(block.data())->subtype;
    if (subtype == WMMEDIASUBTYPE_WMVP) subtype = GUID_NULL;
  }
  supportsVbr = SUCCEEDED(ConfigureCodecEnumeration(info, WMMEDIATYPE_Video, index, TRUE, 1));
  if (supportsVbr) supportsTwoPass = SUCCEEDED(ConfigureCodecEnumeration(info, WMMEDIATYPE_Video, index, TRUE, 2));
}

CVideoCodecInfo::~CVideoCodecInfo() { SysFreeString(name); }

CodecCatalog::CodecCatalog() {
  IWMCodecInfo3* acquired = nullptr;
  if (FAILED(AcquireCodecInfo(&acquired)) || !acquired) return;
  codecInfo.Attach(acquired);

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
