// The console and unattended disk wipe jobs.
#include "disk/disk_wipe_job.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "disk/console_wipe_progress.h"
#include "disk/disk_engine.h"
#include "disk/disk_message.h"
#include "disk/reserve_notice.h"
#include "foundation/format_text.h"
#include "text/strings.h"
#include "foundation/text_service.h"
#include "log/operation_log.h"
#include "platform/drive_table.h"
#include "platform/interrupt_signal.h"
#include "platform/message_sink.h"
#include "platform/named_objects.h"
#include "platform/user.h"

namespace knr::disk {
namespace {

std::string OperationText(const char* key, char letter) {
    return FormatText(TextService::Instance().Text(key), letter);
}

bool Interrupted() { return platform::InterruptGuard::CaughtCount() > 0; }

// Turns an interrupt into the named event the engine watches, for one job.
class AbortRelay {
public:
    AbortRelay() : watcher_([this] { Watch(); }) {}
    ~AbortRelay() {
        done_ = true;
        watcher_.join();
    }

private:
    void Watch() {
        while (!done_ && !event_) {
            if (Interrupted()) event_ = platform::CreateNamedEvent(kKnrDiskAbortEventName, true, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::atomic<bool> done_{false};
    platform::EventHandle event_;
    std::thread watcher_;
};

// The drive's figures for a free-space entry, as the progress view fills them.
LogEntryStats DriveStats(char letter) {
    LogEntryStats stats;
    stats.driveLetter = letter;
    const auto table = platform::DriveTable::Load();
    const platform::Drive* drive = table.Find(letter);
    const auto space = drive ? platform::QuerySpace(drive->mountPoint) : std::nullopt;
    if (space && space->blockSize > 0) {
        stats.byteCount = space->freeBytes;
        stats.counterA = 512;
        stats.counterB = static_cast<int32_t>(space->freeBytes / 512);
        stats.counterC = static_cast<int32_t>(space->totalBytes / 512);
    }
    return stats;
}

}  // namespace

bool ParseConsoleWipe(const std::vector<std::string>& args, ConsoleWipeRequest* request) {
    if (args.size() < 4) return false;
    const bool slackCommand = IEquals(args[1], "/wfs");
    const std::string extra = args.size() > 4 ? args[4] : std::string();
    request->driveLetters = args[2];
    request->algorithm = ParseLeadingInt(args[3]);
    request->freeSpace = !slackCommand || IEquals(extra, "ws");
    request->slack = slackCommand || IEquals(extra, "wfs");
    return true;
}

int32_t RunConsoleWipe(const std::vector<std::string>& args, int32_t languageIndex) {
    ConsoleWipeRequest request;
    if (!ParseConsoleWipe(args, &request)) return -1;
    const std::string notice = "\n" + TextService::Instance().Text("cmd_interrupt_wipe") + "\n";
    volatile uint8_t stopNow = 0;
    const platform::InterruptGuard guard(&stopNow, notice, notice);
    OperationLog log(LogKind::DiskWipe, 0, languageIndex, request.algorithm, false, "");
    {
        AbortRelay relay;
        const auto notice = [&log](const DiskMessage& m) { ReportRestoredReserve(m, log); };
        for (const char letter : request.driveLetters) {
            if (Interrupted()) break;
            std::printf("Drive: %c iShredAlgo: %d\n", letter, request.algorithm);
            std::fflush(stdout);
            if (request.freeSpace) {
                const std::string operation = OperationText("shredfree_operation", letter);
                ConsoleWipeProgress progress(notice);
                const int32_t result = WipeFreeDiskSpace(letter, request.algorithm);
                progress.Finish(result, operation, "error_shredfree%d");
                log.AddEntry(result, operation, "", 1, nullptr, 0);
            }
            if (request.slack && !Interrupted()) {
                const std::string operation = OperationText("shredfreeslack_operation", letter);
                ConsoleWipeProgress progress(notice);
                const int32_t result = WipeFileSlack(letter, request.algorithm);
                progress.Finish(result, operation, "error_shredfreeslack%d");
                log.AddEntry(result, operation, "", 2, nullptr, 0);
            }
        }
    }
    log.Finish();
    const int caught = platform::InterruptGuard::CaughtSignal();
    return caught != 0 ? 128 + caught : -1;
}

int32_t RunUnattendedWipe(int32_t argumentCount) {
    if (!platform::IsUserAdministrator()) {
        std::printf("This command needs to be run as administrator.\n");
        return -1;
    }
    auto pause = platform::CreateNamedEvent(kKnrDiskPauseEventName, true, true);
    OperationLog log(LogKind::DiskWipe, 0, 0, 0, true, "");
    const char letter = 'R';
    // Without a window the worker's messages come to this thread, which records the
    // file-table result in the log as the progress view would.
    platform::MessageSink sink([&](uint32_t message, uintptr_t w, intptr_t l) -> intptr_t {
        const DiskMessage m = DecodeDiskMessage(message, w, l);
        if (m.kind == DiskMessageKind::ReserveRestored) ReportRestoredReserve(m, log);
        if (m.kind == DiskMessageKind::FileTableDone)
            log.AddEntry(m.result, OperationText("shredfreenames_operation", m.letter), "", 3, nullptr, 0);
        return 0;
    });
    std::atomic<bool> finished{false};
    int32_t result = 0;
    std::thread worker([&] {
        result = WipeFreeDiskSpaceSM(letter, 0, sink.Handle(), 1);
        std::printf("KNRWipeFreeDiskSpaceSM returned: %d\n", result);
        finished = true;
    });
    while (!finished.load()) sink.Pump(std::chrono::milliseconds(100));
    worker.join();
    sink.Pump();
    const LogEntryStats stats = DriveStats(letter);
    log.AddEntry(static_cast<int16_t>(result & 0xFFFF), OperationText("shredfree_operation", letter), "", 1, &stats, 0);
    log.Finish();
    return argumentCount;
}

}  // namespace knr::disk
