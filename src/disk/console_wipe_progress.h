// The terminal progress of a console wipe: one line redrawn in place with the bar of the
// shredding progress, the percent and the write speed, fed by the engine's messages.
// Published under the name the engine looks for when it is called without a sink. When the
// wipe ends, a finished wipe's bar shows 100 %, and one green or red line tells the result;
// a failure is also told on standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "job/console_view.h"
#include "disk/disk_message.h"

namespace knr::platform {
class MessageSink;
class NamedSinkRegistration;
}  // namespace knr::platform

namespace knr::disk {

// The state behind the line; Apply answers whether the line changed.
class WipeProgressLine {
public:
    bool Apply(const DiskMessage& message);
    int32_t Percent() const;
    double MegabytesPerSecond() const { return static_cast<double>(kibPerSecond_) / 1024.0; }
    // The line for a terminal width: bar, percent, speed.
    std::string Render(int32_t width) const;
    void Reset();
    // The wipe is finished: whatever the engine's estimate of the work was, all of it is done.
    void Complete();

private:
    int64_t total_ = 0;
    int64_t done_ = 0;
    int64_t kibPerSecond_ = 0;
    int32_t lastPercent_ = -1;
};

// The result of a disk engine call that means the wipe was done.
inline constexpr int32_t kWipeDone = 1;

// Publishes a line drawer for the time of one engine call; draws only on a terminal.
// Notices that are not progress (a reserve given back) go to onNotice, on a line of their own.
class ConsoleWipeProgress {
public:
    explicit ConsoleWipeProgress(std::function<void(const DiskMessage&)> onNotice = {});
    ~ConsoleWipeProgress();  // stops listening and ends the line, when Finish did not
    ConsoleWipeProgress(const ConsoleWipeProgress&) = delete;
    ConsoleWipeProgress& operator=(const ConsoleWipeProgress&) = delete;

    // The engine call returned result for operation (the catalog's "Free space of drive
    // C:"); resultKey is the format of the result's catalog key ("error_shredfree%d"). Draws
    // 100 % for a done wipe, ends the line, prints "<operation>: <result text>" in green
    // (done) or red, and for a failure the same sentence on standard error.
    void Finish(int32_t result, std::string_view operation, std::string_view resultKey);

private:
    void Draw();
    void StopListening();

    ConsoleView& console_;
    WipeProgressLine line_;
    bool drawn_ = false;
    std::shared_ptr<platform::MessageSink> sink_;
    std::unique_ptr<platform::NamedSinkRegistration> registration_;
};

}  // namespace knr::disk
