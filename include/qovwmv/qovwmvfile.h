// Client view of the QovWMVFile module: the identifiers of its classes, interfaces, type
// library and application, the two dual interfaces in vtable order and their dispids.
//
// Every member returns an HRESULT. Properties are reached through get_Name / put_Name pairs.
// ReadVideoFast and WriteVideoFast are declared with a BYTE pointer, and the caller passes the
// SAFEARRAY descriptor of the frame array in its place.
#pragma once

#include "qovcom/dispatch.h"
#include "qovcom/guid.h"
#include "qovcom/oleauto.h"

// {880D7370-D3A9-4739-AD33-2472CA635FDA}: the WMVFile class.
inline constexpr CLSID CLSID_WMVFile = {
    0x880D7370, 0xD3A9, 0x4739, {0xAD, 0x33, 0x24, 0x72, 0xCA, 0x63, 0x5F, 0xDA}};
// {8AEBE9B8-D2C5-4225-AF79-8DF6B7F86A18}: the QovProfileManager class.
inline constexpr CLSID CLSID_QovProfileManager = {
    0x8AEBE9B8, 0xD2C5, 0x4225, {0xAF, 0x79, 0x8D, 0xF6, 0xB7, 0xF8, 0x6A, 0x18}};
// {17690EFE-33E0-4C6D-A515-9B346C0C9905}: IWMVFile.
inline constexpr IID IID_IWMVFile = {
    0x17690EFE, 0x33E0, 0x4C6D, {0xA5, 0x15, 0x9B, 0x34, 0x6C, 0x0C, 0x99, 0x05}};
// {862C897F-3FFC-474E-88FB-AE85EE486393}: IQovProfileManager.
inline constexpr IID IID_IQovProfileManager = {
    0x862C897F, 0x3FFC, 0x474E, {0x88, 0xFB, 0xAE, 0x85, 0xEE, 0x48, 0x63, 0x93}};
// {25E911AE-5BC1-4E8D-8010-E000F5988A88}: the outgoing dispatch interface _IWMVFileEvents
// (no members; nothing is ever sent through it).
inline constexpr IID DIID__IWMVFileEvents = {
    0x25E911AE, 0x5BC1, 0x4E8D, {0x80, 0x10, 0xE0, 0x00, 0xF5, 0x98, 0x8A, 0x88}};
// {831ED37A-4690-4FC6-BB84-C5F27937419B}: the type library QovWMVFileLib 1.0.
inline constexpr GUID LIBID_QovWMVFileLib = {
    0x831ED37A, 0x4690, 0x4FC6, {0xBB, 0x84, 0xC5, 0xF2, 0x79, 0x37, 0x41, 0x9B}};
// {9C150FC7-65BA-4836-8C2B-61543CEE7E35}: the application entry QovWMVFile.
inline constexpr GUID APPID_QovWMVFile = {
    0x9C150FC7, 0x65BA, 0x4836, {0x8C, 0x2B, 0x61, 0x54, 0x3C, 0xEE, 0x7E, 0x35}};

// Programmatic identifiers the module registers (the versioned form is what the
// version-independent one's CurVer names).
inline constexpr const char* kProgIdWMVFile = "QovWMVFile.WMVFile.1";
inline constexpr const char* kProgIdWMVFileIndependent = "QovWMVFile.WMVFile";
inline constexpr const char* kProgIdQovProfileManager = "QovWMVFile.QovProfileManager.1";
inline constexpr const char* kProgIdQovProfileManagerIndependent = "QovWMVFile.QovProfileManager";

