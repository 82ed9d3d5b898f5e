#include "framework/ThreadKey.h"

#include <windows.h>

// Thread ids are never 0 while the thread lives.
uint64_t CurrentThreadKey() {
    return static_cast<uint64_t>(GetCurrentThreadId());
}
