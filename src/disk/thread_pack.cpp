// Thread packs, speed sampling and the system clock.
#include "disk/thread_pack.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <thread>
#include <utility>

namespace knr::disk {
namespace {

class SystemClock final : public ProgressClock {
public:
    // Whole seconds from time(), so two samples within the same second share one value.
    int64_t WallSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }
    int64_t Counter() override {
        // Nanoseconds of the monotonic clock, matching the frequency of 1'000'000'000 answered
        // below.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    int64_t Frequency() override { return 1'000'000'000; }
    void Yield() override { std::this_thread::yield(); }
};

// Two back-to-back reads after a yield give the cost of one read, kept at 0 or more. The frequency
// is kept at 1 or more so later divisions by it never divide by zero.
IntervalTimer MeasureTimer(ProgressClock& clock) {
    IntervalTimer timer;
    timer.frequency = std::max<int64_t>(1, clock.Frequency());
    clock.Yield();
    const int64_t first = clock.Counter();
    const int64_t second = clock.Counter();
    timer.readCost = std::max<int64_t>(0, second - first);
    timer.start = timer.current = second;
    return timer;
}

// Drops the stale interval: the current amount done becomes the baseline, and a fresh start is
// read after a yield, so the next sample measures only from now.
void Restart(ThreadPack& pack, ProgressClock& clock, int64_t now) {
    pack.timer.current = clock.Counter();
    pack.doneAtLastSample = pack.done;
    clock.Yield();
    pack.timer.start = clock.Counter();
    pack.lastSampleTime = now;
}

int32_t ClampedSeconds(double seconds) {
    // NaN, zero and negative values give 0; anything at or above the int32 maximum gives that
    // maximum.
    if (!(seconds > 0)) return 0;
    if (seconds >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(seconds);
}

}  // namespace

ProgressClock& SystemProgressClock() {
    static SystemClock clock;
    return clock;
}

void ThreadPackTable::Allocate(int32_t threads, ProgressClock& clock) {
    // A negative thread count gives an empty table; every earlier pack is replaced, histories and
    // timers included.
    packs_.assign(static_cast<size_t>(std::max(threads, 0)), ThreadPack{});
    for (ThreadPack& pack : packs_) pack.timer = MeasureTimer(clock);
    allocated_ = true;
}

void ThreadPackTable::Clear() {
    // Total, speed history and timer stay as they were; only ownership, estimate, amount done and
    // sample time go back to zero.
    for (ThreadPack& pack : packs_) {
        pack.threadId = 0;
        pack.remainingSeconds = 0;
        pack.done = 0;
        pack.lastSampleTime = 0;
    }
}

const ThreadPack* ThreadPackTable::Find(uint32_t threadId) const {
    // Id 0 marks a free slot, so it is never looked up; otherwise it would match the first free
    // slot.
    if (threadId == 0) return nullptr;
    for (const ThreadPack& pack : packs_) {
        if (pack.threadId == threadId) return &pack;
    }
    return nullptr;
}

ThreadPack* ThreadPackTable::Find(uint32_t threadId) {
    return const_cast<ThreadPack*>(std::as_const(*this).Find(threadId));
}

// A slot belongs to a thread by its id: a thread whose estimate is 0 (just announced, or
// finished) keeps its slot, so a second thread never takes it over.
ThreadPack* ThreadPackTable::Register(uint32_t threadId, int32_t remainingSeconds, int64_t total) {
    if (ThreadPack* own = Find(threadId)) {
        if (remainingSeconds != 0) own->remainingSeconds = remainingSeconds;
        if (total != 0) own->total = total;
        return own;
    }
    // Id 0 is never given a slot, since a slot holding it would still count as free.
    if (threadId == 0) return nullptr;
    for (ThreadPack& pack : packs_) {
        if (pack.threadId != 0) continue;
        pack.threadId = threadId;
        pack.remainingSeconds = remainingSeconds;
        pack.total = total;
        pack.done = 0;
        return &pack;
    }
    return nullptr;
}

int32_t ThreadPackTable::LargestRemaining() const {
    int32_t largest = 0;
    // The start value of 0 keeps negative estimates out; an empty table answers 0.
    for (const ThreadPack& pack : packs_) largest = std::max(largest, pack.remainingSeconds);
    return largest;
}

// Example: the newest sample is 500, one older sample is 300 and the rest are 0. The sum is 800
// and counted is 1 + 1 = 2, so the average is 400. The newest sample always counts in the divisor;
// older samples of 1.0 or less add to the sum only.
double AverageSpeed(const std::array<double, kSpeedSamples>& samples) {
    double sum = 0;
    int32_t counted = 1;
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
        sum += samples[i];
        if (samples[i] > 1.0) ++counted;
    }
    return (sum + samples.back()) / counted;
}

std::optional<double> SampleSpeed(ThreadPack& pack, ProgressClock& clock) {
    const int64_t now = clock.WallSeconds();
    const int64_t dt = now - pack.lastSampleTime;
    // Zero or negative time since the last sample (the same second, or the clock stepped back)
    // gives no sample.
    if (dt <= 0) return std::nullopt;
    if (dt >= 3) {
        Restart(pack, clock, now);
        return std::nullopt;
    }
    pack.lastSampleTime = now;
    IntervalTimer& timer = pack.timer;
    timer.current = clock.Counter();
    // The counts one read costs are taken off the interval before it is turned into seconds.
    const double elapsed =
        static_cast<double>(timer.current - timer.start - timer.readCost) / static_cast<double>(timer.frequency);
    // The next interval starts after this sample's own work and a yield.
    clock.Yield();
    timer.start = clock.Counter();
    // A counter that did not move gives no speed (and no division by zero).
    if (!(elapsed > 0)) {
        pack.doneAtLastSample = pack.done;
        return std::nullopt;
    }
    // The speed is the growth of done since the last sample, divided by the elapsed seconds.
    const double speed = static_cast<double>(pack.done - pack.doneAtLastSample) / elapsed;
    // Shifts the history one place so the oldest sample falls out and the newest goes at the back.
    std::rotate(pack.speedSamples.begin(), pack.speedSamples.begin() + 1, pack.speedSamples.end());
    pack.speedSamples.back() = speed;
    const double average = AverageSpeed(pack.speedSamples);
    pack.doneAtLastSample = pack.done;
    // Example: total 1000, done 400 and average 200 give an estimate of 3 seconds. A zero or
    // negative average leaves the old estimate.
    if (average > 0) pack.remainingSeconds = ClampedSeconds(static_cast<double>(pack.total - pack.done) / average);
    return average;
}

}  // namespace knr::disk
