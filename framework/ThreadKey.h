#pragma once

#include <cstdint>

// A number that tells the calling thread apart from every other live thread; never 0.
// Reading it allocates nothing and makes no system call, so the audio path may ask.
uint64_t CurrentThreadKey();
