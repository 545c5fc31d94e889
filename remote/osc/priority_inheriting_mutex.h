#pragma once

#include <pthread.h>

#include <system_error>

namespace vemo::osc {

// A mutex whose holder runs at the priority of the highest thread waiting for it, while it holds it.
// The socket's reading thread runs at real-time priority and shares its hand-over with the window's
// thread, which runs at ordinary priority: with a plain mutex, a window's thread that holds the lock
// and then waits for a core behind the machine's other work keeps the reading thread waiting as long,
// while the socket's buffer fills and the system drops datagrams, a desk's among them. Here the holder
// is raised to the reading thread's priority until it lets go. Where the system cannot do that, it is
// a plain mutex (InheritsPriority() says which). Usable with std::lock_guard and std::unique_lock.
class PriorityInheritingMutex {
public:
    PriorityInheritingMutex()
    {
        pthread_mutexattr_t attributes;
        ::pthread_mutexattr_init(&attributes);
        inherits_ = ::pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT) == 0
            && ::pthread_mutex_init(&mutex_, &attributes) == 0;
        ::pthread_mutexattr_destroy(&attributes);
        if (inherits_)
            return;
        const int refused = ::pthread_mutex_init(&mutex_, nullptr);
        if (refused != 0)
            throw std::system_error(refused, std::generic_category(), "A lock could not be made");
    }
    ~PriorityInheritingMutex() { ::pthread_mutex_destroy(&mutex_); }
    PriorityInheritingMutex(const PriorityInheritingMutex&) = delete;
    PriorityInheritingMutex& operator=(const PriorityInheritingMutex&) = delete;

    void lock()
    {
        const int refused = ::pthread_mutex_lock(&mutex_);
        if (refused != 0)
            throw std::system_error(refused, std::generic_category(), "A lock could not be taken");
    }
    bool try_lock() { return ::pthread_mutex_trylock(&mutex_) == 0; }
    void unlock() { ::pthread_mutex_unlock(&mutex_); }

    bool InheritsPriority() const { return inherits_; }

private:
    pthread_mutex_t mutex_;
    bool inherits_ = false;
};

} // namespace vemo::osc
