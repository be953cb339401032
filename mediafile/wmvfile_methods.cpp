// The members of IWMVFile not written yet: writing, seeking, array formats, profiles and the
// extra parameters. Each moves to the file of its area when it is written.
#include "wmvfile.h"

namespace qovwmv {

HRESULT CWMVFile::CreateFile(BSTR /*fileName*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteAudio(SAFEARRAY** /*pAudio*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteVideo(SAFEARRAY** /*pVideo*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteVideoFast(BYTE* /*pVideo*/) { return E_NOTIMPL; }
HRESULT CWMVFile::Seek(LONG /*timePos*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SeekToFrame(LONG /*framePos*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SeekToSample(LONG /*samplePos*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SetAudioArrayFormat(LONG /*Frequency*/, LONG /*Channels*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SetVideoArrayFormat(LONG /*Width*/, LONG /*Height*/, double /*frameRate*/) { return E_NOTIMPL; }

}  // namespace qovwmv
