// The binary interface of the shredding engine "KNRShredding.dll", the one declaration that
// the engine module and the program's binding both include: two exports that overwrite and
// remove files, folders and patterns, the two job exports, the two callbacks through which
// the engine reports progress and one result per file, flags and result codes. The engine
// runs on the caller's thread.
//
// Targets (the path argument, UTF-8, writable; the engine never lengthens it):
//   "file"        one file; a symbolic link is removed as a link, its target is untouched.
//   "folder"      the whole tree below the folder, then the folder itself.
//   "folder/*"    everything in the folder ("*" also matches names starting with "."); the
//                 folder stays.
//   "dir/a*.t?t"  every entry of dir whose name matches the pattern of the last component
//                 (fnmatch rules: "\" takes the next character as it is, so "dir/\*" is
//                 the one entry named "*").
// KNRShredFileByDate takes a folder and shreds the files below it whose modification time
// is before the local midnight that starts the date "YYYY-MM-DD"; folders stay.
//
// Flags: kKnrShredLeave (1) overwrites and keeps the file (same size, last pass's content);
// kKnrShredForce (2) also shreds write-protected files (the owner gets write permission
// first), files that another process holds open, and files with other names (hard links)
// outside the job's targets.
//
// What is overwritten: the blocks the file has (written, preallocated, or waiting in the
// cache) up to its size rounded to the block. Holes of a sparse file stay holes, so nothing
// is allocated. Blocks shared with another file (a reflinked copy, a snapshot) are left to
// that file and the result says so (24). A file with several names is overwritten only when
// all its names lie among the job's targets (else 22, unless "/force"), and then once, at
// the first of its names the job reaches; the names met later find it empty.
//
// Jobs: a caller that shreds several targets one call at a time opens a job with all of
// them first (KNRShredBeginJob) and closes it after the last call (KNRShredEndJob), keeping
// the module loaded in between. Without a job, a call's own target is the whole job.
//
// Progress callback, in argument order:
//   1 target        the callback target handed to the export, unchanged
//   2 percent       0..100 of the current file; 200 once a file is finished (shredded or
//                   failed: every entry that counts in the total gets exactly one 200)
//   3 unused (0)
//   4 totalFiles    the job's total: every entry that is not a folder (regular files,
//                   links, device nodes, FIFOs, sockets) met by the walk inside the target's
//                   own file system, "." names included. Each one gets one result callback.
//                   Folders are not counted. A folder on another mount inside the tree is
//                   not entered and gets one result callback (14); a folder that cannot be
//                   removed gets one (8, 9), and one that keeps entries whose failures were
//                   not reported gets one (19).
//   5..7 unused (0)
//   8 pauseEvent    address of the engine's pause event (manual reset, created set).
//                   Reset means hold, set means run; the engine waits on it between blocks.
//   9 unused (0)
//   10, 11          bytesLow, bytesHigh: the 64-bit count of bytes written to the current
//                   file so far, all passes together
//   12 counterA     passes completed on the current file
//   13 counterB     passes of the method (verification is not a pass)
//   14 counterC     entries of the job finished so far, this one included once it is done
//   15 verified     on the call with percent 200: 1 when the entry's last pass was read back
//                   from the disk and matched what was written, else 0; 0 on every other call
// Result callback: 1 target, 2 path of the entry (UTF-8), 3 unused (0), 4 result of that
// entry, 5 errno (0 for none).
//
// Results (the exports' answer and the result callback's argument 4):
//   -100 shredded. Every other value is a failure; 1 is never used, 0 is reserved for the
//   caller's "module missing". For the whole call the export answers -100 when every entry
//   was shredded, else the first failure met (the abort code when aborted).
#pragma once

#include <cstdint>

namespace knr::platform {
class Event;
}

// The module's file name and the names of its exports.
inline constexpr char kKnrShreddingModuleName[] = "KNRShredding.dll";
inline constexpr char kKnrShredFileExport[] = "KNRShredFile";
inline constexpr char kKnrShredFileByDateExport[] = "KNRShredFileByDate";
inline constexpr char kKnrShredBeginJobExport[] = "KNRShredBeginJob";
inline constexpr char kKnrShredEndJobExport[] = "KNRShredEndJob";

// Percent of the progress callback once an entry is finished (shredded or failed).
inline constexpr int32_t kKnrShredEntryFinished = 200;

