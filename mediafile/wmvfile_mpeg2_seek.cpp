// SeekMpeg2: positions the MPEG-2 video path for a seek.
#include "wmvfile.h"

namespace qovwmv {

int32_t CWMVFile::SeekMpeg2(int32_t /*targetMs*/) { return -1; }

}  // namespace qovwmv
