// The count of live objects of the reader layer (readers, sample buffers, output properties,
// stream configurations); tests use it to see that every object handed out was released.
#pragma once

#include "qovcom_server/com_object.h"

namespace wmf {

qovcom::ModuleCounts& ObjectCounts();

}  // namespace wmf
