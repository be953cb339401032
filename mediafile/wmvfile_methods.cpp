// The members of IWMVFile. Each is filled in by the part of the class that owns it.
#include "wmvfile.h"

namespace qovwmv {

HRESULT CWMVFile::OpenFile(BSTR /*fileName*/) { return E_NOTIMPL; }
HRESULT CWMVFile::CreateFile(BSTR /*fileName*/) { return E_NOTIMPL; }
HRESULT CWMVFile::CloseFile() { return E_NOTIMPL; }
HRESULT CWMVFile::ReadAudio(LONG /*nSamples*/, SAFEARRAY** /*pAudio*/) { return E_NOTIMPL; }
HRESULT CWMVFile::ReadVideo(SAFEARRAY** /*pVideo*/) { return E_NOTIMPL; }
HRESULT CWMVFile::ReadVideoFast(BYTE* /*pVideo*/, VARIANT_BOOL* /*Result*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteAudio(SAFEARRAY** /*pAudio*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteVideo(SAFEARRAY** /*pVideo*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteVideoFast(BYTE* /*pVideo*/) { return E_NOTIMPL; }
HRESULT CWMVFile::Seek(LONG /*timePos*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SeekToFrame(LONG /*framePos*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SeekToSample(LONG /*samplePos*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SetAudioArrayFormat(LONG /*Frequency*/, LONG /*Channels*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SetVideoArrayFormat(LONG /*Width*/, LONG /*Height*/, double /*frameRate*/) { return E_NOTIMPL; }
HRESULT CWMVFile::IsWMVFile(BSTR /*fileName*/, VARIANT_BOOL* /*Result*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SkipVideo(LONG /*nFrames*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SkipAudio(LONG /*nSamples*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_hasAudio(VARIANT_BOOL* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::put_hasAudio(VARIANT_BOOL /*newVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_audioFormatTag(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_audioChannels(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_audioFrequency(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_audioBitrate(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_audioCurrentTime(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_audioCurrentSample(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_audioDuration(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_audioSamplesCount(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_audioCodecName(BSTR* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_hasVideo(VARIANT_BOOL* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::put_hasVideo(VARIANT_BOOL /*newVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_videoDuration(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_videoFramesCount(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_videoFrameRate(double* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_videoWidth(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_videoHeight(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_videoCurrentTime(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_videoCurrentFrame(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_videoBitrate(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_videoCodecName(BSTR* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::LoadWMVProfileFile(BSTR /*profileFileName*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SetWMVProfileNum(LONG /*nProfile*/) { return E_NOTIMPL; }
HRESULT CWMVFile::GetWMVProfileNum(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::GetWMVProfileCount(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::GetWMVProfileName(BSTR* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::IsWMVFileIndexed(VARIANT_BOOL* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_InterleavingRate(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::put_InterleavingRate(LONG /*newVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::get_ResizingMode(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::put_ResizingMode(LONG /*newVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::GetKeyFrameCount(LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::GetKeyFrameNum(LONG /*keyFrameIndex*/, LONG* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::IsKeyFrame(LONG /*nFrame*/, VARIANT_BOOL* /*pVal*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SetAdditionalParam(BSTR /*ParamName*/, VARIANT /*ParamValue*/) { return E_NOTIMPL; }
HRESULT CWMVFile::GetAdditionalParam(BSTR /*ParamName*/, VARIANT* /*ParamValue*/) { return E_NOTIMPL; }

}  // namespace qovwmv
