/*
 * Tests named events and mutexes. Creating or opening a name while a handle to it is alive returns
 * that same shared object, and the name no longer resolves once every handle has been released.
 */
#include "platform/named_objects.h"

#include <gtest/gtest.h>

#include <thread>

namespace knr::platform {
namespace {

using namespace std::chrono_literals;

TEST(NamedEvent, SameNameOpensTheSameObjectWhileAHandleLives) {
    auto first = CreateNamedEvent("DiskShredPause", true, true);
    auto second = CreateNamedEvent("DiskShredPause", true, false);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->IsSet()) << "opening keeps the existing state";
    EXPECT_EQ(OpenNamedEvent("DiskShredPause"), first);
    // Both handles must go before the name is forgotten; releasing only one would leave
    // OpenNamedEvent returning the object.
    first.reset();
    second.reset();
    EXPECT_EQ(OpenNamedEvent("DiskShredPause"), nullptr);
}

// An auto-reset event: the first timed wait fails because nothing has set it, the other thread's
// Set releases one wait, and the event is unset again afterwards.
TEST(NamedEvent, AutoResetReleasesOneWait) {
    auto event = CreateNamedEvent("", false, false);
    EXPECT_FALSE(event->Wait(10ms));
    std::thread setter([&] { event->Set(); });
    EXPECT_TRUE(event->Wait(5s));
    setter.join();
    EXPECT_FALSE(event->IsSet());
}

TEST(NamedMutex, IsSharedByName) {
    auto a = CreateNamedMutex("MutexToProtectProgress");
    auto b = CreateNamedMutex("MutexToProtectProgress");
    // Two creates with one name give one mutex, so the second lock below is taken by the thread
    // that already holds it.
    EXPECT_EQ(a, b);
    std::lock_guard guard(*a);
    std::lock_guard again(*b);  // recursive for the owning thread
}

}  // namespace
}  // namespace knr::platform
