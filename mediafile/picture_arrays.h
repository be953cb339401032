// The three-dimensional byte arrays that carry array pictures ({bytes per pixel, array width,
// array height}, lower bounds 0), and the checked copies between them.
#pragma once

#include <cstdint>

#include "frameconv/frame_converter.h"
#include "qovcom/oleauto.h"
#include "qovcom/safe_array_owner.h"

namespace qovwmv {

// True when pictures of width × height (either may be negative, read by magnitude) fit the
// buffers and arrays of the reads at up to 4 bytes a pixel, rows padded to 4 bytes: at most
// INT32_MAX bytes, worked out in 64 bits.
bool PictureSizeFits(int64_t width, int64_t height);
// Bytes of a row of a bottom-up 24-bit picture `width` pixels wide, padded to 4 bytes.
int64_t PaddedRgb24RowBytes(int64_t width);

// Bytes of one array picture: bytes per pixel of the converter's target × width × height,
// negative sizes counting as 0.
uint64_t ArrayPictureBytes(const frameconv::CFrameConverter& converter);
// Bytes the data of a SAFEARRAY holds; 0 for null or an array without data.
uint64_t ArrayByteCount(const SAFEARRAY* array);
// True when `array` can take one array picture: a byte array whose data holds at least its bytes.
bool CanHoldPicture(const SAFEARRAY* array, uint64_t pictureBytes);
// Copies one array picture between two picture arrays; nothing when either cannot hold it.
void CopyPicture(const SAFEARRAY* from, SAFEARRAY* to, uint64_t pictureBytes);
// A new picture array the size of the converter's target (a negative size counts as 0); empty
// when it cannot be made.
qovcom::SafeArrayOwner NewPictureArray(const frameconv::CFrameConverter& converter);

}  // namespace qovwmv
