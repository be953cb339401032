/*
 * Keeps a stream's encoder properties as typed raw bytes and checks whether a stream configuration
 * can go into a profile. The DWORD accessors convert to and from the byte form on top of
 * FindProperty and SetProperty. ValidateStream checks the number and major type first, then leaves
 * the format to the audio or video check.
 */
#include "wmf_stream_settings.h"

#include <cstring>
#include <cstdlib>

#include "wmf_codec_list.h"
#include "wmf_results.h"

namespace wmf {

// Names match exactly, case included. The pointer is into `properties` and goes stale when the
// vector grows.
const StreamProperty* StreamSettings::FindProperty(std::u16string_view name) const {
  for (const StreamProperty& property : properties)
    if (property.name == name) return &property;
  return nullptr;
}

// Replaces in place, so the order of the properties is kept and no second entry of the name is
// added.
void StreamSettings::SetProperty(std::u16string_view name, WMT_ATTR_DATATYPE type, std::vector<uint8_t> value) {
  for (StreamProperty& property : properties) {
    if (property.name == name) {
      property.type = type;
      property.value = std::move(value);
      return;
    }
  }
  properties.push_back(StreamProperty{std::u16string(name), type, std::move(value)});
}

std::optional<DWORD> StreamSettings::DwordProperty(std::u16string_view name) const {
  const StreamProperty* property = FindProperty(name);
  // The size is checked before the copy below, which reads exactly four bytes.
  if (!property || property->value.size() != sizeof(DWORD)) return std::nullopt;
  if (property->type != WMT_TYPE_DWORD && property->type != WMT_TYPE_BOOL) return std::nullopt;
  DWORD value = 0;
  std::memcpy(&value, property->value.data(), sizeof value);
  return value;
}

void StreamSettings::SetDwordProperty(std::u16string_view name, WMT_ATTR_DATATYPE type, DWORD value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  SetProperty(name, type, std::move(bytes));
}

bool IsProfileVersion(int64_t version) {
  return version == WMT_VER_4_0 || version == WMT_VER_7_0 || version == WMT_VER_8_0 || version == WMT_VER_9_0;
}

namespace {

constexpr LONG kMaxPictureSide = 16384;

HRESULT ValidateAudio(const MediaTypeBlock& type) {
  const auto* wave = FormatAs<WAVEFORMATEX>(type);
  if (type.formattype() != WMFORMAT_WaveFormatEx || !wave) return E_INVALIDARG;
  // cbSize is the format's own claim about the bytes behind the structure; they must lie within
  // the block.
  if (sizeof(WAVEFORMATEX) + wave->cbSize > type.format().size()) return E_INVALIDARG;
  if (type.subtype() != SubtypeFromCode(wave->wFormatTag)) return E_INVALIDARG;
  return CanEncodeAudio(*wave) ? S_OK : NS_E_INVALID_INPUT_FORMAT;
}

HRESULT ValidateVideo(const MediaTypeBlock& type) {
  const auto* video = FormatAs<VIDEOINFOHEADER>(type);
  if (type.formattype() != WMFORMAT_VideoInfo || !video) return E_INVALIDARG;
  const BITMAPINFOHEADER& picture = video->bmiHeader;
  if (picture.biWidth <= 0 || picture.biWidth > kMaxPictureSide) return NS_E_INVALID_INPUT_FORMAT;
  // Widened to 64 bits because the lowest LONG has no 32-bit absolute value. Negative, top-down
  // heights pass down to -16384.
  if (picture.biHeight == 0 || std::abs(int64_t{picture.biHeight}) > kMaxPictureSide) return NS_E_INVALID_INPUT_FORMAT;
  return CanEncodeVideo(type.subtype()) ? S_OK : NS_E_INVALID_INPUT_FORMAT;
}

}  // namespace

HRESULT ValidateStream(const StreamSettings& stream) {
  if (stream.number < 1 || stream.number > 63) return E_INVALIDARG;
  if (stream.mediaType.empty() || stream.mediaType.majortype() != stream.streamType) return E_INVALIDARG;
  if (stream.streamType == WMMEDIATYPE_Audio) return ValidateAudio(stream.mediaType);
  if (stream.streamType == WMMEDIATYPE_Video) return ValidateVideo(stream.mediaType);
  return NS_E_INVALID_INPUT_FORMAT;
}

}  // namespace wmf
