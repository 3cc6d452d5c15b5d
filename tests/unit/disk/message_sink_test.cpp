// Message sinks: delivery on the owner's thread with a blocked sender, inline delivery,
// closing, and published sinks.
#include "platform/message_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace knr::platform {
namespace {

// The handler records its thread and returns message + w + l, so an answer of 0x30FF + 1 + 2 shows
// both that this handler replied and that all three arguments arrived unchanged.
TEST(MessageSink, OwnerThreadDeliveryRunsOnTheOwnerAndBlocksTheSender) {
    const auto owner = std::this_thread::get_id();
    std::thread::id handledOn;
    MessageSink sink([&](uint32_t message, uintptr_t w, intptr_t l) -> intptr_t {
        handledOn = std::this_thread::get_id();
        return static_cast<intptr_t>(message + w + l);
    });
    std::atomic<bool> answered{false};
    intptr_t answer = 0;
    // The send runs on a second thread so the owner thread stays free to pump while the sender
    // waits for its answer.
    std::thread sender([&] {
        answer = SendToSink(sink.Handle(), 0x30FF, 1, 2);
        answered = true;
    });
    // The 50 ms pause gives the sender time to post and start waiting; answered still being false
    // shows that nothing is delivered before Pump runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(answered.load());  // nothing handles it until the owner pumps
    // Pump waits up to 100 ms per call, and the loop repeats until it returns nonzero, which the
    // test takes as the sender's message having been handled.
    while (sink.Pump(std::chrono::milliseconds(100)) == 0) {
    }
    sender.join();
    EXPECT_EQ(answer, 0x30FF + 3);
    EXPECT_EQ(handledOn, owner);
    // A null handle is answered with zero and reaches no sink.
    EXPECT_EQ(SendToSink(nullptr, 1, 2, 3), 0);
}

// Nobody pumps this sink, so the sender stays blocked until Close releases it with zero; a later
// Send on the closed sink also gets zero, not the handler's 5.
TEST(MessageSink, CloseReleasesWaitingSendersWithZero) {
    MessageSink sink([](uint32_t, uintptr_t, intptr_t) -> intptr_t { return 5; });
    intptr_t answer = -1;
    std::thread sender([&] { answer = sink.Send(1, 0, 0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    sink.Close();
    sender.join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(sink.Send(1, 0, 0), 0);
}

// Inline delivery runs the handler on the sending thread, so another thread gets 21 * 2 without
// the owner pumping; the name is published only while the registration object lives, as the failed
// lookup after its scope shows.
TEST(MessageSink, InlineSinkIsPublishedByNameForItsRegistration) {
    auto sink = std::make_shared<MessageSink>([](uint32_t m, uintptr_t, intptr_t) -> intptr_t { return m * 2; },
                                              SinkDelivery::Inline);
    {
        NamedSinkRegistration registration("TestSink", sink);
        auto found = OpenNamedSink("TestSink");
        ASSERT_TRUE(found);
        intptr_t fromThread = 0;
        std::thread([&] { fromThread = SendToSink(found->Handle(), 21, 0, 0); }).join();
        EXPECT_EQ(fromThread, 42);
    }
    EXPECT_FALSE(OpenNamedSink("TestSink"));
}

}  // namespace
}  // namespace knr::platform
