// The per-worker figures behind the remaining-time estimate of a disk wipe: one ThreadPack
// per wiping thread with its amount done and announced, its last estimate and a history of
// 200 speed samples taken from a high-resolution counter. The clock is an interface so the
// sampling rules (one sample per second at most, a gap of three seconds or more restarts the
// measurement) are tested with a clock the test moves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace knr::disk {

class ProgressClock {
public:
    virtual ~ProgressClock() = default;
    // Wall-clock time in whole seconds.
    virtual int64_t WallSeconds() = 0;
    // The high-resolution counter and its counts per second.
    virtual int64_t Counter() = 0;
    virtual int64_t Frequency() = 0;
    // Gives the processor away once.
    virtual void Yield() = 0;
};

// The system's clocks: time(), a monotonic nanosecond counter.
ProgressClock& SystemProgressClock();

struct IntervalTimer {
    int64_t start = 0;
    int64_t current = 0;
    int64_t frequency = 1;
    int64_t readCost = 0;  // the counts one read of the counter costs
};

inline constexpr size_t kSpeedSamples = 200;

struct ThreadPack {
    uint32_t threadId = 0;  // 0: the slot is free
    int32_t remainingSeconds = 0;
    int64_t done = 0;
    int64_t doneAtLastSample = 0;
    int64_t total = 0;
    int64_t lastSampleTime = 0;
    std::array<double, kSpeedSamples> speedSamples{};  // oldest first
    IntervalTimer timer;
};

// The table of packs, sized once for the number of wiping threads.
class ThreadPackTable {
public:
    // One slot per thread, each with its timer measured on clock.
    void Allocate(int32_t threads, ProgressClock& clock);
    bool Allocated() const { return allocated_; }
    // Every slot back to free (thread, estimate, amount done, sample time), as at a phase start.
    void Clear();
    // The slot of thread, or null (thread 0 has no slot).
    ThreadPack* Find(uint32_t threadId);
    const ThreadPack* Find(uint32_t threadId) const;
    // The slot of thread, or the first free one taken for it (done 0). A remaining estimate
    // or total of 0 leaves the slot's value as it was. Null when the table is full.
    ThreadPack* Register(uint32_t threadId, int32_t remainingSeconds, int64_t total);
    // The largest estimate over all slots, at least 0.
    int32_t LargestRemaining() const;
    size_t Size() const { return packs_.size(); }

private:
    std::vector<ThreadPack> packs_;
    bool allocated_ = false;
};

// After pack.done grew: takes a speed sample when one or two seconds passed since the last
// one (none within the same second, a restart of the measurement after three or more),
// updates the history and the pack's estimate, and answers the average speed (amount per
// second) when a sample was taken.
std::optional<double> SampleSpeed(ThreadPack& pack, ProgressClock& clock);

// The average over the history: the sum of all samples divided by one plus the number of
// older samples above 1.0.
double AverageSpeed(const std::array<double, kSpeedSamples>& samples);

}  // namespace knr::disk
