// The binary interface of the disk engine "KNRDiskShred.dll", the one declaration that the
// engine module and the program's binding both include: wiping of a drive's free space, of
// its file-name table (deleted names in inode or record tables and in the journal) and of
// the file slack of every regular file. Drives are named by a letter that the drive table
// maps onto a mount point. Every export catches everything: no exception leaves the module.
// The SM variants report through a message sink (platform/message_sink.h) with the message
// numbers below; the other two report to the sink published under kKnrDiskProgressSinkName
// when there is one. All variants stop when the named event kKnrDiskAbortEventName exists
// and is set, and wait while kKnrDiskPauseEventName exists and is reset.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
// The module's file name and the names of its exports.
inline constexpr char kKnrDiskModuleName[] = "KNRDiskShred.dll";
inline constexpr char kKnrWipeFreeDiskSpaceExport[] = "KNRWipeFreeDiskSpace";
inline constexpr char kKnrWipeFileSlackExport[] = "KNRWipeFileSlack";
inline constexpr char kKnrWipeFreeDiskSpaceSMExport[] = "KNRWipeFreeDiskSpaceSM";
inline constexpr char kKnrWipeFileSlackSMExport[] = "KNRWipeFileSlackSM";
// Named events: abort (set: stop) and pause (manual reset; reset: hold, set: run).
inline constexpr char kKnrDiskAbortEventName[] = "DiskShredAbort";
inline constexpr char kKnrDiskPauseEventName[] = "DiskShredPause";
// The named mutex that guards the disk progress view's counters.
inline constexpr char kKnrDiskProgressMutexName[] = "MutexToProtectProgress";
// The sink a console job publishes for the exports called without one.
inline constexpr char kKnrDiskProgressSinkName[] = "DiskShredProgress";

