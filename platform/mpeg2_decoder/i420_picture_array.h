// A decoded picture as the client's picture array: a new three-dimensional byte array
// {2, width, height} holding the picture top-down in I420.
#pragma once

#include "qovcom/oleauto.h"

struct AVFrame;

namespace qovmpeg2 {

// The picture copied into a new array: the luma rows (width bytes each), then the U rows and
// the V rows (width / 2 bytes each, height / 2 of them); the array's last quarter is zero.
// E_NOTIMPL for a picture that is not 4:2:0, E_OUTOFMEMORY; *array is null on failure.
HRESULT MakeI420PictureArray(const AVFrame& picture, SAFEARRAY** array);

}  // namespace qovmpeg2
