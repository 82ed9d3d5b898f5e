#pragma once

#include <mutex>

// The recursive mutex under the plug-in's lock, shared by the audio thread and the host's
// threads. Where the system supports it the mutex inherits priority: a host thread holding it while the audio
// thread (usually at a real-time priority) waits runs at the waiter's priority until it lets
// go, so that a busy system cannot stall the audio thread behind a preempted holder.
class PluginMutex : public std::recursive_mutex {
public:
    PluginMutex();
    PluginMutex(const PluginMutex&) = delete;
    PluginMutex& operator=(const PluginMutex&) = delete;
};
