/*
 * Creates CWMVFile objects through the COM server's template and returns its HRESULT unchanged.
 */
#include "wmvfile_factory.h"

#include "qovcom_server/com_server.h"
#include "wmvfile.h"

namespace qovwmv {

HRESULT CreateWMVFileObject(IUnknown* outer, REFIID iid, void** out) {
  return qovcom::CreateServerObject<CWMVFile>(outer, iid, out);
}

}  // namespace qovwmv
