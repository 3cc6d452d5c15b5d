// A message sink: the handle an engine gets in place of a progress window. Send delivers
// one message (number, two parameters) to the sink's handler and blocks the sender until
// the handler has answered. An owner-thread sink runs its handler only on the thread that
// created it, inside Pump (so a view's state is touched by one thread only); an inline sink
// runs it on the sender's thread, one message at a time. A closed sink answers 0 to every
// waiting and later sender. Sinks can also be published under a name, so an engine called
// without a handle can find the job's progress view (as named events are found).
// A thread that runs an event loop of its own (the windows' main thread) installs a loop
// poster: owner-thread sinks created on it then have their messages pumped by a task that
// the poster queues into that loop, so no one needs to call Pump there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

struct KnrMessageSink;  // the opaque handle type that crosses the engine interface

namespace knr::platform {

using MessageHandler = std::function<intptr_t(uint32_t message, uintptr_t wParam, intptr_t lParam)>;
// Queues task to run later on the thread that installed the poster; callable from any thread.
using LoopPoster = std::function<void(std::function<void()> task)>;

// Installs poster for the calling thread (an empty one removes it). Sinks created on this
// thread afterwards are pumped through it.
void InstallLoopPoster(LoopPoster poster);

enum class SinkDelivery { OwnerThread, Inline };

class MessageSink {
public:
    explicit MessageSink(MessageHandler handler, SinkDelivery delivery = SinkDelivery::OwnerThread);
    ~MessageSink();
    MessageSink(const MessageSink&) = delete;
    MessageSink& operator=(const MessageSink&) = delete;

    KnrMessageSink* Handle() { return reinterpret_cast<KnrMessageSink*>(this); }
    static MessageSink* FromHandle(KnrMessageSink* handle) { return reinterpret_cast<MessageSink*>(handle); }

    // Delivers the message and answers the handler's result (0 once closed).
    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Owner thread: handles every queued message, waiting up to wait for the first one.
    // Answers how many were handled.
    int Pump(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // Releases every waiting sender with 0; later sends answer 0 at once.
    void Close();

private:
    struct Pending;
    intptr_t Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam);

    MessageHandler handler_;
    const SinkDelivery delivery_;
    const std::thread::id owner_;
    std::mutex lock_;
    std::recursive_mutex handlerLock_;  // inline delivery: one message at a time
    std::condition_variable queued_;
    std::condition_variable answered_;
    std::deque<Pending*> queue_;
    bool closed_ = false;
    // The owner thread's loop poster (empty: the owner calls Pump), and the flag its queued
    // tasks check, so a task that runs after the sink is gone does nothing. A sink with a
    // poster is destroyed on its owner thread, where those tasks run.
    LoopPoster poster_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Send through a handle; a null handle answers 0.
intptr_t SendToSink(KnrMessageSink* sink, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Publishes sink under name until the returned guard is destroyed.
class NamedSinkRegistration {
public:
    NamedSinkRegistration(std::string_view name, std::shared_ptr<MessageSink> sink);
    ~NamedSinkRegistration();
    NamedSinkRegistration(const NamedSinkRegistration&) = delete;
    NamedSinkRegistration& operator=(const NamedSinkRegistration&) = delete;

private:
    std::string name_;
    std::shared_ptr<MessageSink> sink_;
};

// The sink published under name, or null.
std::shared_ptr<MessageSink> OpenNamedSink(std::string_view name);

}  // namespace knr::platform
