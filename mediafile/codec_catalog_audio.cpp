// One audio codec of the catalogue: "Uncompressed" with the uncompressed audio table, or a
// runtime codec's formats of pass 0 (constant bitrate) and pass 1 (one-pass VBR), each kept
// once, with at most 2 channels and 16 bits per sample.
#include <cstdio>
#include <cstring>
#include <utility>

#include "codec_catalog.h"
#include "codec_catalog_text.h"
#include "stream_config_helpers.h"

namespace qovwmv {
namespace {

// Lays a format out in the 16 bytes that KeepOrDrop compares. Clearing them first makes the bytes
// nothing writes (12, 13 and 15) equal in equal formats. 44100 Hz, 2 channels and 16 bits start
// the key with 44 AC 00 00 02 00 10 00 in hex.
void PutKey(uint8_t (&key)[16], DWORD rate, WORD channels, WORD bits, DWORD bytesPerSecond, uint8_t pass) {
  std::memset(key, 0, sizeof key);
  std::memcpy(key + 0, &rate, 4);
  std::memcpy(key + 4, &channels, 2);
  std::memcpy(key + 6, &bits, 2);
  std::memcpy(key + 8, &bytesPerSecond, 4);
  key[14] = pass;
}

bool KeyIsZero(const uint8_t (&key)[16]) {
  for (const uint8_t byte : key)
    if (byte != 0) return false;
  return true;
}

}  // namespace

CAudioCodecFormats::CAudioCodecFormats(IWMCodecInfo3* info, int32_t number)
    : codecInfo(info), name(CatalogString(u"Uncompressed")), codecNumber(number) {
  if (number == 0) {
    ReadUncompressedFormats();
  } else if (info) {
    ReadCodecFormats();
  }
}

void CAudioCodecFormats::ReadUncompressedFormats() {
  DWORD count = 0;
  if (FAILED(RawAudioFormatCount(&count))) count = 0;
  for (DWORD i = 0; i < count; ++i) {
    AudioFormatEntry entry;
    entry.description = CatalogString(u"Unknown");
    entry.formatIndex = static_cast<int32_t>(i);
    FillFormatEntry(entry, 0, i);
    // Table rows are not compared with each other; a row is dropped only when it could not be read
    // and its key stayed zero.
    KeepOrDrop(std::move(entry), false);
  }
}

void CAudioCodecFormats::ReadCodecFormats() {
  const DWORD index = static_cast<DWORD>(codecNumber - 1);
  qovcom::BstrOwner runtimeName = ReadCodecText([&](WCHAR* buffer, DWORD* length) {
    return codecInfo->GetCodecName(WMMEDIATYPE_Audio, index, buffer, length);
  });
  if (!runtimeName) return;
  name = std::move(runtimeName);
  for (int32_t pass = 0; pass <= 1; ++pass) {
    // Has to come before the subtype and the formats are read: the format indexes below count
    // within the enumeration this call sets.
    const DWORD count = PrepareFormatEnumeration(pass);
    if (subtype == GUID_NULL && count > 0) ReadCodecSubtype();
    if (subtype == GUID_NULL) return;
    for (DWORD i = 0; i < count; ++i) {
      AudioFormatEntry entry;
      entry.description = CatalogString(u"Unknown");
      // The runtime's index, not the list position: when format 2 of pass 0 is dropped, format 3
      // stands at position 2 and still carries 3. Pass 1 counts from 0 again.
      entry.formatIndex = static_cast<int32_t>(i);
      entry.vbr = pass == 1;
      entry.passes = pass;
      FillFormatEntry(entry, pass, i);
      KeepOrDrop(std::move(entry), true);
    }
  }
}

DWORD CAudioCodecFormats::PrepareFormatEnumeration(int32_t pass) {
  const DWORD index = static_cast<DWORD>(codecNumber - 1);
  const BOOL vbr = pass == 1 ? TRUE : FALSE;
  // A refused pass counts as 0 formats, so the caller's loop adds nothing for it.
  if (FAILED(ConfigureCodecEnumeration(codecInfo.Get(), WMMEDIATYPE_Audio, index, vbr, pass == 1 ? 1 : 0))) return 0;
  DWORD count = 0;
  return SUCCEEDED(codecInfo->GetCodecFormatCount(WMMEDIATYPE_Audio, index, &count)) ? count : 0;
}

void CAudioCodecFormats::ReadCodecSubtype() {
  ComPtr<IWMStreamConfig> format;
  if (FAILED(codecInfo->GetCodecFormat(WMMEDIATYPE_Audio, static_cast<DWORD>(codecNumber - 1), 0,
                                       format.ReleaseAndGetAddressOf())))
    return;
  const std::vector<uint8_t> block = ReadMediaType(format.Get());
  if (!block.empty()) subtype = reinterpret_cast<const WM_MEDIA_TYPE*>(block.data())->subtype;
}

// Writing the key comes last for a runtime codec, since the key decides whether the entry is kept:
// each return before PutKey leaves it zero, and KeepOrDrop then discards the entry whatever its
// description says.
void CAudioCodecFormats::FillFormatEntry(AudioFormatEntry& entry, int32_t pass, DWORD formatIndex) {
  if (codecNumber == 0) {
    DWORD rate = 0;
    WORD channels = 0, bits = 0;
    if (FAILED(RawAudioFormatAt(formatIndex, &rate, &channels, &bits))) return;
    PutKey(entry.formatKey, rate, channels, bits, 0, 0);
    char text[64];
    std::snprintf(text, sizeof text, "%d Hz, %d Bits, %s", static_cast<int>(rate), static_cast<int>(bits),
                  channels == 1 ? "Mono" : "Stereo");
    const std::u16string wide(text, text + std::strlen(text));
    entry.description = CatalogString(wide.c_str());
    return;
  }
  const DWORD index = static_cast<DWORD>(codecNumber - 1);
  ComPtr<IWMStreamConfig> format;
  DWORD length = 0;
  // The first call gets the configuration and the length of the text, the second only the text. If
  // the second fails, the format can still be kept, described as "Unknown".
  if (FAILED(codecInfo->GetCodecFormatDesc(WMMEDIATYPE_Audio, index, formatIndex, format.ReleaseAndGetAddressOf(),
                                           nullptr, &length)))
    return;
  std::vector<WCHAR> buffer(size_t{length} + 1, u'\0');
  if (SUCCEEDED(codecInfo->GetCodecFormatDesc(WMMEDIATYPE_Audio, index, formatIndex, nullptr, buffer.data(), &length))) {
    // The extra slot ends the text whether or not the length counts a terminator: for length 10
    // the buffer has 11 slots and index 10 is cleared. The minimum keeps the index in range if the
    // second call reports a larger length.
    buffer[std::min<size_t>(length, buffer.size() - 1)] = u'\0';
    entry.description = CatalogString(buffer.data());
  }
  const std::vector<uint8_t> block = ReadMediaType(format.Get());
  if (block.empty()) return;
  const auto* type = reinterpret_cast<const WM_MEDIA_TYPE*>(block.data());
  // The copy below needs a whole WAVEFORMATEX; extension bytes behind it are not read.
  if (type->cbFormat < sizeof(WAVEFORMATEX) || !type->pbFormat) return;
  WAVEFORMATEX wave;
  std::memcpy(&wave, type->pbFormat, sizeof wave);
  // Only upper limits are checked, so a format that reports 0 bits per sample passes.
  if (wave.nChannels > 2 || wave.wBitsPerSample > 16) return;
  // With the pass in the key, a constant bitrate format and a VBR format that agree in all other
  // values remain two entries.
  PutKey(entry.formatKey, wave.nSamplesPerSec, wave.nChannels, wave.wBitsPerSample, wave.nAvgBytesPerSec,
         static_cast<uint8_t>(pass));
}

// Among equal keys the first one listed stays, even when the descriptions differ.
void CAudioCodecFormats::KeepOrDrop(AudioFormatEntry entry, bool unique) {
  bool keep = !KeyIsZero(entry.formatKey);
  if (keep && unique) {
    for (const AudioFormatEntry& kept : formats)
      if (std::memcmp(kept.formatKey, entry.formatKey, sizeof entry.formatKey) == 0) keep = false;
  }
  if (keep) formats.push_back(std::move(entry));
}

}  // namespace qovwmv
