/*
 * Wraps the recursive mutex with a hold depth and the holder's thread key. Each lock or try_lock
 * deepens the hold. Only the release that brings the depth back to zero clears the owner and, once
 * the mutex is unlocked, runs the release hook.
 */
#include "framework/PluginLock.h"

#include "framework/ThreadKey.h"

void PluginLock::SetReleaseHook(ReleaseHook hook, void* context) {
    releaseHook = hook;
    hookContext = context;
}

void PluginLock::lock() {
    mutex.lock();
    Acquired();
}

bool PluginLock::try_lock() {
    if (!mutex.try_lock()) {
        return false;
    }
    Acquired();
    return true;
}

void PluginLock::unlock() {
    const bool outermost = Released();
    if (outermost && releaseHook != nullptr) {
        releaseHook(hookContext);
    }
}

void PluginLock::UnlockQuietly() {
    Released();
}

bool PluginLock::HeldByThisThread() const {
    return owner.load(std::memory_order_relaxed) == CurrentThreadKey();
}

void PluginLock::Acquired() {
    if (depth++ == 0) {
        owner.store(CurrentThreadKey(), std::memory_order_relaxed);
    }
}

bool PluginLock::Released() {
    const bool outermost = --depth == 0;
    if (outermost) {
        owner.store(0, std::memory_order_relaxed);
    }
    mutex.unlock();
    return outermost;
}
