// The resize's kernel sets as two registry families, each chosen from the library's CPU
// feature word at every resize (a table walk of two entries), so that a feature mask set by
// tests reaches the resize too.
#include "cubic_kernels.h"
#include "cpu_features.h"
#include "linear_kernels.h"

namespace imaging {

namespace {

const LinearKernels kPlainLinear{BlendRowsPlain, LinearColumns1Plain, LinearColumns3Plain,
                                 LinearColumns4KeepFourthPlain, "plain"};
const CubicKernels kPlainCubic{CubicRowsPlain, CubicColumns1Plain, CubicColumns3Plain, CubicColumns4KeepFourthPlain,
                               "plain"};

#if defined(__SSE2__)
const LinearKernels kSse2Linear{BlendRowsSse2, LinearColumns1Sse2, LinearColumns3Plain, LinearColumns4KeepFourthSse2,
                                "sse2"};
const CubicKernels kSse2Cubic{CubicRowsSse2, CubicColumns1Sse2, CubicColumns3Sse2, CubicColumns4KeepFourthSse2,
                              "sse2"};
#endif
#if defined(QOV_IMAGING_HAVE_AVX2)
const LinearKernels kAvx2Linear{BlendRowsAvx2, LinearColumns1Sse2, LinearColumns3Avx2, LinearColumns4KeepFourthAvx2,
                                "avx2"};
const CubicKernels kAvx2Cubic{CubicRowsAvx2, CubicColumns1Sse2, CubicColumns3Sse2, CubicColumns4KeepFourthSse2,
                              "avx2"};
#endif

#if defined(__SSE2__)
const frameconv::KernelForm<const LinearKernels*> kLinearForms[] = {
    {"sse2", CpuFlag::SSE2, &kSse2Linear},
#if defined(QOV_IMAGING_HAVE_AVX2)
    {"avx2", CpuFlag::SSE2 | CpuFlag::AVX2, &kAvx2Linear},
#endif
};
const frameconv::KernelForm<const CubicKernels*> kCubicForms[] = {
    {"sse2", CpuFlag::SSE2, &kSse2Cubic},
#if defined(QOV_IMAGING_HAVE_AVX2)
    {"avx2", CpuFlag::SSE2 | CpuFlag::AVX2, &kAvx2Cubic},
#endif
};
const frameconv::KernelFamily<const LinearKernels*> kLinearFamily{"linear resize", &kPlainLinear, kLinearForms};
const frameconv::KernelFamily<const CubicKernels*> kCubicFamily{"cubic resize", &kPlainCubic, kCubicForms};
#else
// Without vector forms each family is its plain set alone.
const frameconv::KernelFamily<const LinearKernels*> kLinearFamily{"linear resize", &kPlainLinear, {}};
const frameconv::KernelFamily<const CubicKernels*> kCubicFamily{"cubic resize", &kPlainCubic, {}};
#endif

}  // namespace

const frameconv::KernelFamily<const LinearKernels*>& LinearKernelFamily() { return kLinearFamily; }
const frameconv::KernelFamily<const CubicKernels*>& CubicKernelFamily() { return kCubicFamily; }

LinearKernels PlainLinearKernels() { return kPlainLinear; }
CubicKernels PlainCubicKernels() { return kPlainCubic; }

const LinearKernels& SelectedLinearKernels() { return *kLinearFamily.Select(ProcessorFeatures()); }
const CubicKernels& SelectedCubicKernels() { return *kCubicFamily.Select(ProcessorFeatures()); }

}  // namespace imaging
