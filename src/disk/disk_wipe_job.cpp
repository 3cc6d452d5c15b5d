// The console and unattended disk wipe jobs.
#include "disk/disk_wipe_job.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "disk/console_wipe_progress.h"
#include "disk/disk_engine.h"
#include "disk/disk_message.h"
#include "disk/drive_figures.h"
#include "disk/interrupt_abort.h"
#include "disk/reserve_notice.h"
#include "foundation/format_text.h"
#include "text/strings.h"
#include "foundation/text_service.h"
#include "job/job.h"
#include "log/operation_log.h"
#include "platform/message_sink.h"
#include "platform/named_objects.h"

namespace knr::disk {
namespace {

// Formats the current language's text for key with the drive letter filled in.
std::string OperationText(const char* key, char letter) {
    return FormatText(TextService::Instance().Text(key), letter);
}

}  // namespace

bool ParseConsoleWipe(std::span<const std::string> args, ConsoleWipeRequest* request) {
    // The arguments are command, drive letters, method and an optional extra word; with fewer than
    // four, request is left untouched.
    if (args.size() < 4) return false;
    const bool slackCommand = IEquals(args[1], "/wfs");
    const std::string extra = args.size() > 4 ? args[4] : std::string();
    request->driveLetters = args[2];
    request->algorithm = ParseLeadingInt(args[3]);
    // "/ws C 0" wipes free space only and "/ws C 0 wfs" adds slack; "/wfs" always wipes slack and
    // adds free space only with "ws".
    request->freeSpace = !slackCommand || IEquals(extra, "ws");
    request->slack = slackCommand || IEquals(extra, "wfs");
    return true;
}

int32_t RunConsoleWipe(Job& job) {
    ConsoleWipeRequest request;
    if (!ParseConsoleWipe(job.Items(), &request)) return -1;
    OperationLog* log = job.OpenLog(LogKind::DiskWipe, {.fileCount = 0});
    if (log == nullptr) return -1;
    request.algorithm = job.Method();  // the checked method, also when given by name
    // The interrupt guard lives across the whole loop, so Ctrl-C is checked before each drive and
    // again before each slack wipe.
    const InterruptAbort stopOnInterrupt;
    const auto notice = [log](const DiskMessage& m) { ReportRestoredReserve(m, *log); };
    for (const char letter : request.driveLetters) {
        if (Job::Interrupted()) break;
        std::printf("Drive: %c iShredAlgo: %d\n", letter, request.algorithm);
        std::fflush(stdout);
        if (request.freeSpace) {
            const std::string operation = OperationText("shredfree_operation", letter);
            // Each operation has its own progress line; Finish prints the outcome, taking the
            // error text from the key pattern by result. The log entry is written whether the wipe
            // succeeded or not.
            ConsoleWipeProgress progress(notice);
            const int32_t result = WipeFreeDiskSpace(letter, request.algorithm);
            progress.Finish(result, operation, "error_shredfree%d");
            log->AddEntry(result, operation, "", kWipeStepFreeSpace, nullptr, 0);
        }
        if (request.slack && !Job::Interrupted()) {
            const std::string operation = OperationText("shredfreeslack_operation", letter);
            ConsoleWipeProgress progress(notice);
            const int32_t result = WipeFileSlack(letter, request.algorithm);
            progress.Finish(result, operation, "error_shredfreeslack%d");
            log->AddEntry(result, operation, "", kWipeStepFileSlack, nullptr, 0);
        }
    }
    // The answer is -1 whatever happened; the outcome is in the log.
    return -1;
}

int32_t RunUnattendedWipe(Job& job) {
    OperationLog* log = job.OpenLog(LogKind::DiskWipe, {.fileCount = 0, .showSummary = true, .language = 0});
    if (log == nullptr) return -1;
    auto pause = platform::CreateNamedEvent(kKnrDiskPauseEventName, true, true);
    const char letter = 'R';
    // Without a window the worker's messages come to this thread, which records the
    // file-table result in the log as the progress view would.
    platform::MessageSink sink([&](uint32_t message, uintptr_t w, intptr_t l) -> intptr_t {
        // Only restored-reserve notices and the file-table result are acted on; every message
        // answers 0.
        const DiskMessage m = DecodeDiskMessage(message, w, l);
        if (m.kind == DiskMessageKind::ReserveRestored) ReportRestoredReserve(m, *log);
        if (m.kind == DiskMessageKind::FileTableDone)
            log->AddEntry(m.result, OperationText("shredfreenames_operation", m.letter), "", kWipeStepFileNames,
                          nullptr, 0);
        return 0;
    });
    std::atomic<bool> finished{false};
    int32_t result = 0;
    // The worker writes result before setting finished, and this thread reads result only after
    // join.
    std::thread worker([&] {
        // "/nas" takes no method argument: the job's method is 0, as its log says.
        result = WipeFreeDiskSpaceSM(letter, job.Method(), sink.Handle(), KNR_DISK_SWITCH_ON);
        std::printf("KNRWipeFreeDiskSpaceSM returned: %d\n", result);
        finished = true;
    });
    while (!finished.load()) sink.Pump(std::chrono::milliseconds(100));
    worker.join();
    sink.Pump();
    const LogEntryStats stats = DriveLogStats(letter);
    // The free-space entry carries the result's low 16 bits as a signed number (0x0001FFFB gives
    // -5), with the drive's figures.
    log->AddEntry(static_cast<int16_t>(result & 0xFFFF), OperationText("shredfree_operation", letter), "",
                  kWipeStepFreeSpace, &stats, 0);
    return static_cast<int32_t>(job.Items().size());
}

}  // namespace knr::disk
