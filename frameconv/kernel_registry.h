// The kernel registry lives beside the CPU feature probe, which the image primitives share.
#pragma once

#include "../platform/cpu/kernel_registry.h"
