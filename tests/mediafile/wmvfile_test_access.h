// The tests' one way into a CWMVFile's private state: references to its parts, by the names
// the object uses.
#pragma once

#include "wmvfile.h"

namespace qovwmv {

// Gathers references to the parts of one CWMVFile so that a test can read or overwrite them in
// place. WMVFileTestAccess::Of binds them without copying, so setting videoReader to nullptr here
// clears the object's own reader. The references dangle once that object is destroyed.
struct WMVFileInternals {
  HANDLE& mutex;
  int32_t& state;
  HRESULT& lastResult;
  ComPtr<IAudioConverter>& audioConverter;
  ComPtr<IWMSyncReader>& audioReader;
  ComPtr<IWMSyncReader>& videoReader;
  ComPtr<IWMWriter>& writer;
  ComPtr<IWMProfileManager>& profileManager;
  ComPtr<IWMProfile>& wmProfile;
  ComPtr<IMpeg2VideoDecoder>& mpeg2Decoder;
  std::unique_ptr<frameconv::CFrameConverter>& frameConverter;
  std::unique_ptr<CodecCatalog>& codecCatalog;
  FileDescription& file;
  ArrayFormat& arrays;
  ReadSettings& settings;
  PictureSettings& picture;
  EncodingSettings& encoding;
  // This, held and frames come from the object's videoRead, audio and leftover from its audioRead;
  // those accessors must return references, or the binding in Of would not compile.
  VideoPosition& video;
  HeldPicture& held;
  FrameArrays& frames;
  AudioPosition& audio;
  AudioLeftover& leftover;
  std::deque<DecodedPicture>& decodedQueue;
  ProfileTable& profileTable;
  int32_t& profileNumber;
  qovcom::BstrOwner& profileName;
  CurrentProfile& currentProfile;
  WritingState& writing;
  qovcom::BstrOwner& videoCodecName;
  qovcom::BstrOwner& audioCodecName;
};

// CWMVFile has to name this class as a friend, since its static methods use private members
// directly.
class WMVFileTestAccess {
 public:
  static ErrorCode BuildCustomProfile(CWMVFile& object) { return object.BuildCustomProfile(); }
  static WMVFileInternals Of(CWMVFile& object) {
    // Initialisers bind by position, so their order must match the fields of WMVFileInternals.
    // Swapping two of one type, such as audioReader and videoReader, would still compile and hand
    // tests the wrong part.
    return {object.mutex,
            object.state,
            object.lastResult,
            object.audioConverter,
            object.audioReader,
            object.videoReader,
            object.writer,
            object.profileManager,
            object.wmProfile,
            object.mpeg2Decoder,
            object.frameConverter,
            object.codecCatalog,
            object.file,
            object.arrays,
            object.settings,
            object.picture,
            object.encoding,
            object.videoRead.position(),
            object.videoRead.held(),
            object.videoRead.frames(),
            object.audioRead.position(),
            object.audioRead.leftover(),
            object.decodedQueue,
            object.profileTable,
            object.profileNumber,
            object.profileName,
            object.currentProfile,
            object.writing,
            object.videoCodecName,
            object.audioCodecName};
  }
};

}  // namespace qovwmv
