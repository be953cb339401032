// libFuzzer target: arbitrary bytes as a profile list document (taken as UTF-8, malformed
// sequences replaced), loaded by the XML document object and read into a profile list as
// LoadProfiles reads a file, and into a WMVFile's profile table as LoadWMVProfileFile does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "cdom_document.h"
#include "profile_list_reader.h"
#include "profile_table_read.h"
#include "qovcom/bstr_owner.h"
#include "qovcom/com_ptr.h"
#include "qovcom_server/com_server.h"
#include "qovcom/utf_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ComPtr<IXMLDOMDocument> document;
  if (qovcom::CreateServerObject<qovxml::CDomDocument>(nullptr, IID_IXMLDOMDocument,
                                                       reinterpret_cast<void**>(document.ReleaseAndGetAddressOf())) != S_OK)
    return 0;
  const std::u16string text =
      qovcom::Utf8ToUtf16Lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  const qovcom::BstrOwner source(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(source.Get(), &loaded);
  if (loaded != VARIANT_TRUE) return 0;
  static const auto list = std::make_unique<qovwmv::ProfileList>();
  qovwmv::ReadProfileListDocument(document.Get(), list.get());
  static const auto table = std::make_unique<qovwmv::ProfileTable>();
  HRESULT lastResult = S_OK;
  qovwmv::ReadProfileTable(document.Get(), table.get(), &lastResult);
  return 0;
}
