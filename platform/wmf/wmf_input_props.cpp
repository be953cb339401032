/*
 * Creates the writer's input properties object and reads the media type out of any properties
 * object. Reading asks for the size, fetches the type into a temporary buffer, checks that the
 * format lies inside that buffer and only then copies it out.
 */
#include "wmf_input_props.h"

#include <utility>
#include <vector>

#include "qovcom_server/com_object.h"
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

HRESULT MediaTypeOfProps(IWMMediaProps* props, MediaTypeBlock& type) {
  if (!props) return E_INVALIDARG;
  // Through the interface, so that any implementation of it is read the same way.
  DWORD size = 0;
  // The size is bounded before it drives an allocation; below the bare structure, reading cbFormat
  // and pbFormat would run past the buffer.
  if (FAILED(props->GetMediaType(nullptr, &size)) || size < sizeof(WM_MEDIA_TYPE) ||
      size > sizeof(WM_MEDIA_TYPE) + MediaTypeBlock::kMaxClientFormat)
    return E_INVALIDARG;
  // 64-bit words give the structure the alignment its pointers need. The size is rounded up: 90
  // bytes take 97 / 8 = 12 words.
  std::vector<uint64_t> storage((size + 7) / 8);
  auto* header = reinterpret_cast<WM_MEDIA_TYPE*>(storage.data());
  // The second call may overwrite `size`, so the buffer's extent is kept apart for the check
  // below.
  const DWORD room = size;
  if (FAILED(props->GetMediaType(header, &size))) return E_INVALIDARG;
  // The format must lie inside the block just filled in.
  const auto* block = reinterpret_cast<const BYTE*>(storage.data());
  const BYTE* format = header->pbFormat;
  if (header->cbFormat &&
      (format < block + sizeof(WM_MEDIA_TYPE) || format > block + room ||
       header->cbFormat > static_cast<size_t>(block + room - format)))
    return E_INVALIDARG;
  return MediaTypeBlock::FromClient(header, type);
}

}  // namespace wmf
