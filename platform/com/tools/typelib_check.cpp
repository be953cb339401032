// qov_typelib_check <file>: loads a type library description (or a module carrying one) and
// reports why it is refused. Used at build time by qov_embed_typelib.
#include <cstdio>
#include <string>

#include "qovcom/errorinfo.h"
#include "qovcom/typeinfo.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qov_typelib_check <description or module>\n");
    return 2;
  }
  BSTR path = SysAllocStringUtf8(argv[1]);
  ITypeLib* library = nullptr;
  const HRESULT hr = LoadTypeLib(path, &library);
  SysFreeString(path);
  if (SUCCEEDED(hr)) {
    library->Release();
    return 0;
  }
  std::string reason = "cannot be read or is no description";
  IErrorInfo* record = nullptr;
  if (GetErrorInfo(0, &record) == S_OK && record) {
    BSTR description = nullptr;
    if (SUCCEEDED(record->GetDescription(&description)) && description) reason = BstrToUtf8(description);
    SysFreeString(description);
    record->Release();
  }
  std::fprintf(stderr, "%s: refused (0x%08X): %s\n", argv[1], static_cast<unsigned>(hr), reason.c_str());
  return 1;
}
