#include "codec_catalog.h"

#include <new>

#include "qovcom/win32.h"

namespace qovwmv {

namespace {

// "Uncompressed"; std::bad_alloc when memory runs out, which fails the WMVFile creation.
BSTR UncompressedName() {
  BSTR name = SysAllocString(u"Uncompressed");
  if (!name) throw std::bad_alloc();
  return name;
}

}  // namespace

CAudioCodecFormats::CAudioCodecFormats(int32_t number) : name(UncompressedName()), codecNumber(number) {}

CAudioCodecFormats::~CAudioCodecFormats() {
  for (AudioFormatEntry& entry : formats) SysFreeString(entry.description);
  SysFreeString(name);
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

CVideoCodecInfo::CVideoCodecInfo(int32_t number) : name(UncompressedName()), codecNumber(number) {}

CVideoCodecInfo::~CVideoCodecInfo() { SysFreeString(name); }

CodecCatalog::CodecCatalog() = default;

}  // namespace qovwmv
