#pragma once

#include <cstdlib>

// The file a host test loads: the one the environment variable `name` gives, else the one the
// build made. The package checks point the hosts at the copies unpacked from an archive.
inline const char* BuiltPath(const char* name, const char* built) {
    const char* path = std::getenv(name);
    return path && *path ? path : built;
}
