// Sending the wipe messages.
#include "diskshred/wipe_reporter.h"

#include <algorithm>

#include "platform/message_sink.h"
#include "platform/thread_id.h"

namespace knr::diskshred {
namespace {

// A unit is at least 16 MiB and there are at most 10000 units. For example, 100 MiB gives 16 MiB
// units and 7 units. 1 TiB gives 109951163-byte units, and the round-up keeps it at 10000 units.
constexpr uint64_t kMinUnitBytes = 16u << 20;
constexpr uint64_t kMaxUnits = 10000;

}  // namespace

WipeReporter::WipeReporter(KnrMessageSink* sink)
    : sink_(sink), threadId_(platform::CurrentThreadId()) {}

void WipeReporter::AnnounceFreeSpace(uint64_t bytesToWrite) {
    totalBytes_ = bytesToWrite;
    // The unit size is the total divided by kMaxUnits, rounded up, so the unit count never passes
    // 10000. The floor keeps small wipes from sending one message per few bytes.
    unitBytes_ = std::max(kMinUnitBytes, (bytesToWrite + kMaxUnits - 1) / kMaxUnits);
    // At least one unit, so a wipe of 0 bytes still announces a bar that can finish.
    const uint64_t units = std::max<uint64_t>(1, (bytesToWrite + unitBytes_ - 1) / unitBytes_);
    start_ = lastSpeed_ = std::chrono::steady_clock::now();
    platform::SendToSink(sink_, KNR_MSG_DISK_TOTAL_FILES, static_cast<uintptr_t>(units),
                         static_cast<intptr_t>(bytesToWrite));
}

void WipeReporter::FreeSpaceWritten(uint64_t bytesWritten) {
    // The fill may write a little more than announced (the free count moves); never more
    // units than announced.
    const uint64_t total = std::max<uint64_t>(1, (totalBytes_ + unitBytes_ - 1) / unitBytes_);
    // Only whole units count (floor), and the count is capped at the announced total. For example,
    // 40 MiB written with 16 MiB units gives 2.
    const uint64_t units = std::min(total, bytesWritten / unitBytes_);
    if (units > unitsSent_) {
        // Sends the increase since the last message. unitsSent_ only grows, so the receiver adds
        // up the deltas.
        platform::SendToSink(sink_, KNR_MSG_DISK_CURRENT_FILES, 0, static_cast<intptr_t>(units - unitsSent_));
        unitsSent_ = units;
    }
    const auto now = std::chrono::steady_clock::now();
    // Speed and estimate are sent at most every 500 ms, however often bytes are reported.
    if (now - lastSpeed_ < std::chrono::milliseconds(500)) return;
    lastSpeed_ = now;
    // An average since AnnounceFreeSpace, not a recent rate. It is sent in KiB per second.
    const double seconds = std::chrono::duration<double>(now - start_).count();
    if (seconds <= 0) return;
    const double bytesPerSecond = static_cast<double>(bytesWritten) / seconds;
    const uint64_t left = totalBytes_ > bytesWritten ? totalBytes_ - bytesWritten : 0;
    platform::SendToSink(sink_, KNR_MSG_FREE_SPACE_SPEED, threadId_, static_cast<intptr_t>(bytesPerSecond / 1024));
    // The estimate is in seconds, computed as left divided by rate. It is skipped below 1 byte per
    // second, where the division would explode.
    if (bytesPerSecond >= 1.0)
        platform::SendToSink(sink_, KNR_MSG_FREE_SPACE_ESTIMATE, threadId_,
                             static_cast<intptr_t>(static_cast<double>(left) / bytesPerSecond));
}

void WipeReporter::FileTableStarted() { platform::SendToSink(sink_, KNR_MSG_FILE_TABLE_STARTED, threadId_, 0); }

void WipeReporter::FileTableDone(char letter, int32_t result) {
    // Packs the result plus bias into the low 16 bits and the drive letter above
    // KNR_MSG_LETTER_SHIFT, in one message value.
    const uint32_t low = static_cast<uint32_t>(result + KNR_FILE_TABLE_RESULT_BIAS) & 0xFFFF;
    const uint32_t high = static_cast<uint32_t>(static_cast<uint8_t>(letter)) << KNR_MSG_LETTER_SHIFT;
    platform::SendToSink(sink_, KNR_MSG_FILE_TABLE_DONE, 0, static_cast<intptr_t>(high | low));
}

void WipeReporter::ReserveRestored(char letter, uint64_t blocks) {
    platform::SendToSink(sink_, KNR_MSG_RESERVE_RESTORED, static_cast<uintptr_t>(blocks),
                         static_cast<intptr_t>(static_cast<uint8_t>(letter)));
}

void WipeReporter::AnnounceSlack(int32_t files) {
    platform::SendToSink(sink_, KNR_MSG_SLACK_TOTAL_FILES, threadId_, files);
}

void WipeReporter::SlackFilesDone(int32_t files) {
    // A zero or negative count sends nothing.
    if (files > 0) platform::SendToSink(sink_, KNR_MSG_SLACK_PROGRESS, threadId_, files);
}

}  // namespace knr::diskshred
