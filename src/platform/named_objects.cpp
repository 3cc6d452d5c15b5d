// Process-wide registry of named events and mutexes.
#include "platform/named_objects.h"

#include <map>

namespace knr::platform {

Event::Event(bool manualReset, bool initiallySet) : manualReset_(manualReset), set_(initiallySet) {}

// Notifies under the lock: a waiter that wakes may end its event's life at once (a job that
// ends destroys its pause event), so Set must be done with the event before it unlocks.
void Event::Set() {
    std::lock_guard guard(lock_);
    set_ = true;
    changed_.notify_all();
}

void Event::Reset() {
    std::lock_guard guard(lock_);
    set_ = false;
}

bool Event::IsSet() const {
    std::lock_guard guard(lock_);
    return set_;
}

bool Event::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    auto isSet = [this] { return set_; };
    if (timeout.count() < 0) {
        changed_.wait(guard, isSet);
    } else if (!changed_.wait_for(guard, timeout, isSet)) {
        return false;
    }
    if (!manualReset_) set_ = false;
    return true;
}

namespace {

// Objects live as long as a handle does; the registry only remembers them weakly.
template <typename T>
class Registry {
public:
    template <typename Make>
    std::shared_ptr<T> Open(std::string_view name, bool create, Make make) {
        if (name.empty()) return create ? make() : nullptr;
        std::lock_guard guard(lock_);
        auto& slot = objects_[std::string(name)];
        if (auto existing = slot.lock()) return existing;
        if (!create) return nullptr;
        auto made = make();
        slot = made;
        return made;
    }

private:
    std::mutex lock_;
    std::map<std::string, std::weak_ptr<T>, std::less<>> objects_;
};

Registry<Event>& Events() {
    static Registry<Event> registry;
    return registry;
}

Registry<std::recursive_mutex>& Mutexes() {
    static Registry<std::recursive_mutex> registry;
    return registry;
}

}  // namespace

EventHandle CreateNamedEvent(std::string_view name, bool manualReset, bool initiallySet) {
    return Events().Open(name, true, [&] { return std::make_shared<Event>(manualReset, initiallySet); });
}

EventHandle OpenNamedEvent(std::string_view name) {
    return Events().Open(name, false, [] { return EventHandle(); });
}

MutexHandle CreateNamedMutex(std::string_view name) {
    return Mutexes().Open(name, true, [] { return std::make_shared<std::recursive_mutex>(); });
}

}  // namespace knr::platform