extern "C" {
#endif

// The opaque handle of a message sink (the engine's progress window).
typedef struct KnrMessageSink KnrMessageSink;

// Results. 1 means done; every other value names what went wrong.
enum KnrDiskResult {
    KNR_DISK_DONE = 1,
    KNR_DISK_ABORTED = 2,          // stopped by "DiskShredAbort" or a signal; work undone
    KNR_DISK_UNKNOWN_DRIVE = 3,    // the letter or root names no drive of the drive table
    KNR_DISK_COPY_ON_WRITE = 4,    // copy-on-write or log-structured: no overwrite in place
    KNR_DISK_BAD_METHOD = 5,       // the algorithm number names no method
    KNR_DISK_NO_PERMISSION = 6,    // the mount root cannot be written (not root, permissions)
    KNR_DISK_READ_ONLY = 7,        // the file system is mounted read-only
    KNR_DISK_WORK_FOLDER = 8,      // the work folder could not be made or cleaned
    KNR_DISK_WRITE_ERROR = 9,      // an I/O error other than "disk full"
    KNR_DISK_BUSY = 10,            // another wipe runs on the same drive
    KNR_DISK_PARTIAL = 11,         // done, but some files were skipped (in use, unreadable)
    KNR_DISK_UNSUPPORTED_FS = 12,  // a file system the engine does not wipe (network, pseudo)
    KNR_DISK_VERIFY_FAILED = 13,   // the read-back of a verified pass differed
    KNR_DISK_NOT_MOUNTED = 14,     // the letter names a folder where nothing is mounted now:
                                   // wiping it would fill the file system that holds the folder
};

// Arguments: the drive letter travels in the low byte of its argument; the file-table and
// discard arguments are switches (on only when exactly KNR_DISK_SWITCH_ON).
enum KnrDiskArgument {
    KNR_DISK_LETTER_MASK = 0xFF,
    KNR_DISK_SWITCH_OFF = 0,
    KNR_DISK_SWITCH_ON = 1,
};

// Message numbers sent to the sink of the SM variants. The receiver looks only at the two
// low bytes (KNR_MSG_NUMBER_MASK); their low byte is the group: KNR_MSG_GROUP_THREAD for the
// thread notice, KNR_MSG_GROUP_FILE_TABLE .. KNR_MSG_GROUP_FREE_SPACE for the wipes.
enum KnrDiskMessageLayout {
    KNR_MSG_NUMBER_MASK = 0xFFFF,
    KNR_MSG_GROUP_MASK = 0xFF,
    KNR_MSG_GROUP_THREAD = 0x40,
    KNR_MSG_GROUP_FILE_TABLE = 0xFD,
    KNR_MSG_GROUP_SLACK = 0xFE,
    KNR_MSG_GROUP_FREE_SPACE = 0xFF,
    // The file-table result travels biased by this value: as the second parameter of
    // KNR_MSG_DISK_CURRENT_FILES (500 failed, 501 done) and in the low word of
    // KNR_MSG_FILE_TABLE_DONE. The completions carry the drive letter in bits 16..23.
    KNR_FILE_TABLE_RESULT_BIAS = 500,
    KNR_MSG_LETTER_SHIFT = 16,
};

enum KnrDiskMessage {
    KNR_MSG_THREAD_STARTED = 0x0040,
    KNR_MSG_DISK_TOTAL_FILES = 0x10FF,
    KNR_MSG_DISK_CURRENT_FILES = 0x20FF,
    KNR_MSG_FREE_SPACE_DONE = 0x30FF,
    KNR_MSG_FREE_SPACE_ESTIMATE = 0x50FF,
    KNR_MSG_FREE_SPACE_SPEED = 0x51FF,
    KNR_MSG_SLACK_TOTAL_FILES = 0x10FE,
    KNR_MSG_SLACK_PROGRESS = 0x20FE,
    KNR_MSG_SLACK_DONE = 0x30FE,
    KNR_MSG_FILE_TABLE_STARTED = 0x20FD,
    KNR_MSG_FILE_TABLE_DONE = 0x30FD,
    // The blocks the file system keeps back were found lent by a run that was killed and
    // have been given back: first parameter the number of blocks, second the drive letter.
    KNR_MSG_RESERVE_RESTORED = 0x40FD,
    KNR_MSG_GET_PROGRESS_WINDOW = 25000,
};

// Free space of the drive. Arguments: letter in the low byte, method number, reserved (0),
// file-table switch (on: also the file-name table; the command road passes off), three
// reserved (0), discard switch (on: FITRIM afterwards where the file system supports it).
typedef int32_t KnrWipeFreeDiskSpaceFn(int32_t driveLetter, int32_t algorithm, int32_t reserved1, int32_t fileTable,
                                       int32_t reserved2, int32_t reserved3, int32_t reserved4, int32_t discard);

// File slack of every regular file on the drive whose root text ("C:\", UTF-8) is given.
typedef int32_t KnrWipeFileSlackFn(const char* rootText, int32_t algorithm, int32_t reserved1, int32_t reserved2,
                                   int32_t reserved3, int32_t reserved4, int32_t reserved5, int32_t reserved6);

// Free space (and the file-name table when fileTable is on) reporting to sink (may be null).
// The file-table result travels in the messages, the free-space result is returned.
typedef int32_t KnrWipeFreeDiskSpaceSMFn(int32_t driveLetter, int32_t algorithm, KnrMessageSink* sink,
                                         int32_t fileTable);

// File slack reporting to sink (may be null).
typedef int32_t KnrWipeFileSlackSMFn(const char* rootText, int32_t algorithm, KnrMessageSink* sink, int32_t reserved);

// The exports, declared through their types so that the module's definitions are checked.
KnrWipeFreeDiskSpaceFn KNRWipeFreeDiskSpace;
KnrWipeFileSlackFn KNRWipeFileSlack;
KnrWipeFreeDiskSpaceSMFn KNRWipeFreeDiskSpaceSM;
KnrWipeFileSlackSMFn KNRWipeFileSlackSM;

#ifdef __cplusplus
}
#endif
