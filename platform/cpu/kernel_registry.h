// The registry shape is in include/ with the layer's other public header; this name stays for
// the frame converter's forwarding header, which reaches it by this path.
#pragma once

#include "include/kernel_registry.h"
