// The members of IWMVFile not written yet: seeking, array formats, profiles and the
// extra parameters. Each moves to the file of its area when it is written.
#include "wmvfile.h"

namespace qovwmv {

HRESULT CWMVFile::Seek(LONG /*timePos*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SeekToFrame(LONG /*framePos*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SeekToSample(LONG /*samplePos*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SetAudioArrayFormat(LONG /*Frequency*/, LONG /*Channels*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SetVideoArrayFormat(LONG /*Width*/, LONG /*Height*/, double /*frameRate*/) { return E_NOTIMPL; }
HRESULT CWMVFile::LoadWMVProfileFile(BSTR /*profileFileName*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SetWMVProfileNum(LONG /*nProfile*/) { return E_NOTIMPL; }

}  // namespace qovwmv
