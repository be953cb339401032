// Profiles and stream configurations of the Windows Media runtime, in their published method
// order: IWMStreamConfig (number, type, names, bitrate, buffer window), IWMStreamConfig2
// (transport), IWMStreamConfig3 (language) and IWMProfile (version, name, description, streams).
// The reader's view of a file's profile implements only the reading methods; the methods it has
// no use for answer E_NOTIMPL unless an implementation overrides them. The full objects that the
// profile manager makes are in wmf_profile_object.h.
#pragma once

#include "qovcom/unknown.h"
#include "wmf_media_types.h"

// {96406BDC-2B2B-11D3-B36B-00C04F6108FF}
inline constexpr IID IID_IWMStreamConfig = {0x96406BDC, 0x2B2B, 0x11D3, {0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF}};
// {7688D8CB-FC0D-43BD-9459-5A8DEC200CFA}
inline constexpr IID IID_IWMStreamConfig2 = {0x7688D8CB, 0xFC0D, 0x43BD, {0x94, 0x59, 0x5A, 0x8D, 0xEC, 0x20, 0x0C, 0xFA}};
// {CB164104-3AA9-45A7-9AC9-4DAEE131D6E1}
inline constexpr IID IID_IWMStreamConfig3 = {0xCB164104, 0x3AA9, 0x45A7, {0x9A, 0xC9, 0x4D, 0xAE, 0xE1, 0x31, 0xD6, 0xE1}};
// {96406BDB-2B2B-11D3-B36B-00C04F6108FF}
inline constexpr IID IID_IWMProfile = {0x96406BDB, 0x2B2B, 0x11D3, {0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF}};

// Versions of the runtime's profile format.
enum WMT_VERSION : int32_t {
  WMT_VER_4_0 = 0x00040000,
  WMT_VER_7_0 = 0x00070000,
  WMT_VER_8_0 = 0x00080000,
  WMT_VER_9_0 = 0x00090000,
};

enum WMT_TRANSPORT_TYPE : int32_t {
  WMT_Transport_Type_Unreliable = 0,
  WMT_Transport_Type_Reliable = 1,
};

// Names follow the runtime's two-call protocol: with a null buffer *length receives the length
// in characters with the NUL; a buffer shorter than that gives ASF_E_BUFFERTOOSMALL.
struct IWMStreamConfig : IUnknown {
  // WMMEDIATYPE_Audio, WMMEDIATYPE_Video, QOVMEDIATYPE_Mpeg1Audio for MPEG-1 audio, or the
  // stream type identifier stored in the file for other streams; E_POINTER for null.
  virtual HRESULT GetStreamType(GUID* type) = 0;
  // The stream number (1..127 in files, 1..63 in profiles); E_POINTER for a null pointer.
  virtual HRESULT GetStreamNumber(WORD* number) = 0;
  virtual HRESULT SetStreamNumber(WORD number) { (void)number; return E_NOTIMPL; }
  virtual HRESULT GetStreamName(WCHAR* name, WORD* length) { (void)name, (void)length; return E_NOTIMPL; }
  virtual HRESULT SetStreamName(const WCHAR* name) { (void)name; return E_NOTIMPL; }
  // The connection (input) name by which a writer's input is matched with the stream.
  virtual HRESULT GetConnectionName(WCHAR* name, WORD* length) { (void)name, (void)length; return E_NOTIMPL; }
  virtual HRESULT SetConnectionName(const WCHAR* name) { (void)name; return E_NOTIMPL; }
  // Bits per second: the file's stream bitrate, else the extended stream properties' data
  // bitrate, else for audio the wave format's byte rate × 8, else 0; E_POINTER for null.
  virtual HRESULT GetBitrate(DWORD* bitrate) = 0;
  virtual HRESULT SetBitrate(DWORD bitrate) { (void)bitrate; return E_NOTIMPL; }
  // Milliseconds of data a player buffers before playing.
  virtual HRESULT GetBufferWindow(DWORD* milliseconds) { (void)milliseconds; return E_NOTIMPL; }
  virtual HRESULT SetBufferWindow(DWORD milliseconds) { (void)milliseconds; return E_NOTIMPL; }
};

struct IWMStreamConfig2 : IWMStreamConfig {
  virtual HRESULT GetTransportType(WMT_TRANSPORT_TYPE* type) = 0;
  virtual HRESULT SetTransportType(WMT_TRANSPORT_TYPE type) = 0;
  // Data unit extensions are not kept: the three methods below answer E_NOTIMPL, the count 0.
  virtual HRESULT AddDataUnitExtension(GUID system, WORD dataSize, BYTE* info, DWORD infoSize) = 0;
  virtual HRESULT GetDataUnitExtensionCount(WORD* count) = 0;
  virtual HRESULT GetDataUnitExtension(WORD index, GUID* system, WORD* dataSize, BYTE* info, DWORD* infoSize) = 0;
  virtual HRESULT RemoveAllDataUnitExtensions() = 0;
};

struct IWMStreamConfig3 : IWMStreamConfig2 {
  // The RFC 1766 language name ("en-us"); "" when none was set.
  virtual HRESULT GetLanguage(WCHAR* language, WORD* length) = 0;
  virtual HRESULT SetLanguage(const WCHAR* language) = 0;
};

struct IWMProfile : IUnknown {
  virtual HRESULT GetVersion(WMT_VERSION* version) { (void)version; return E_NOTIMPL; }
  // Name and description: two-call protocol with DWORD lengths.
  virtual HRESULT GetName(WCHAR* name, DWORD* length) { (void)name, (void)length; return E_NOTIMPL; }
  virtual HRESULT SetName(const WCHAR* name) { (void)name; return E_NOTIMPL; }
  virtual HRESULT GetDescription(WCHAR* text, DWORD* length) { (void)text, (void)length; return E_NOTIMPL; }
  virtual HRESULT SetDescription(const WCHAR* text) { (void)text; return E_NOTIMPL; }
  // The number of streams; NS_E_INVALID_REQUEST while no file is open, E_POINTER for null.
  virtual HRESULT GetStreamCount(DWORD* count) = 0;
  // A stream configuration for the stream at `index` in header order (E_INVALIDARG past the
  // last); NS_E_INVALID_REQUEST while no file is open, E_POINTER for null.
  virtual HRESULT GetStream(DWORD index, IWMStreamConfig** config) = 0;
  virtual HRESULT GetStreamByNumber(WORD number, IWMStreamConfig** config) {
    (void)number, (void)config;
    return E_NOTIMPL;
  }
  virtual HRESULT RemoveStream(IWMStreamConfig* config) { (void)config; return E_NOTIMPL; }
  virtual HRESULT RemoveStreamByNumber(WORD number) { (void)number; return E_NOTIMPL; }
  // Adds a copy of `config`; later changes to `config` do not reach the profile.
  virtual HRESULT AddStream(IWMStreamConfig* config) { (void)config; return E_NOTIMPL; }
  // Replaces the stream of the same number with a copy of `config`.
  virtual HRESULT ReconfigStream(IWMStreamConfig* config) { (void)config; return E_NOTIMPL; }
  // A new stream configuration of major type `type`, not yet part of the profile.
  virtual HRESULT CreateNewStream(REFGUID type, IWMStreamConfig** config) {
    (void)type, (void)config;
    return E_NOTIMPL;
  }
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
