// The exported entry points: resolve the drive, refuse what cannot be wiped in place, hold
// the work folder, run the operations, and turn every failure (exceptions included) into a
// result code.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <exception>
#include <memory>
#include <string>

#include "diskshred/file_table_wipe.h"
#include "diskshred/free_space_wipe.h"
#include "diskshred/fs_probe.h"
#include "diskshred/slack_wipe.h"
#include "diskshred/wipe_control.h"
#include "diskshred/wipe_reporter.h"
#include "diskshred/work_folder.h"
#include "knr/abi/disk_engine.h"
#include "platform/drive_table.h"
#include "platform/message_sink.h"

// Gives each entry point C linkage and default visibility, so it is exported under its plain name
// even when other symbols are hidden.
#define KNR_EXPORT extern "C" __attribute__((visibility("default")))

namespace knr::diskshred {
namespace {

// An error of 0 means the drive can be wiped. Otherwise the error holds a KNR_DISK code, and drive
// is empty for an unknown drive or filled in as far as the checks got.
struct ResolvedDrive {
    platform::Drive drive;
    int32_t error = 0;
};

// The checks run in order: known drive, mounted, a file-system class that can be wiped in place,
// readable file-system facts, and not read-only. The first check that fails gives the error.
ResolvedDrive Resolve(const std::string& rootText) {
    const platform::DriveTable table = platform::DriveTable::Load();
    ResolvedDrive resolved;
    const auto mountPoint = table.ResolveRoot(rootText);
    // The drive is looked up by the first character of rootText alone. Empty text finds no drive
    // and ends as KNR_DISK_UNKNOWN_DRIVE.
    const platform::Drive* drive = rootText.empty() ? nullptr : table.Find(rootText[0]);
    if (!mountPoint || drive == nullptr) return {{}, KNR_DISK_UNKNOWN_DRIVE};
    if (!drive->mounted) return {*drive, KNR_DISK_NOT_MOUNTED};
    resolved.drive = *drive;
    resolved.drive.mountPoint = *mountPoint;
    switch (ClassifyFs(drive->fsType)) {
        case FsClass::CopyOnWrite:
            return {resolved.drive, KNR_DISK_COPY_ON_WRITE};
        case FsClass::Unsupported:
            return {resolved.drive, KNR_DISK_UNSUPPORTED_FS};
        case FsClass::InPlace:
            break;
    }
    FsFacts facts;
    // File-system facts that cannot be read are reported like a drive that cannot be found.
    if (!ReadFsFacts(resolved.drive.mountPoint, &facts)) return {resolved.drive, KNR_DISK_UNKNOWN_DRIVE};
    if (facts.readOnly) return {resolved.drive, KNR_DISK_READ_ONLY};
    return resolved;
}

// Any open error other than Busy and NotPermitted becomes KNR_DISK_WORK_FOLDER.
int32_t OpenError(WorkFolder::OpenError error) {
    switch (error) {
        case WorkFolder::OpenError::Busy:
            return KNR_DISK_BUSY;
        case WorkFolder::OpenError::NotPermitted:
            return KNR_DISK_NO_PERMISSION;
        default:
            return KNR_DISK_WORK_FOLDER;
    }
}

// Opens the drive's work folder and tells the sink when a reserve left lent by a killed run
// was given back.
std::unique_ptr<WorkFolder> OpenWorkFolder(const platform::Drive& drive, WipeReporter& reporter,
                                           WorkFolder::OpenError* error) {
    auto work = WorkFolder::Open(drive.mountPoint, drive.fsType, drive.device, error);
    if (work && work->RestoredReserve()) reporter.ReserveRestored(drive.letter, *work->RestoredReserve());
    return work;
}

int32_t FreeSpace(char letter, int32_t method, KnrMessageSink* sink, bool fileTable, bool discard) {
    WipeReporter reporter(sink);
    const ResolvedDrive resolved = Resolve(std::string(1, letter));
    int32_t result = resolved.error;
    // Both codes start as the resolve error, so a drive that fails resolution also reports that
    // code as the file-table result.
    int32_t tableResult = resolved.error;
    if (result == 0) {
        WipeControl control;
        WorkFolder::OpenError error;
        auto work = OpenWorkFolder(resolved.drive, reporter, &error);
        if (!work) {
            result = tableResult = OpenError(error);
        } else {
            const platform::Drive& d = resolved.drive;
            const WipeTarget target{d.fsType, d.device, d.mountPoint, work->RootFd(), work->Fd()};
            result = WipeFreeSpace(target, method, control, reporter).result;
            if (fileTable) {
                reporter.FileTableStarted();
                // An aborted free-space pass skips the file-table wipe and reports it as aborted.
                // Any other free-space result still lets the file-table wipe run.
                tableResult = result == KNR_DISK_ABORTED ? KNR_DISK_ABORTED : WipeFileTable(target, control).result;
            }
            // TRIM is asked for only after a free-space wipe that ended in KNR_DISK_DONE. Its own
            // result is ignored.
            if (result == KNR_DISK_DONE && discard) TrimFreeSpace(work->RootFd());
            // The work folder is released before FileTableDone is sent.
            work.reset();
        }
    }
    // Whenever the file-table switch is on, FileTableDone is sent, even when resolution or opening
    // the work folder failed.
    if (fileTable) reporter.FileTableDone(letter, tableResult);
    return result;
}

int32_t FileSlack(const char* rootText, int32_t method, KnrMessageSink* sink) {
    WipeReporter reporter(sink);
    // A null root becomes empty text, which Resolve turns into KNR_DISK_UNKNOWN_DRIVE.
    const std::string root = rootText == nullptr ? std::string() : std::string(rootText);
    const ResolvedDrive resolved = Resolve(root);
    if (resolved.error != 0) return resolved.error;
    WipeControl control;
    WorkFolder::OpenError error;
    auto work = OpenWorkFolder(resolved.drive, reporter, &error);
    if (!work) return OpenError(error);
    return WipeFileSlack(work->RootFd(), work->Fd(), method, control, reporter).result;
}

// keep owns the named sink, so the handle stays usable while the caller holds keep. If no sink
// opens, the handle is null.
KnrMessageSink* ConsoleSink(std::shared_ptr<platform::MessageSink>* keep) {
    *keep = platform::OpenNamedSink(kKnrDiskProgressSinkName);
    return *keep ? (*keep)->Handle() : nullptr;
}

char Letter(int32_t argument) {
    // Only the bits in KNR_DISK_LETTER_MASK are kept. The cast to unsigned char keeps toupper
    // defined for every value.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(argument & KNR_DISK_LETTER_MASK)));
}

}  // namespace
}  // namespace knr::diskshred

