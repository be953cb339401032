#include "wmf_input_props.h"

#include <utility>
#include <vector>

#include "qovcom/com_object.h"
#include "wmf_media_props_object.h"
#include "wmf_object_counts.h"

namespace wmf {
namespace {

using InputMediaProps = MediaPropsObject<IWMInputMediaProps, IID_IWMInputMediaProps>;

}  // namespace

HRESULT CreateInputMediaProps(const MediaTypeBlock& type, IWMInputMediaProps** out) {
  return qovcom::CreateComInstance<InputMediaProps>(ObjectCounts(), nullptr, IID_IWMInputMediaProps,
                                                    reinterpret_cast<void**>(out), type);
}

HRESULT InputPropsType(IWMInputMediaProps* props, MediaTypeBlock& type) {
  if (!props) return E_INVALIDARG;
  // Through the interface, so that any implementation of it is read the same way.
  DWORD size = 0;
  if (FAILED(props->GetMediaType(nullptr, &size)) || size < sizeof(WM_MEDIA_TYPE) || size > (1u << 20))
    return E_INVALIDARG;
  std::vector<uint64_t> storage((size + 7) / 8);
  auto* header = reinterpret_cast<WM_MEDIA_TYPE*>(storage.data());
  if (FAILED(props->GetMediaType(header, &size))) return E_INVALIDARG;
  return MediaTypeBlock::FromClient(header, type);
}

}  // namespace wmf