// The results of IWMVFile's failures, each with its error record's text.
namespace WMVFileResult {
inline constexpr HRESULT Unexpected = MakeHResult(0x80040300);        // "Unexpected error."
inline constexpr HRESULT Busy = MakeHResult(0x80040301);              // "Busy error."
inline constexpr HRESULT Memory = MakeHResult(0x80040302);            // "Memory error."
inline constexpr HRESULT FileAccess = MakeHResult(0x80040303);        // "File access error."
inline constexpr HRESULT FileFormat = MakeHResult(0x80040304);        // "File format error."
inline constexpr HRESULT VideoUnsupported = MakeHResult(0x80040305);  // "Video format unsupported."
inline constexpr HRESULT AudioUnsupported = MakeHResult(0x80040306);  // "Audio format unsupported."
inline constexpr HRESULT InvalidOperation = MakeHResult(0x80040307);  // "Invalid operation."
inline constexpr HRESULT InvalidArgument = MakeHResult(0x80040308);   // "Invalid argument."
inline constexpr HRESULT NotInstalled = MakeHResult(0x80040309);      // "Control not installed."
inline constexpr HRESULT IndexOutOfRange = MakeHResult(0x8004030A);   // "Index out of range."
inline constexpr HRESULT QuickTimeContainer = MakeHResult(0x80040401);
inline constexpr HRESULT QuickTimeVideoDescription = MakeHResult(0x80040402);
inline constexpr HRESULT QuickTimeAudioDescription = MakeHResult(0x80040403);
inline constexpr HRESULT QuickTimeAudioCodec = MakeHResult(0x80040404);
inline constexpr HRESULT QuickTimeVideoCodec = MakeHResult(0x80040405);
inline constexpr HRESULT AviContainer = MakeHResult(0x80040501);
inline constexpr HRESULT AcmAudioCodec = MakeHResult(0x80040502);
inline constexpr HRESULT AcmVideoCodec = MakeHResult(0x80040503);
inline constexpr HRESULT DvdProtected = MakeHResult(0x80040601);
inline constexpr HRESULT OutputDriver = MakeHResult(0x80040701);
inline constexpr HRESULT InputDriver = MakeHResult(0x80040702);
inline constexpr HRESULT MixerDriver = MakeHResult(0x80040703);
inline constexpr HRESULT AspiDriver = MakeHResult(0x80040704);
inline constexpr HRESULT StreamUnavailable = MakeHResult(0x80040705);  // "The stream is closed or unavailable."
}  // namespace WMVFileResult

// Dispids of IWMVFile; a property's get and put share one dispid.
namespace WMVFileDispId {
inline constexpr DISPID OpenFile = 0x1;
inline constexpr DISPID CreateFile = 0x2;
inline constexpr DISPID CloseFile = 0x3;
inline constexpr DISPID ReadAudio = 0x4;
inline constexpr DISPID ReadVideo = 0x6;
inline constexpr DISPID ReadVideoFast = 0x7;
inline constexpr DISPID WriteAudio = 0x8;
inline constexpr DISPID WriteVideo = 0xa;
inline constexpr DISPID WriteVideoFast = 0xb;
inline constexpr DISPID Seek = 0xc;
inline constexpr DISPID SeekToFrame = 0xd;
inline constexpr DISPID SeekToSample = 0xe;
inline constexpr DISPID SetAudioArrayFormat = 0xf;
inline constexpr DISPID SetVideoArrayFormat = 0x10;
inline constexpr DISPID IsWMVFile = 0x14;
inline constexpr DISPID SkipVideo = 0x19;
inline constexpr DISPID SkipAudio = 0x1a;
inline constexpr DISPID hasAudio = 0x1e;
inline constexpr DISPID audioFormatTag = 0x1f;
inline constexpr DISPID audioChannels = 0x20;
inline constexpr DISPID audioFrequency = 0x21;
inline constexpr DISPID audioBitrate = 0x22;
inline constexpr DISPID audioCurrentTime = 0x23;
inline constexpr DISPID audioCurrentSample = 0x24;
inline constexpr DISPID audioDuration = 0x25;
inline constexpr DISPID audioSamplesCount = 0x26;
inline constexpr DISPID audioCodecName = 0x27;
inline constexpr DISPID hasVideo = 0x28;
inline constexpr DISPID videoDuration = 0x29;
inline constexpr DISPID videoFramesCount = 0x2a;
inline constexpr DISPID videoFrameRate = 0x2b;
inline constexpr DISPID videoWidth = 0x2c;
inline constexpr DISPID videoHeight = 0x2d;
inline constexpr DISPID videoCurrentTime = 0x2e;
inline constexpr DISPID videoCurrentFrame = 0x2f;
inline constexpr DISPID videoBitrate = 0x30;
inline constexpr DISPID videoCodecName = 0x31;
inline constexpr DISPID LoadWMVProfileFile = 0x32;
inline constexpr DISPID SetWMVProfileNum = 0x33;
inline constexpr DISPID GetWMVProfileNum = 0x34;
inline constexpr DISPID GetWMVProfileCount = 0x35;
inline constexpr DISPID GetWMVProfileName = 0x36;
inline constexpr DISPID IsWMVFileIndexed = 0x37;
inline constexpr DISPID InterleavingRate = 0x50;
inline constexpr DISPID ResizingMode = 0x51;
inline constexpr DISPID GetKeyFrameCount = 0x5a;
inline constexpr DISPID GetKeyFrameNum = 0x5b;
inline constexpr DISPID IsKeyFrame = 0x5c;
inline constexpr DISPID SetAdditionalParam = 0x8f;
inline constexpr DISPID GetAdditionalParam = 0x90;
}  // namespace WMVFileDispId