extern "C" {

enum KnrShredFlag : int32_t {
    kKnrShredLeave = 1,
    kKnrShredForce = 2,
};

enum KnrShredResult : int32_t {
    kKnrShredOk = -100,               // shredded (or, with "/leave", overwritten)
    kKnrShredNotFound = 2,            // the target does not exist / the pattern matched nothing
    kKnrShredAccessDenied = 3,        // open, write or remove refused by the system
    kKnrShredWriteFailed = 4,         // a pass could not be written (I/O error)
    kKnrShredDiskFull = 5,            // the file system answered ENOSPC while overwriting
    kKnrShredSyncFailed = 6,          // a pass could not be flushed to the disk
    kKnrShredVerifyFailed = 7,        // the last pass read back differs from what was written
    kKnrShredRenameFailed = 8,        // the overwritten file could not be renamed
    kKnrShredRemoveFailed = 9,        // the overwritten file or a folder could not be removed
    kKnrShredAborted = 10,            // the abort flag was set; the file is left in place
    kKnrShredInUse = 11,              // another process holds the file open (no "/force")
    kKnrShredWriteProtected = 12,     // no write permission (no "/force")
    kKnrShredProtectedRoot = 13,      // "/", the root of /proc, /sys or /dev, or a kernel file system
    kKnrShredOtherFileSystem = 14,    // a folder on another file system inside the tree
    kKnrShredSpecialFile = 15,        // device node, FIFO or socket: never written
    kKnrShredBadMethod = 16,          // the algorithm number is not a known method
    kKnrShredBadArgument = 17,        // empty path or a malformed date
    kKnrShredReadFailed = 18,         // the verification could not read the file back
    kKnrShredFolderNotEmpty = 19,     // a folder kept entries that were not shredded
    kKnrShredInternalError = 20,      // out of memory or an unexpected failure inside the engine
    kKnrShredCopyOnWrite = 21,        // overwritten and removed, but a copy-on-write or log-structured
                                      // file system keeps the old blocks until its free space is wiped
    kKnrShredHardLinked = 22,         // the file has other names (hard links) outside the job's
                                      // targets; left untouched (no "/force")
    kKnrShredPartlyOverwritten = 23,  // the overwrite failed midway (errno tells why); the file stays
                                      // under its name with its size and allocation, partly overwritten
    kKnrShredSharedBlocks = 24,       // overwritten and removed, but blocks shared with other files
                                      // (reflinked copies, snapshots) still hold its data
    // Never answered by the engine: the job logs it for a target it did not hand over because
    // it was stopped first (the target is untouched). Apart from the engine's codes.
    kKnrShredNotStarted = 99,
};

typedef void (*KNRShredProgressCallback)(void* target, int32_t percent, int32_t unused3, int32_t totalFiles,
                                         int32_t unused5, int32_t unused6, int32_t unused7,
                                         knr::platform::Event** pauseEvent, int32_t unused9, uint32_t bytesLow,
                                         uint32_t bytesHigh, int32_t counterA, int32_t counterB, int32_t counterC,
                                         int32_t unused15);

typedef void (*KNRShredResultCallback)(void* target, const char* path, int32_t unused3, int32_t result,
                                       int32_t systemError);

// The exports' function types (EngineModule::Export<KNRShredFileFn>("KNRShredFile")).
// Shreds path with the method algorithm (0..12). reserved is 0. abortFlag may be null.
typedef int32_t KNRShredFileFn(char* path, int32_t algorithm, void* target, int32_t reserved,
                               volatile uint8_t* abortFlag, KNRShredProgressCallback progress,
                               KNRShredResultCallback result, int32_t flags);

// Shreds the files under the folder path modified before the local date "YYYY-MM-DD".
typedef int32_t KNRShredFileByDateFn(char* path, int32_t algorithm, void* target, int32_t reserved,
                                     volatile uint8_t* abortFlag, KNRShredProgressCallback progress,
                                     KNRShredResultCallback result, char* date, int32_t flags);

// Opens a job on the calling thread over count targets (the paths as they will be handed to
// the exports); a job open before is replaced. Answers 0, or kKnrShredBadArgument.
typedef int32_t KNRShredBeginJobFn(const char* const* paths, int32_t count);
// Closes the calling thread's job.
typedef void KNRShredEndJobFn();

}  // extern "C"
