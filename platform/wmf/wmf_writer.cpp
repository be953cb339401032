#include "wmf_writer.h"

#include "qovcom/com_object.h"
#include "wmf_object_counts.h"

namespace wmf {
namespace {

class Writer : public IWMWriter {
 public:
  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_IWMWriter) return static_cast<IWMWriter*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  HRESULT SetProfile(IWMProfile* /*profile*/) override { return E_NOTIMPL; }
  HRESULT SetOutputFilename(const WCHAR* /*fileName*/) override { return E_NOTIMPL; }
  HRESULT GetInputCount(DWORD* /*count*/) override { return E_NOTIMPL; }
  HRESULT GetInputProps(DWORD /*input*/, IWMInputMediaProps** /*props*/) override { return E_NOTIMPL; }
  HRESULT SetInputProps(DWORD /*input*/, IWMInputMediaProps* /*props*/) override { return E_NOTIMPL; }
  HRESULT BeginWriting() override { return E_NOTIMPL; }
  HRESULT EndWriting() override { return E_NOTIMPL; }
  HRESULT AllocateSample(DWORD /*size*/, INSSBuffer** /*sample*/) override { return E_NOTIMPL; }
  HRESULT WriteSample(DWORD /*input*/, QWORD /*time*/, DWORD /*flags*/, INSSBuffer* /*sample*/) override {
    return E_NOTIMPL;
  }
};

}  // namespace
}  // namespace wmf

HRESULT WMCreateWriter(IUnknown* /*reserved*/, IWMWriter** writer) {
  if (!writer) return E_POINTER;
  return qovcom::CreateComInstance<wmf::Writer>(wmf::ObjectCounts(), nullptr, IID_IWMWriter,
                                                reinterpret_cast<void**>(writer));
}
