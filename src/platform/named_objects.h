// Process-wide named events and mutexes, shared by the program and the engine modules
// that link this library. A name opens the object that already carries it, as long as
// some handle to it is still alive; an empty name makes a private object.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace knr::platform {

// An event in the manual-reset or auto-reset style: Wait returns once the event is set;
// an auto-reset event is cleared again by the wait that it released.
class Event {
public:
    Event(bool manualReset, bool initiallySet);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Waits until set; a negative timeout waits forever. Answers whether it was set.
    bool Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

private:
    const bool manualReset_;
    bool set_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
};

using EventHandle = std::shared_ptr<Event>;
using MutexHandle = std::shared_ptr<std::recursive_mutex>;

// Creates the named event or opens the existing one (its state is then left alone).
EventHandle CreateNamedEvent(std::string_view name, bool manualReset, bool initiallySet);
// Opens an existing named event; null when none is alive under that name.
EventHandle OpenNamedEvent(std::string_view name);
// Creates or opens a named mutex (recursive, as a Win32 mutex is for its owner thread).
MutexHandle CreateNamedMutex(std::string_view name);

}  // namespace knr::platform
