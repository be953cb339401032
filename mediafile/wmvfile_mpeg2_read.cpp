// The MPEG-2 form of the video read. Until the MPEG-2 path is written, an MPEG-2 video file
// opens (with its properties) but delivers no pictures.
#include "wmvfile.h"

namespace qovwmv {

bool CWMVFile::ReadNextMpeg2Frame(SAFEARRAY* /*clientArray*/) { return false; }

}  // namespace qovwmv
