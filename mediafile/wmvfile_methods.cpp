// The members of IWMVFile not written yet: writing, seeking, array formats, profiles and the
// extra parameters. Each moves to the file of its area when it is written.
#include "wmvfile.h"

namespace qovwmv {

HRESULT CWMVFile::CreateFile(BSTR /*fileName*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteAudio(SAFEARRAY** /*pAudio*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteVideo(SAFEARRAY** /*pVideo*/) { return E_NOTIMPL; }
HRESULT CWMVFile::WriteVideoFast(BYTE* /*pVideo*/) { return E_NOTIMPL; }
HRESULT CWMVFile::LoadWMVProfileFile(BSTR /*profileFileName*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SetWMVProfileNum(LONG /*nProfile*/) { return E_NOTIMPL; }
HRESULT CWMVFile::SetAdditionalParam(BSTR /*ParamName*/, VARIANT /*ParamValue*/) { return E_NOTIMPL; }
HRESULT CWMVFile::GetAdditionalParam(BSTR /*ParamName*/, VARIANT* /*ParamValue*/) { return E_NOTIMPL; }

}  // namespace qovwmv
