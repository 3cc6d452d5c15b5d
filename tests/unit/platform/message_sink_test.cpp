// Message sinks on a thread that runs its own loop: with a loop poster installed there, a
// sender on another thread is answered through the loop's tasks, without anyone calling Pump,
// and a task that runs after its sink is gone does nothing.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/message_sink.h"

namespace knr::platform {
namespace {

// A thread that runs queued tasks until it is told to stop (a stand-in for a window loop).
class TaskLoop {
public:
    void Post(std::function<void()> task) {
        std::lock_guard<std::mutex> guard(lock_);
        tasks_.push_back(std::move(task));
        wake_.notify_all();
    }
    // Runs tasks on the calling thread until done() is true after a task.
    void Run(const std::function<bool()>& done) {
        while (!done()) {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [&] { return !tasks_.empty(); });
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            guard.unlock();
            task();
        }
    }
    size_t Waiting() {
        std::lock_guard<std::mutex> guard(lock_);
        return tasks_.size();
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
};

TEST(MessageSinkLoopTest, SendersAreAnsweredThroughTheOwnersLoop) {
    TaskLoop loop;
    std::thread owner([&] {
        InstallLoopPoster([&](std::function<void()> task) { loop.Post(std::move(task)); });
        std::thread::id handledOn;
        MessageSink sink([&](uint32_t message, uintptr_t w, intptr_t l) -> intptr_t {
            handledOn = std::this_thread::get_id();
            return static_cast<intptr_t>(message) + static_cast<intptr_t>(w) + l;
        });
        intptr_t answer = 0;
        bool answered = false;
        std::thread sender([&] {
            answer = sink.Send(100, 20, 3);
            loop.Post([&] { answered = true; });
        });
        loop.Run([&] { return answered; });
        sender.join();
        EXPECT_EQ(answer, 123);
        EXPECT_EQ(handledOn, std::this_thread::get_id());
        InstallLoopPoster({});
    });
    owner.join();
}

TEST(MessageSinkLoopTest, TaskThatRunsAfterItsSinkIsGoneDoesNothing) {
    TaskLoop loop;
    std::thread owner([&] {
        InstallLoopPoster([&](std::function<void()> task) { loop.Post(std::move(task)); });
        int handled = 0;
        auto sink = std::make_unique<MessageSink>([&](uint32_t, uintptr_t, intptr_t) -> intptr_t { return ++handled; });
        std::thread sender([&] { EXPECT_EQ(sink->Send(1, 0, 0), 0); });
        while (loop.Waiting() == 0) std::this_thread::yield();
        sink->Close();  // releases the sender with 0; its queued pump task stays behind
        sender.join();
        sink.reset();
        bool ran = false;
        loop.Post([&] { ran = true; });
        loop.Run([&] { return ran; });
        EXPECT_EQ(handled, 0);
        InstallLoopPoster({});
    });
    owner.join();
}

}  // namespace
}  // namespace knr::platform
