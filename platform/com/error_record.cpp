// Publishing a class's error record in one call.
#include "qovcom/combase.h"
#include "qovcom/com_ptr.h"
#include "qovcom/errorinfo.h"
#include "qovcom/task_memory.h"

void PublishErrorRecord(REFGUID guid, REFCLSID sourceClass, const OLECHAR* description) {
  ComPtr<ICreateErrorInfo> record;
  if (FAILED(CreateErrorInfo(record.ReleaseAndGetAddressOf())) || !record) return;
  record->SetGUID(guid);
  LPOLESTR source = nullptr;
  if (SUCCEEDED(ProgIDFromCLSID(sourceClass, &source)) && source) {
    record->SetSource(source);
    CoTaskMemFree(source);
  }
  // The record copies the text, so a constant can be handed over.
  record->SetDescription(const_cast<LPOLESTR>(description));
  ComPtr<IErrorInfo> published;
  if (SUCCEEDED(record.As(IID_IErrorInfo, &published))) SetErrorInfo(0, published.Get());
}
