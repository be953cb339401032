// CWMVFile: the object behind the WMVFile class. It serves IWMVFile (dual: its IDispatch half
// answers from the module's type library), ISupportErrorInfo (yes for IWMVFile only) and
// IConnectionPointContainer with one connection point for _IWMVFileEvents, through which
// nothing is ever sent.
//
// Reference counting and identity come from qovcom::ComObject / ComAggregatedObject; this
// class supplies InterfaceFor, FinalConstruct and FinalRelease for them.
#pragma once

#include "connection_point.h"
#include "qovcom/errorinfo.h"
#include "qovwmv/qovwmvfile.h"

namespace qovwmv {

class CWMVFile : public IWMVFile, public ISupportErrorInfo, public IConnectionPointContainer {
 public:
  // Cannot fail: no connections, nothing acquired yet.
  CWMVFile();
  CWMVFile(const CWMVFile&) = delete;
  CWMVFile& operator=(const CWMVFile&) = delete;

  // The interface pointer for iid without a reference, or null. IUnknown, IDispatch and
  // IWMVFile give the same pointer.
  void* InterfaceFor(REFIID iid);
  // Second phase of creation; a failure ends the creation.
  HRESULT FinalConstruct();
  // Releases what the object holds; runs at final release and after a failed creation.
  void FinalRelease();

  // IDispatch: served from the type library's description of IWMVFile.
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                        DISPID* rgDispId) override;
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // S_OK for IID_IWMVFile, S_FALSE for any other interface.
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

  // An enumerator over the one connection point; E_POINTER for a null out.
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  // The point of DIID__IWMVFileEvents; CONNECT_E_NOCONNECTION for another interface,
  // E_POINTER for a null out.
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

  // IWMVFile, in vtable order.
  HRESULT OpenFile(BSTR fileName) override;
  HRESULT CreateFile(BSTR fileName) override;
  HRESULT CloseFile() override;
  HRESULT ReadAudio(LONG nSamples, SAFEARRAY** pAudio) override;
  HRESULT ReadVideo(SAFEARRAY** pVideo) override;
  HRESULT ReadVideoFast(BYTE* pVideo, VARIANT_BOOL* Result) override;
  HRESULT WriteAudio(SAFEARRAY** pAudio) override;
  HRESULT WriteVideo(SAFEARRAY** pVideo) override;
  HRESULT WriteVideoFast(BYTE* pVideo) override;
  HRESULT Seek(LONG timePos) override;
  HRESULT SeekToFrame(LONG framePos) override;
  HRESULT SeekToSample(LONG samplePos) override;
  HRESULT SetAudioArrayFormat(LONG Frequency, LONG Channels) override;
  HRESULT SetVideoArrayFormat(LONG Width, LONG Height, double frameRate) override;
  HRESULT IsWMVFile(BSTR fileName, VARIANT_BOOL* Result) override;
  HRESULT SkipVideo(LONG nFrames) override;
  HRESULT SkipAudio(LONG nSamples) override;
  HRESULT get_hasAudio(VARIANT_BOOL* pVal) override;
  HRESULT put_hasAudio(VARIANT_BOOL newVal) override;
  HRESULT get_audioFormatTag(LONG* pVal) override;
  HRESULT get_audioChannels(LONG* pVal) override;
  HRESULT get_audioFrequency(LONG* pVal) override;
  HRESULT get_audioBitrate(LONG* pVal) override;
  HRESULT get_audioCurrentTime(LONG* pVal) override;
  HRESULT get_audioCurrentSample(LONG* pVal) override;
  HRESULT get_audioDuration(LONG* pVal) override;
  HRESULT get_audioSamplesCount(LONG* pVal) override;
  HRESULT get_audioCodecName(BSTR* pVal) override;
  HRESULT get_hasVideo(VARIANT_BOOL* pVal) override;
  HRESULT put_hasVideo(VARIANT_BOOL newVal) override;
  HRESULT get_videoDuration(LONG* pVal) override;
  HRESULT get_videoFramesCount(LONG* pVal) override;
  HRESULT get_videoFrameRate(double* pVal) override;
  HRESULT get_videoWidth(LONG* pVal) override;
  HRESULT get_videoHeight(LONG* pVal) override;
  HRESULT get_videoCurrentTime(LONG* pVal) override;
  HRESULT get_videoCurrentFrame(LONG* pVal) override;
  HRESULT get_videoBitrate(LONG* pVal) override;
  HRESULT get_videoCodecName(BSTR* pVal) override;
  HRESULT LoadWMVProfileFile(BSTR profileFileName) override;
  HRESULT SetWMVProfileNum(LONG nProfile) override;
  HRESULT GetWMVProfileNum(LONG* pVal) override;
  HRESULT GetWMVProfileCount(LONG* pVal) override;
  HRESULT GetWMVProfileName(BSTR* pVal) override;
  HRESULT IsWMVFileIndexed(VARIANT_BOOL* pVal) override;
  HRESULT get_InterleavingRate(LONG* pVal) override;
  HRESULT put_InterleavingRate(LONG newVal) override;
  HRESULT get_ResizingMode(LONG* pVal) override;
  HRESULT put_ResizingMode(LONG newVal) override;
  HRESULT GetKeyFrameCount(LONG* pVal) override;
  HRESULT GetKeyFrameNum(LONG keyFrameIndex, LONG* pVal) override;
  HRESULT IsKeyFrame(LONG nFrame, VARIANT_BOOL* pVal) override;
  HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) override;
  HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) override;

 protected:
  ~CWMVFile();

 private:
  ConnectionPoint events_;
};

}  // namespace qovwmv
