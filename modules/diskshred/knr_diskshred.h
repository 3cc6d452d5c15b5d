// The exported interface of the disk engine "KNRDiskShred.dll": wiping of a drive's free
// space, of its file-name table (deleted names in inode or record tables and in the
// journal) and of the file slack of every regular file. Drives are named by a letter that
// the drive table maps onto a mount point. Every export catches everything: no exception
// leaves the module. The SM variants report through a message sink (platform/message_sink.h)
// with the message numbers below; all variants stop when the named event "DiskShredAbort"
// exists and is set, and wait while "DiskShredPause" exists and is reset.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The opaque handle of a message sink (the engine's progress window).
typedef struct KnrMessageSink KnrMessageSink;

// Results. 1 means done; every other value names what went wrong.
enum KnrDiskResult {
    KNR_DISK_DONE = 1,
    KNR_DISK_ABORTED = 2,            // stopped by "DiskShredAbort" or a signal; work undone
    KNR_DISK_UNKNOWN_DRIVE = 3,      // the letter or root names no drive of the drive table
    KNR_DISK_COPY_ON_WRITE = 4,      // copy-on-write or log-structured: no overwrite in place
    KNR_DISK_BAD_METHOD = 5,         // the algorithm number names no method
    KNR_DISK_NO_PERMISSION = 6,      // the mount root cannot be written (not root, permissions)
    KNR_DISK_READ_ONLY = 7,          // the file system is mounted read-only
    KNR_DISK_WORK_FOLDER = 8,        // the work folder could not be made or cleaned
    KNR_DISK_WRITE_ERROR = 9,        // an I/O error other than "disk full"
    KNR_DISK_BUSY = 10,              // another wipe runs on the same drive
    KNR_DISK_PARTIAL = 11,           // done, but some files were skipped (in use, unreadable)
    KNR_DISK_UNSUPPORTED_FS = 12,    // a file system the engine does not wipe (network, pseudo)
    KNR_DISK_VERIFY_FAILED = 13,     // the read-back of a verified pass differed
    KNR_DISK_NOT_MOUNTED = 14,       // the letter names a folder where nothing is mounted now:
                                     // wiping it would fill the file system that holds the folder
};

// Message numbers sent to the sink of the SM variants (the receiver looks only at the two
// low bytes).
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
// file-table flag (1 = also the file-name table; the command road passes 0), three reserved
// (0), discard flag (1 = FITRIM afterwards where the file system supports it).
int32_t KNRWipeFreeDiskSpace(int32_t driveLetter, int32_t algorithm, int32_t reserved1,
                             int32_t fileTable, int32_t reserved2, int32_t reserved3,
                             int32_t reserved4, int32_t discard);

// File slack of every regular file on the drive whose root text ("C:\", UTF-8) is given.
int32_t KNRWipeFileSlack(const char* rootText, int32_t algorithm, int32_t reserved1,
                         int32_t reserved2, int32_t reserved3, int32_t reserved4,
                         int32_t reserved5, int32_t reserved6);

// Free space (and the file-name table when fileTable is 1) reporting to sink (may be null).
// The file-table result travels in the messages, the free-space result is returned.
int32_t KNRWipeFreeDiskSpaceSM(int32_t driveLetter, int32_t algorithm, KnrMessageSink* sink,
                               int32_t fileTable);

// File slack reporting to sink (may be null).
int32_t KNRWipeFileSlackSM(const char* rootText, int32_t algorithm, KnrMessageSink* sink,
                           int32_t reserved);

#ifdef __cplusplus
}
#endif
