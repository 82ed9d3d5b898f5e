#pragma once

// The platform type of this build's editor windows, as hosts name it in attached: "HWND" on
// Windows, "X11EmbedWindowID" on Linux.
const char* NativeViewPlatformType();
