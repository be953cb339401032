// Whether COM is initialised on the calling thread.
#pragma once

namespace qovcom::comreg {

// True between a successful CoInitialize(Ex) on this thread and its last CoUninitialize.
bool ComInitializedOnThisThread();

}  // namespace qovcom::comreg