// Dispids of IQovProfileManager; a property's get and put share one dispid.
namespace QovProfileManagerDispId {
inline constexpr DISPID LoadProfiles = 0x1;
inline constexpr DISPID SaveProfiles = 0x2;
inline constexpr DISPID AddProfile = 0x3;
inline constexpr DISPID DeleteProfile = 0x4;
inline constexpr DISPID UpdateProfile = 0x5;
inline constexpr DISPID profileNum = 0xb;
inline constexpr DISPID profileVersion = 0xc;
inline constexpr DISPID profileName = 0xd;
inline constexpr DISPID profileCount = 0xe;
inline constexpr DISPID videoWidth = 0xf;
inline constexpr DISPID videoHeight = 0x10;
inline constexpr DISPID videoFrameRate = 0x11;
inline constexpr DISPID videoBitrate = 0x12;
inline constexpr DISPID videoSecPerKey = 0x13;
inline constexpr DISPID hasVideo = 0x14;
inline constexpr DISPID audioFrequency = 0x1f;
inline constexpr DISPID audioChannels = 0x20;
inline constexpr DISPID audioBitrate = 0x21;
inline constexpr DISPID hasAudio = 0x22;
}  // namespace QovProfileManagerDispId

// One Windows Media file opened for reading or created for writing. A call in a file state
// that does not allow it fails with 0x80040307 "Invalid operation."; failures publish an error
// record (ISupportErrorInfo answers yes for this interface).
struct IWMVFile : IDispatch {
  // Files: open for reading, create for writing, close (closing with no file does nothing).
  virtual HRESULT OpenFile(BSTR fileName) = 0;
  virtual HRESULT CreateFile(BSTR fileName) = 0;
  virtual HRESULT CloseFile() = 0;
  // Reads: an empty array (or a false Result) with success means nothing is left.
  virtual HRESULT ReadAudio(LONG nSamples, SAFEARRAY** pAudio) = 0;
  virtual HRESULT ReadVideo(SAFEARRAY** pVideo) = 0;
  virtual HRESULT ReadVideoFast(BYTE* pVideo, VARIANT_BOOL* Result) = 0;
  // Writes into a file created by CreateFile.
  virtual HRESULT WriteAudio(SAFEARRAY** pAudio) = 0;
  virtual HRESULT WriteVideo(SAFEARRAY** pVideo) = 0;
  virtual HRESULT WriteVideoFast(BYTE* pVideo) = 0;
  // Seeks by milliseconds, frames or samples; every seek lands on a frame.
  virtual HRESULT Seek(LONG timePos) = 0;
  virtual HRESULT SeekToFrame(LONG framePos) = 0;
  virtual HRESULT SeekToSample(LONG samplePos) = 0;
  // The formats of the client's audio and frame arrays, and the file test.
  virtual HRESULT SetAudioArrayFormat(LONG Frequency, LONG Channels) = 0;
  virtual HRESULT SetVideoArrayFormat(LONG Width, LONG Height, double frameRate) = 0;
  virtual HRESULT IsWMVFile(BSTR fileName, VARIANT_BOOL* Result) = 0;
  // Skips forward without delivering.
  virtual HRESULT SkipVideo(LONG nFrames) = 0;
  virtual HRESULT SkipAudio(LONG nSamples) = 0;
  // Properties of the open file and of the reading position.
  virtual HRESULT get_hasAudio(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_hasAudio(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_audioFormatTag(LONG* pVal) = 0;
  virtual HRESULT get_audioChannels(LONG* pVal) = 0;
  virtual HRESULT get_audioFrequency(LONG* pVal) = 0;
  virtual HRESULT get_audioBitrate(LONG* pVal) = 0;
  virtual HRESULT get_audioCurrentTime(LONG* pVal) = 0;
  virtual HRESULT get_audioCurrentSample(LONG* pVal) = 0;
  virtual HRESULT get_audioDuration(LONG* pVal) = 0;
  virtual HRESULT get_audioSamplesCount(LONG* pVal) = 0;
  virtual HRESULT get_audioCodecName(BSTR* pVal) = 0;
  virtual HRESULT get_hasVideo(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_hasVideo(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_videoDuration(LONG* pVal) = 0;
  virtual HRESULT get_videoFramesCount(LONG* pVal) = 0;
  virtual HRESULT get_videoFrameRate(double* pVal) = 0;
  virtual HRESULT get_videoWidth(LONG* pVal) = 0;
  virtual HRESULT get_videoHeight(LONG* pVal) = 0;
  virtual HRESULT get_videoCurrentTime(LONG* pVal) = 0;
  virtual HRESULT get_videoCurrentFrame(LONG* pVal) = 0;
  virtual HRESULT get_videoBitrate(LONG* pVal) = 0;
  virtual HRESULT get_videoCodecName(BSTR* pVal) = 0;
  // Encoding profiles: the profile list file, the selected profile and its name.
  virtual HRESULT LoadWMVProfileFile(BSTR profileFileName) = 0;
  virtual HRESULT SetWMVProfileNum(LONG nProfile) = 0;
  virtual HRESULT GetWMVProfileNum(LONG* pVal) = 0;
  virtual HRESULT GetWMVProfileCount(LONG* pVal) = 0;
  virtual HRESULT GetWMVProfileName(BSTR* pVal) = 0;
  virtual HRESULT IsWMVFileIndexed(VARIANT_BOOL* pVal) = 0;
  // Reading settings and key frames.
  virtual HRESULT get_InterleavingRate(LONG* pVal) = 0;
  virtual HRESULT put_InterleavingRate(LONG newVal) = 0;
  virtual HRESULT get_ResizingMode(LONG* pVal) = 0;
  virtual HRESULT put_ResizingMode(LONG newVal) = 0;
  virtual HRESULT GetKeyFrameCount(LONG* pVal) = 0;
  virtual HRESULT GetKeyFrameNum(LONG keyFrameIndex, LONG* pVal) = 0;
  virtual HRESULT IsKeyFrame(LONG nFrame, VARIANT_BOOL* pVal) = 0;
  // Named extra parameters (case-sensitive keys; unknown names are ignored with success).
  virtual HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) = 0;
  virtual HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) = 0;
};

// An editable list of up to 1000 encoding profiles. Gets read the stored profile selected by
// profileNum; puts write the pending values of the next profile to be built.
struct IQovProfileManager : IDispatch {
  // The stored list: load and save as a profile list file, add, delete and replace entries.
  virtual HRESULT LoadProfiles(BSTR fileName) = 0;
  virtual HRESULT SaveProfiles(BSTR fileName) = 0;
  virtual HRESULT AddProfile() = 0;
  virtual HRESULT DeleteProfile(LONG ProfileIndex) = 0;
  virtual HRESULT UpdateProfile(LONG ProfileIndex) = 0;
  // profileNum selects the stored profile the gets read; it is not checked against the list.
  virtual HRESULT get_profileNum(LONG* pVal) = 0;
  virtual HRESULT put_profileNum(LONG newVal) = 0;
  virtual HRESULT get_profileVersion(LONG* pVal) = 0;
  virtual HRESULT put_profileVersion(LONG newVal) = 0;
  virtual HRESULT get_profileName(BSTR* pVal) = 0;
  virtual HRESULT put_profileName(BSTR newVal) = 0;
  virtual HRESULT get_profileCount(LONG* pVal) = 0;
  // Stream values: a get reads the selected stored profile, a put the pending profile.
  virtual HRESULT get_videoWidth(LONG* pVal) = 0;
  virtual HRESULT put_videoWidth(LONG newVal) = 0;
  virtual HRESULT get_videoHeight(LONG* pVal) = 0;
  virtual HRESULT put_videoHeight(LONG newVal) = 0;
  virtual HRESULT get_videoFrameRate(double* pVal) = 0;
  virtual HRESULT put_videoFrameRate(double newVal) = 0;
  virtual HRESULT get_videoBitrate(LONG* pVal) = 0;
  virtual HRESULT put_videoBitrate(LONG newVal) = 0;
  virtual HRESULT get_videoSecPerKey(LONG* pVal) = 0;
  virtual HRESULT put_videoSecPerKey(LONG newVal) = 0;
  virtual HRESULT get_hasVideo(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_hasVideo(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_audioFrequency(LONG* pVal) = 0;
  virtual HRESULT put_audioFrequency(LONG newVal) = 0;
  virtual HRESULT get_audioChannels(LONG* pVal) = 0;
  virtual HRESULT put_audioChannels(LONG newVal) = 0;
  virtual HRESULT get_audioBitrate(LONG* pVal) = 0;
  virtual HRESULT put_audioBitrate(LONG newVal) = 0;
  virtual HRESULT get_hasAudio(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_hasAudio(VARIANT_BOOL newVal) = 0;
};
