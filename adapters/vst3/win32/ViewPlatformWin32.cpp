/*
 * Gives the VST3 view platform type for Windows: a Win32 window handle.
 */
#include "adapters/vst3/ViewPlatform.h"

#include "adapters/vst3/base/Vst3Interfaces.h"

const char* NativeViewPlatformType() {
    return vst3::kPlatformTypeHWND;
}
