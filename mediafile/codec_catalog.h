// The catalogue of the Windows Media audio and video codecs the runtime offers, with the
// formats each audio codec can encode; built once per WMVFile and read-only afterwards.
// Position 0 of each list is "Uncompressed" once the runtime's codec information is reached
// (PCM audio with the 36 formats of the uncompressed audio table; uncompressed video); the
// codecs follow in the runtime's order, minus those that give no subtype or keep no format.
// Without codec information both lists are empty, which every reader takes as "every index
// out of range". Each entry keeps its codecNumber (runtime index + 1), as a list position is
// not the runtime's index.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qovcom/bstr_heap_block.h"
#include "qovcom/bstr_owner.h"
#include "qovcom/com_ptr.h"
#include "qovcom/guid.h"
#include "qovcom/oleauto.h"
#include "wmf_codec_info.h"

namespace qovwmv {

// One audio format of a codec.
struct AudioFormatEntry {
  // Identifies the format: samples per second (bytes 0-3), channels (4-5), bits per sample
  // (6-7), average bytes per second (8-11, 0 for uncompressed), pass (14: 0 constant bitrate,
  // 1 one-pass VBR), all little-endian, the rest 0. All zero when not filled.
  uint8_t formatKey[16] = {};
  qovcom::BstrOwner description;  // "Unknown" until filled
  int32_t formatIndex = 0;        // index in the codec's format enumeration of its pass
  bool vbr = false;               // a format of pass 1
  int32_t passes = 0;             // the pass, 0 or 1
};

// One audio codec and the formats kept for it. Owns its strings.
class CAudioCodecFormats {
 public:
  // Reads the codec `codecNumber` - 1 of `codecInfo` (0: "Uncompressed" with the uncompressed
  // audio table). Throws std::bad_alloc when memory runs out.
  CAudioCodecFormats(IWMCodecInfo3* codecInfo, int32_t codecNumber);
  CAudioCodecFormats(const CAudioCodecFormats&) = delete;
  CAudioCodecFormats& operator=(const CAudioCodecFormats&) = delete;

  // A process-heap block of one new BSTR copy per format, in list order (no count of its own);
  // the caller owns the block and the strings. Null when there are no formats or memory runs out.
  BSTR* GetFormatNames() const;
  // One new copy of each description, in list order, in a block of `slots` slots (at least one
  // per format), the rest null; a copy that cannot be made leaves its slot null. Empty when the
  // block cannot be made.
  qovcom::BstrHeapBlock CopyFormatNames(size_t slots) const;

  ComPtr<IWMCodecInfo3> codecInfo;
  GUID subtype{};         // media subtype of the codec's formats; null for "Uncompressed"
  qovcom::BstrOwner name;
  int32_t codecNumber;    // 0 for "Uncompressed", runtime index + 1 otherwise
  std::vector<AudioFormatEntry> formats;

 private:
  void ReadUncompressedFormats();
  void ReadCodecFormats();
  // Sets the enumeration for the pass (0 constant bitrate, 1 one-pass VBR); the number of
  // formats to read, 0 when the codec refuses the pass.
  DWORD PrepareFormatEnumeration(int32_t pass);
  // The subtype of format 0 under the settings in force; unchanged on any failure.
  void ReadCodecSubtype();
  // Fills the key and description of `entry`; a failure leaves the key zero.
  void FillFormatEntry(AudioFormatEntry& entry, int32_t pass, DWORD formatIndex);
  // Appends `entry` unless its key is zero or (when `unique`) already listed.
  void KeepOrDrop(AudioFormatEntry entry, bool unique);
};

// One video codec. Owns its name.
class CVideoCodecInfo {
 public:
  // Reads the codec `codecNumber` - 1 of `codecInfo` (0: "Uncompressed", null subtype, both
  // flags false). Throws std::bad_alloc when memory runs out.
  CVideoCodecInfo(IWMCodecInfo3* codecInfo, int32_t codecNumber);
  CVideoCodecInfo(const CVideoCodecInfo&) = delete;
  CVideoCodecInfo& operator=(const CVideoCodecInfo&) = delete;

  ComPtr<IWMCodecInfo3> codecInfo;
  GUID subtype{};        // subtype of the codec's format 0; null for "Uncompressed" and WMVP
  qovcom::BstrOwner name;
  int32_t codecNumber;   // 0 for "Uncompressed", runtime index + 1 otherwise
  bool supportsVbr = false;      // accepts one-pass VBR enumeration
  bool supportsTwoPass = false;  // also accepts two-pass VBR enumeration
};

class CodecCatalog {
 public:
  // Builds both lists from a new profile manager's codec information; without it both lists
  // stay empty. Throws std::bad_alloc when memory runs out.
  CodecCatalog();
  CodecCatalog(const CodecCatalog&) = delete;
  CodecCatalog& operator=(const CodecCatalog&) = delete;

  ComPtr<IWMCodecInfo3> codecInfo;
  std::vector<std::unique_ptr<CAudioCodecFormats>> audioCodecs;
  std::vector<std::unique_ptr<CVideoCodecInfo>> videoCodecs;
};

}  // namespace qovwmv
