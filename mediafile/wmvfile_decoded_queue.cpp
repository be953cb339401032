// The queue of decoded MPEG-2 pictures waiting for their time.
#include "wmvfile.h"

namespace qovwmv {

void CWMVFile::ClearDecodedFrames() {
  for (DecodedPicture& entry : decodedQueue) SafeArrayDestroy(entry.picture);
  decodedQueue.clear();
}

void CWMVFile::DropFirstDecodedFrame() {
  if (decodedQueue.empty()) return;
  SafeArrayDestroy(decodedQueue.front().picture);
  decodedQueue.pop_front();
}

}  // namespace qovwmv
