// xvidcore's colour-space kernels as its static archive exports them. Its public
// conversion call takes whole pictures in its own layouts; these entry points take the
// converter's calling forms directly, so the kernel table can hold them.
//
// Plane order: every packed form takes (y, u, v), whatever the names in xvidcore's own
// header say; a pure red picture puts V 240 into the fifth argument.
#pragma once

#include <cstdint>

extern "C" {

// Fills xvidcore's process-wide YUV-to-RGB tables; the same values on every call.
void colorspace_init(void);

// xvidcore's feature word from the processor's identification instruction (0x80 not set).
unsigned int check_cpu_features(void);

// Empty the MMX state; the 3DNow! form uses the faster femms (AMD processors only).
void emms_mmx(void);
void emms_3dn(void);

// Packed to planar 4:2:0. The _c forms take any even size; the vector forms round the
// width up to a whole group of 16 pixels and read and write that many on each side.
void bgr_to_yv12_c(uint8_t* x_ptr, int x_stride, uint8_t* y, uint8_t* u, uint8_t* v, int y_stride,
                   int uv_stride, int width, int height, int vflip);
void bgr_to_yv12_mmx(uint8_t* x_ptr, int x_stride, uint8_t* y, uint8_t* u, uint8_t* v, int y_stride,
                     int uv_stride, int width, int height, int vflip);
void bgra_to_yv12_c(uint8_t* x_ptr, int x_stride, uint8_t* y, uint8_t* u, uint8_t* v, int y_stride,
                    int uv_stride, int width, int height, int vflip);
void bgra_to_yv12_mmx(uint8_t* x_ptr, int x_stride, uint8_t* y, uint8_t* u, uint8_t* v, int y_stride,
                      int uv_stride, int width, int height, int vflip);
void yuyv_to_yv12_mmx(uint8_t* x_ptr, int x_stride, uint8_t* y, uint8_t* u, uint8_t* v, int y_stride,
                      int uv_stride, int width, int height, int vflip);
// 3DNow! form: executes AMD-only instructions; never call it on other processors.
void yuyv_to_yv12_3dn(uint8_t* x_ptr, int x_stride, uint8_t* y, uint8_t* u, uint8_t* v, int y_stride,
                      int uv_stride, int width, int height, int vflip);
void yuyv_to_yv12_xmm(uint8_t* x_ptr, int x_stride, uint8_t* y, uint8_t* u, uint8_t* v, int y_stride,
                      int uv_stride, int width, int height, int vflip);

// The other packed layouts' plain forms, for the slots no pipeline calls (the "i" forms
// treat the picture as two interlaced fields).
void rgb555_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void rgb565_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void abgr_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void rgba_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void argb_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void uyvy_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void rgb555i_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void rgb565i_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void bgri_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void bgrai_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void abgri_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void rgbai_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void argbi_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yuyvi_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void uyvyi_to_yv12_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);

// Planar 4:2:0 to packed. The _c forms compute with 13 fractional bits, the MMX forms with
// 6, so the two may differ in a colour byte; the MMX forms work in groups of 16 pixels.
void yv12_to_bgr_c(uint8_t* x_ptr, int x_stride, uint8_t* y, uint8_t* u, uint8_t* v, int y_stride,
                   int uv_stride, int width, int height, int vflip);
void yv12_to_bgr_mmx(uint8_t* x_ptr, int x_stride, uint8_t* y, uint8_t* u, uint8_t* v, int y_stride,
                     int uv_stride, int width, int height, int vflip);
void yv12_to_bgra_c(uint8_t* x_ptr, int x_stride, uint8_t* y, uint8_t* u, uint8_t* v, int y_stride,
                    int uv_stride, int width, int height, int vflip);
void yv12_to_bgra_mmx(uint8_t* x_ptr, int x_stride, uint8_t* y, uint8_t* u, uint8_t* v, int y_stride,
                      int uv_stride, int width, int height, int vflip);
void yv12_to_rgb555_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_rgb565_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_abgr_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_rgba_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_argb_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_yuyv_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_uyvy_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_rgb555i_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_rgb565i_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_bgri_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_bgrai_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_abgri_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_rgbai_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_argbi_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_yuyvi_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);
void yv12_to_uyvyi_c(uint8_t*, int, uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int);

// Planar 4:2:0 copy, each plane to the plane of the same role; any width. With flip the
// input rows are taken from the last upwards. The xmm form stores non-temporally.
void yv12_to_yv12_c(uint8_t* y_dst, uint8_t* u_dst, uint8_t* v_dst, int y_dst_stride,
                    int uv_dst_stride, uint8_t* y_src, uint8_t* u_src, uint8_t* v_src,
                    int y_src_stride, int uv_src_stride, int width, int height, int vflip);
void yv12_to_yv12_mmx(uint8_t* y_dst, uint8_t* u_dst, uint8_t* v_dst, int y_dst_stride,
                      int uv_dst_stride, uint8_t* y_src, uint8_t* u_src, uint8_t* v_src,
                      int y_src_stride, int uv_src_stride, int width, int height, int vflip);
void yv12_to_yv12_xmm(uint8_t* y_dst, uint8_t* u_dst, uint8_t* v_dst, int y_dst_stride,
                      int uv_dst_stride, uint8_t* y_src, uint8_t* u_src, uint8_t* v_src,
                      int y_src_stride, int uv_src_stride, int width, int height, int vflip);

}  // extern "C"
