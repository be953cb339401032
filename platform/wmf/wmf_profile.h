// The file's profile as the reader shows it: the list of streams, each with its number, stream
// type and bitrate.
#pragma once

#include "qovcom/unknown.h"

// {CCDD6F94-CDAD-41F5-BEE2-F6EC182F0CFC}
inline constexpr IID IID_IWMStreamConfig = {0xCCDD6F94, 0xCDAD, 0x41F5, {0xBE, 0xE2, 0xF6, 0xEC, 0x18, 0x2F, 0x0C, 0xFC}};
// {5BC47E41-54A7-44BE-AB17-5E9633911D01}
inline constexpr IID IID_IWMProfile = {0x5BC47E41, 0x54A7, 0x44BE, {0xAB, 0x17, 0x5E, 0x96, 0x33, 0x91, 0x1D, 0x01}};

struct IWMStreamConfig : IUnknown {
  // The stream number (1..127); E_POINTER for a null pointer.
  virtual HRESULT GetStreamNumber(WORD* number) = 0;
  // WMMEDIATYPE_Audio, WMMEDIATYPE_Video, QOVMEDIATYPE_Mpeg1Audio for MPEG-1 audio, or the
  // stream type identifier stored in the file for other streams; E_POINTER for null.
  virtual HRESULT GetStreamType(GUID* type) = 0;
  // Bits per second: the file's stream bitrate, else the extended stream properties' data
  // bitrate, else for audio the wave format's byte rate × 8, else 0; E_POINTER for null.
  virtual HRESULT GetBitrate(DWORD* bitrate) = 0;
};

struct IWMProfile : IUnknown {
  // The number of streams; NS_E_INVALID_REQUEST while no file is open, E_POINTER for null.
  virtual HRESULT GetStreamCount(DWORD* count) = 0;
  // A new stream configuration for the stream at `index` in header order (E_INVALIDARG past
  // the last); NS_E_INVALID_REQUEST while no file is open, E_POINTER for null.
  virtual HRESULT GetStream(DWORD index, IWMStreamConfig** config) = 0;
};

namespace wmf {

struct StreamConfigValues {
  WORD number = 0;
  GUID type{};
  DWORD bitrate = 0;
};

// A new stream configuration holding `values`, with one reference.
HRESULT CreateStreamConfig(const StreamConfigValues& values, IWMStreamConfig** out);

}  // namespace wmf
