// LoadWMVProfileFile: the object's profile table, filled from a profile list file read through
// the XML document object; with no name, the system profile list in the Windows directory.
#include <string>
#include <vector>

#include "profile_table_read.h"
#include "qovcom/combase.h"
#include "qovcom/utf_text.h"
#include "qovcom/win32.h"
#include "wmvfile.h"
#include "xml_dom.h"
#include "xml_walk.h"

namespace qovwmv {

namespace {

// The system profile list: the Windows directory followed by "/WMSysPr9.prx". Null when
// memory runs out.
qovcom::BstrOwner SystemProfileListPath() {
  std::string directory;
  const UINT needed = GetWindowsDirectoryA(nullptr, 0);
  if (needed > 0) {
    std::vector<char> buffer(needed);
    const UINT length = GetWindowsDirectoryA(buffer.data(), needed);
    if (length < needed) directory.assign(buffer.data(), length);
  }
  const std::u16string path = qovcom::Utf8ToUtf16Lossy(directory) + u"/WMSysPr9.prx";
  return qovcom::BstrOwner(SysAllocStringLen(path.data(), static_cast<UINT>(path.size())));
}

}  // namespace

HRESULT CWMVFile::LoadWMVProfileFile(BSTR profileFileName) {
  return Locked([&]() -> HRESULT {
    profileTable.rows.clear();

    // The document is asked for its IUnknown first; an in-process object runs once created.
    ComPtr<IUnknown> unknown;
    lastResult = CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (FAILED(lastResult) || !unknown) return ReportError(ErrorCode::kUnexpected);
    ComPtr<IXMLDOMDocument> document;
    lastResult = unknown.As(IID_IXMLDOMDocument, &document);
    if (FAILED(lastResult) || !document) return ReportError(ErrorCode::kUnexpected);

    qovcom::BstrOwner systemList;
    BSTR path = profileFileName;
    if (!path || SysStringLen(path) == 0) {
      systemList = SystemProfileListPath();
      if (!systemList) return ReportError(ErrorCode::kUnexpected);
      path = systemList.Get();
    }
    if (LoadDocumentFile(document.Get(), path) != S_OK) return ReportError(ErrorCode::kUnexpected);

    const ErrorCode read = ReadProfileTable(document.Get(), &profileTable, &lastResult);
    return read == ErrorCode::kNone ? S_OK : ReportError(read);
  });
}

}  // namespace qovwmv
