#include "wmf_output_props.h"

#include <utility>

#include "qovcom_server/com_object.h"
#include "wmf_media_props_object.h"
#include "wmf_object_counts.h"

namespace wmf {
namespace {

using OutputMediaProps = MediaPropsObject<IWMOutputMediaProps, IID_IWMOutputMediaProps>;

}  // namespace

HRESULT CreateOutputMediaProps(const MediaTypeBlock& type, IWMOutputMediaProps** out) {
  // Construction copies the type; a failed allocation there comes back as E_OUTOFMEMORY.
  return qovcom::CreateComInstance<OutputMediaProps>(ObjectCounts(), nullptr, IID_IWMOutputMediaProps,
                                                     reinterpret_cast<void**>(out), type);
}

}  // namespace wmf
