// The catalogue of the Windows Media audio and video codecs the runtime offers, with the
// formats each audio codec can encode; built once per WMVFile and read-only afterwards.
// Position 0 of each list is "Uncompressed" once the runtime's codec information is reached;
// without codec information both lists are empty, which every reader takes as "every index
// out of range".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qovcom/guid.h"
#include "qovcom/oleauto.h"

namespace qovwmv {

// One audio format of a codec.
struct AudioFormatEntry {
  // Identifies the format (rate, channels, bits, bytes per second, pass); all zero when not filled.
  uint8_t formatKey[16] = {};
  BSTR description = nullptr;  // owned; "Unknown" until filled
  int32_t formatIndex = 0;     // index in the codec's format enumeration of its pass
  bool vbr = false;            // a format of pass 1
  int32_t passes = 0;          // the pass, 0 or 1
};

// One audio codec and the formats kept for it. Owns its strings.
class CAudioCodecFormats {
 public:
  // "Uncompressed" with no formats and a null subtype.
  explicit CAudioCodecFormats(int32_t codecNumber);
  ~CAudioCodecFormats();
  CAudioCodecFormats(const CAudioCodecFormats&) = delete;
  CAudioCodecFormats& operator=(const CAudioCodecFormats&) = delete;

  // A process-heap block of one new BSTR copy per format, in list order (no count of its own);
  // the caller owns the block and the strings. Null when there are no formats or memory runs out.
  BSTR* GetFormatNames() const;

  GUID subtype{};         // media subtype of the codec's formats; null for "Uncompressed"
  BSTR name = nullptr;    // owned
  int32_t codecNumber;    // 0 for "Uncompressed", runtime index + 1 otherwise
  std::vector<AudioFormatEntry> formats;
};

// One video codec. Owns its name.
class CVideoCodecInfo {
 public:
  // "Uncompressed" with a null subtype and both flags false.
  explicit CVideoCodecInfo(int32_t codecNumber);
  ~CVideoCodecInfo();
  CVideoCodecInfo(const CVideoCodecInfo&) = delete;
  CVideoCodecInfo& operator=(const CVideoCodecInfo&) = delete;

  GUID subtype{};        // subtype of the codec's format 0; null for "Uncompressed"
  BSTR name = nullptr;   // owned
  int32_t codecNumber;   // 0 for "Uncompressed", runtime index + 1 otherwise
  bool supportsVbr = false;      // accepts one-pass VBR enumeration
  bool supportsTwoPass = false;  // also accepts two-pass VBR enumeration
};

class CodecCatalog {
 public:
  // Builds both lists from the runtime's codec information. The runtime layer offers no codec
  // information yet, so both lists stay empty. Throws std::bad_alloc when memory runs out.
  CodecCatalog();
  CodecCatalog(const CodecCatalog&) = delete;
  CodecCatalog& operator=(const CodecCatalog&) = delete;

  std::vector<std::unique_ptr<CAudioCodecFormats>> audioCodecs;
  std::vector<std::unique_ptr<CVideoCodecInfo>> videoCodecs;
};

}  // namespace qovwmv
