/*
 * Uses the caller's pthread handle, widened to 64 bits, as its key.
 */
#include "framework/ThreadKey.h"

#include <pthread.h>

uint64_t CurrentThreadKey() {
    return static_cast<uint64_t>(pthread_self());
}