using namespace knr::diskshred;

// The unnamed parameters are ignored. fileTable and discard count as on only when they equal
// KNR_DISK_SWITCH_ON exactly.
KNR_EXPORT int32_t KNRWipeFreeDiskSpace(int32_t driveLetter, int32_t algorithm, int32_t, int32_t fileTable, int32_t,
                                        int32_t, int32_t, int32_t discard) {
    try {
        std::shared_ptr<knr::platform::MessageSink> keep;
        return FreeSpace(Letter(driveLetter), algorithm, ConsoleSink(&keep), fileTable == KNR_DISK_SWITCH_ON,
                         discard == KNR_DISK_SWITCH_ON);
    } catch (...) {
        // Any exception, whatever its kind, is returned as KNR_DISK_WRITE_ERROR, so none crosses
        // the C boundary.
        return KNR_DISK_WRITE_ERROR;
    }
}

KNR_EXPORT int32_t KNRWipeFileSlack(const char* rootText, int32_t algorithm, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t) {
    try {
        std::shared_ptr<knr::platform::MessageSink> keep;
        return FileSlack(rootText, algorithm, ConsoleSink(&keep));
    } catch (...) {
        return KNR_DISK_WRITE_ERROR;
    }
}

// This variant uses the caller's sink instead of the named console sink and always asks for TRIM
// after a completed wipe.
KNR_EXPORT int32_t KNRWipeFreeDiskSpaceSM(int32_t driveLetter, int32_t algorithm, KnrMessageSink* sink,
                                          int32_t fileTable) {
    try {
        return FreeSpace(Letter(driveLetter), algorithm, sink, fileTable == KNR_DISK_SWITCH_ON, true);
    } catch (...) {
        return KNR_DISK_WRITE_ERROR;
    }
}

// The last parameter is ignored. The caller's sink is passed through unchanged.
KNR_EXPORT int32_t KNRWipeFileSlackSM(const char* rootText, int32_t algorithm, KnrMessageSink* sink, int32_t) {
    try {
        return FileSlack(rootText, algorithm, sink);
    } catch (...) {
        return KNR_DISK_WRITE_ERROR;
    }
}
