// Message sinks: blocking delivery onto the owner's thread or inline, and the registry of
// published sinks.
#include "platform/message_sink.h"

#include <map>
#include <string>

namespace knr::platform {

// Each sender's message lives on the sender's own stack while it waits. Pump or Close writes
// result and sets done under lock_, and the sender stays blocked until done is set, so the pointer
// kept in queue_ never outlives its Pending.
struct MessageSink::Pending {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    intptr_t result = 0;
    bool done = false;
};

namespace {

std::mutex& PosterLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::thread::id, LoopPoster>& Posters() {
    static std::map<std::thread::id, LoopPoster> posters;
    return posters;
}

// Answers a copy, so the caller can use the poster after the registry lock is released. The copy
// is empty when the thread installed none.
LoopPoster PosterOf(std::thread::id thread) {
    std::lock_guard<std::mutex> guard(PosterLock());
    auto found = Posters().find(thread);
    return found == Posters().end() ? LoopPoster() : found->second;
}

}  // namespace

void InstallLoopPoster(LoopPoster poster) {
    std::lock_guard<std::mutex> guard(PosterLock());
    if (poster)
        Posters()[std::this_thread::get_id()] = std::move(poster);
    else
        Posters().erase(std::this_thread::get_id());
}

// The poster is looked up only here. A poster installed on the owner thread after the sink exists
// never reaches it, and that sink's owner must call Pump.
MessageSink::MessageSink(MessageHandler handler, SinkDelivery delivery)
    : handler_(std::move(handler)), delivery_(delivery), owner_(std::this_thread::get_id()) {
    if (delivery_ == SinkDelivery::OwnerThread) poster_ = PosterOf(owner_);
}

// alive_ is cleared first, so tasks still queued in the loop skip Pump. Close then releases every
// waiting sender with 0.
MessageSink::~MessageSink() {
    *alive_ = false;
    Close();
}

intptr_t MessageSink::Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return handler_ ? handler_(message, wParam, lParam) : 0;
}

// An owner-thread sender runs the handler directly, since waiting for its own Pump would never
// end. handlerLock_ is recursive, so a handler that sends to its own sink on the same thread
// re-enters instead of locking itself out.
intptr_t MessageSink::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (delivery_ == SinkDelivery::Inline || std::this_thread::get_id() == owner_) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (closed_) return 0;
        }
        std::lock_guard<std::recursive_mutex> serial(handlerLock_);
        return Deliver(message, wParam, lParam);
    }
    Pending pending{message, wParam, lParam};
    std::unique_lock<std::mutex> guard(lock_);
    if (closed_) return 0;
    queue_.push_back(&pending);
    queued_.notify_all();
    // Each Send queues one task, but one Pump may answer several messages, so later tasks can find
    // the queue empty and handle nothing. lock_ is released while posting, so the loop may run the
    // task at once.
    if (poster_) {
        guard.unlock();
        poster_([this, alive = alive_] {
            if (*alive) Pump();
        });
        guard.lock();
    }
    answered_.wait(guard, [&] { return pending.done; });
    return pending.result;
}

// lock_ is released around the handler, so senders can queue and Close can run meanwhile. With
// wait 100 and an empty queue, Pump waits up to 100 ms for a message or Close, then drains the
// queue.
int MessageSink::Pump(std::chrono::milliseconds wait) {
    int handled = 0;
    std::unique_lock<std::mutex> guard(lock_);
    if (queue_.empty() && wait.count() > 0) queued_.wait_for(guard, wait, [&] { return !queue_.empty() || closed_; });
    while (!queue_.empty() && !closed_) {
        Pending* pending = queue_.front();
        queue_.pop_front();
        guard.unlock();
        intptr_t result = Deliver(pending->message, pending->wParam, pending->lParam);
        guard.lock();
        pending->result = result;
        pending->done = true;
        answered_.notify_all();
        ++handled;
    }
    return handled;
}

// Messages still queued are answered 0. A message that Pump has already taken keeps its handler's
// result. queued_ wakes a Pump that is waiting.
void MessageSink::Close() {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    for (Pending* pending : queue_) {
        pending->result = 0;
        pending->done = true;
    }
    queue_.clear();
    answered_.notify_all();
    queued_.notify_all();
}

intptr_t SendToSink(KnrMessageSink* sink, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return sink ? MessageSink::FromHandle(sink)->Send(message, wParam, lParam) : 0;
}

namespace {

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::shared_ptr<MessageSink>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<MessageSink>, std::less<>> sinks;
    return sinks;
}

}  // namespace

NamedSinkRegistration::NamedSinkRegistration(std::string_view name, std::shared_ptr<MessageSink> sink)
    : name_(name), sink_(std::move(sink)) {
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry()[name_] = sink_;
}

// Erases only its own sink, so a newer registration under the same name outlives an older guard.
NamedSinkRegistration::~NamedSinkRegistration() {
    std::lock_guard<std::mutex> guard(RegistryLock());
    auto found = Registry().find(name_);
    if (found != Registry().end() && found->second == sink_) Registry().erase(found);
}

// The shared pointer keeps the sink alive while the caller uses it, even after its registration
// ends.
std::shared_ptr<MessageSink> OpenNamedSink(std::string_view name) {
    std::lock_guard<std::mutex> guard(RegistryLock());
    auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : found->second;
}

}  // namespace knr::platform
