#pragma once

#include "framework/PluginMutex.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// The one lock of a plug-in: recursive, and aware of which thread holds it. When a thread lets
// go of its outermost hold, the release hook (if one is set) runs on that thread with the
// lock already free: an adapter delivers there what it recorded for the host under the lock.
class PluginLock {
public:
    using ReleaseHook = void (*)(void* context);

    PluginLock() = default;
    PluginLock(const PluginLock&) = delete;
    PluginLock& operator=(const PluginLock&) = delete;

    // Set once, before the lock is shared between threads.
    void SetReleaseHook(ReleaseHook hook, void* context);

    void lock();
    bool try_lock();
    void unlock();
    // Lets go without running the release hook (the hook's own use of the lock).
    void UnlockQuietly();

    bool HeldByThisThread() const;

private:
    void Acquired();
    bool Released(); // true when this was the outermost hold

    PluginMutex mutex; // inherits priority where the system allows
    std::atomic<uint64_t> owner{0}; // thread key of the holder, 0 when free
    int depth = 0;                  // guarded by mutex
    ReleaseHook releaseHook = nullptr;
    void* hookContext = nullptr;
};

using PluginLockGuard = std::lock_guard<PluginLock>;
