// The members of IWMVFile not written yet: writing. Each moves to the file of its area when it is written.
#include "wmvfile.h"

namespace qovwmv {

HRESULT CWMVFile::CreateFile(BSTR /*fileName*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteAudio(SAFEARRAY** /*pAudio*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteVideo(SAFEARRAY** /*pVideo*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteVideoFast(BYTE* /*pVideo*/) { return E_NOTIMPL; }

}  // namespace qovwmv
