// The terminal progress of a console wipe: one line redrawn in place with the bar of the
// shredding progress, the percent and the write speed, fed by the engine's messages.
// Published under the name the engine looks for when it is called without a sink.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "disk/disk_message.h"

namespace knr::platform {
class MessageSink;
class NamedSinkRegistration;
}  // namespace knr::platform

namespace knr::disk {

inline constexpr const char* kConsoleProgressSinkName = "DiskShredProgress";

// The state behind the line; Apply answers whether the line changed.
class WipeProgressLine {
public:
    bool Apply(const DiskMessage& message);
    int32_t Percent() const;
    double MegabytesPerSecond() const { return kibPerSecond_ / 1024.0; }
    // The line for a terminal width: bar, percent, speed.
    std::string Render(int32_t width) const;
    void Reset();

private:
    int64_t total_ = 0;
    int64_t done_ = 0;
    int64_t kibPerSecond_ = 0;
    int32_t lastPercent_ = -1;
};

// Publishes a line drawer for the time of one engine call; draws only on a terminal.
// Notices that are not progress (a reserve given back) go to onNotice, on a line of their own.
class ConsoleWipeProgress {
public:
    explicit ConsoleWipeProgress(std::function<void(const DiskMessage&)> onNotice = {});
    ~ConsoleWipeProgress();  // ends the line
    ConsoleWipeProgress(const ConsoleWipeProgress&) = delete;
    ConsoleWipeProgress& operator=(const ConsoleWipeProgress&) = delete;

private:
    WipeProgressLine line_;
    bool drawn_ = false;
    bool terminal_;
    std::shared_ptr<platform::MessageSink> sink_;
    std::unique_ptr<platform::NamedSinkRegistration> registration_;
};

}  // namespace knr::disk
