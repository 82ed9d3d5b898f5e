#include "framework/PluginMutex.h"

#include <pthread.h>

// The base made a plain recursive mutex; it is made again, unlocked and unused, with
// priority inheritance. Should the system refuse that, the plain one is made again.
PluginMutex::PluginMutex() {
    pthread_mutex_t* mutex = native_handle();
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) {
        return;
    }
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_destroy(mutex);
    if (pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT) != 0 ||
        pthread_mutex_init(mutex, &attributes) != 0) {
        pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_NONE);
        pthread_mutex_init(mutex, &attributes);
    }
    pthread_mutexattr_destroy(&attributes);
}
