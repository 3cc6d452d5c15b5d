// The engine on real trees: targets, counts, names removed, "/leave", abort and pause, and
// every safety rule (links, FIFOs, files in use, write protection, bind mounts, refused
// roots), each leaving what it must not touch byte for byte unchanged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/named_objects.h"
#include "shred_test_support.h"
#include "shredding/shred_engine.h"

namespace knr::shredding {
namespace {

using test::Exists;
using test::ReadFile;
using test::Recorder;
using test::TempFolder;
using test::WriteFile;

// Fixture that shreds inside a fresh temporary folder with recorder_ collecting every callback;
// tests that shred more than once assign a new Recorder first, so each check sees only its own
// run.
class ShredEngineTest : public ::testing::Test {
protected:
    // Builds a new Engine for each call, so no options carry over between shreds, and returns the
    // engine's result code for the single target; method defaults to 1 and flags to none.
    int32_t Shred(const std::string& path, int32_t method = 1, int32_t flags = 0,
                  volatile uint8_t* abortFlag = nullptr) {
        Engine engine(Options(method, flags, abortFlag), FileOps::System());
        return engine.ShredTarget(path);
    }
    // Wires recorder_ in as target, together with Recorder's static Progress and Result functions,
    // so every run reports into the fixture's recorder.
    EngineOptions Options(int32_t method, int32_t flags, volatile uint8_t* abortFlag) {
        EngineOptions options;
        options.method = method;
        options.flags = flags;
        options.abortFlag = abortFlag;
        options.target = &recorder_;
        options.progress = Recorder::Progress;
        options.result = Recorder::Result;
        return options;
    }
    // A tree with hidden files and folders, 7 files in all.
    void MakeTree(const std::string& root) {
        // Three of the seven files sit under hidden names (.hidden, sub/.cfg, .dot), and sizes run
        // from the empty e to 2 << 20 = 2097152 bytes in d, so both trivial and multi-megabyte
        // files are covered.
        WriteFile(root + "/a.txt", "alpha-secret");
        WriteFile(root + "/.hidden", "hidden-secret");
        WriteFile(root + "/sub/b.bin", std::string(10000, 'b'));
        WriteFile(root + "/sub/.cfg/c", "c");
        WriteFile(root + "/.dot/d", std::string(2 << 20, 'd'));
        WriteFile(root + "/.dot/deeper/e", "");
        WriteFile(root + "/f", "f");
    }

    TempFolder folder_;
    Recorder recorder_;
};

TEST_F(ShredEngineTest, FolderTreeIsShreddedAndCountedWithHiddenEntries) {
    const std::string root = folder_ / "tree";
    MakeTree(root);
    // Total, finished signals and the last counter must all be 7, which holds only if the hidden
    // entries are counted and shredded like the rest.
    EXPECT_EQ(Shred(root, 3), kKnrShredOk);
    EXPECT_FALSE(Exists(root));
    EXPECT_EQ(recorder_.total, 7);
    EXPECT_EQ(recorder_.finishedSignals, 7);
    EXPECT_EQ(recorder_.lastCounterC, 7);
    ASSERT_EQ(recorder_.rows.size(), 7u);
    for (const auto& row : recorder_.rows) EXPECT_EQ(row.result, kKnrShredOk) << row.path;
    EXPECT_EQ(recorder_.ResultOf(root + "/.dot/d"), kKnrShredOk);
    // Nothing but the tree was touched: the temporary folder is empty again.
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}

TEST_F(ShredEngineTest, TargetForms) {
    struct Case {
        std::string target;             // relative to the folder
        std::vector<std::string> gone;  // removed afterwards
        std::vector<std::string> kept;  // still there, unchanged
        int32_t total;
    };
    const std::vector<Case> cases = {
        {"t/one.txt", {"t/one.txt"}, {"t/two.log", "t/.h.txt", "t/s/x.txt"}, 1},
        {"t/*", {"t/one.txt", "t/two.log", "t/.h.txt", "t/s"}, {"t"}, 4},
        {"t/*.txt", {"t/one.txt", "t/.h.txt"}, {"t/two.log", "t/s/x.txt"}, 2},
        {"t/?wo.*", {"t/two.log"}, {"t/one.txt", "t/s/x.txt"}, 1},
        {"t/s/", {"t/s"}, {"t/one.txt"}, 1},
    };
    for (const Case& c : cases) {
        // Each case starts with a new recorder and freshly written files, because the previous
        // case removed some of them.
        recorder_ = Recorder{};
        for (const char* name : {"t/one.txt", "t/two.log", "t/.h.txt", "t/s/x.txt"}) WriteFile(folder_ / name, name);
        EXPECT_EQ(Shred(folder_ / c.target), kKnrShredOk) << c.target;
        EXPECT_EQ(recorder_.total, c.total) << c.target;
        for (const auto& gone : c.gone) EXPECT_FALSE(Exists(folder_ / gone)) << c.target << ": " << gone;
        for (const auto& kept : c.kept) EXPECT_TRUE(Exists(folder_ / kept)) << c.target << ": " << kept;
        // Clears t so the next case's expectations about kept files start from the same four
        // files.
        std::filesystem::remove_all(folder_ / "t");
    }
}

TEST_F(ShredEngineTest, MissingTargetsAndBadArguments) {
    EXPECT_EQ(Shred(folder_ / "nothing"), kKnrShredNotFound);
    // A wildcard under a missing folder is reported as not found, not as a bad argument.
    EXPECT_EQ(Shred(folder_ / "nothing/*.txt"), kKnrShredNotFound);
    EXPECT_EQ(Shred(""), kKnrShredBadArgument);
    WriteFile(folder_ / "keep", "keep");
    // Method 13 is refused as kKnrShredBadMethod before the file is touched, as the unchanged
    // content on the next line shows.
    EXPECT_EQ(Shred(folder_ / "keep", 13), kKnrShredBadMethod);
    EXPECT_EQ(ReadFile(folder_ / "keep"), "keep");
    Engine engine(Options(1, 0, nullptr), FileOps::System());
    // ShredOlderThan refuses both a calendar day that does not exist and plain words as
    // kKnrShredBadArgument.
    EXPECT_EQ(engine.ShredOlderThan(folder_.Path(), "2024-02-30"), kKnrShredBadArgument);
    EXPECT_EQ(engine.ShredOlderThan(folder_.Path(), "yesterday"), kKnrShredBadArgument);
}

TEST_F(ShredEngineTest, LeaveKeepsTheFileWithTheLastPassContent) {
    const std::string file = folder_ / "kept.bin";
    WriteFile(file, std::string(5000, 'S'));
    // With kKnrShredLeave the file stays in place holding the last pass's bytes: 5000 zero bytes
    // after method 12 and 5000 bytes of 0xAA after method 9.
    EXPECT_EQ(Shred(file, 12, kKnrShredLeave), kKnrShredOk);
    EXPECT_EQ(ReadFile(file), std::string(5000, '\0'));
    WriteFile(file, std::string(5000, 'S'));
    EXPECT_EQ(Shred(file, 9, kKnrShredLeave), kKnrShredOk);
    EXPECT_EQ(ReadFile(file), std::string(5000, '\xAA'));
}

TEST_F(ShredEngineTest, OlderThanShredsOnlyOldFilesAndKeepsFolders) {
    WriteFile(folder_ / "d/old.txt", "old");
    WriteFile(folder_ / "d/sub/old2.txt", "old");
    WriteFile(folder_ / "d/new.txt", "new");
    // Access and modification times are both set, and only the two files moved back are older than
    // the cutoff; the untouched new.txt keeps its current time.
    const struct timespec old[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder_ / "d/old.txt").c_str(), old, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder_ / "d/sub/old2.txt").c_str(), old, 0), 0);
    Engine engine(Options(0, 0, nullptr), FileOps::System());
    EXPECT_EQ(engine.ShredOlderThan(folder_ / "d", "2010-06-01"), kKnrShredOk);
    // Only the two old files are counted, and d/sub stays even though it is left empty, because
    // folders are kept in this mode.
    EXPECT_EQ(recorder_.total, 2);
    EXPECT_FALSE(Exists(folder_ / "d/old.txt"));
    EXPECT_FALSE(Exists(folder_ / "d/sub/old2.txt"));
    EXPECT_TRUE(Exists(folder_ / "d/sub"));
    EXPECT_EQ(ReadFile(folder_ / "d/new.txt"), "new");
}

TEST_F(ShredEngineTest, LinksAreRemovedAndTheirTargetsNeverTouched) {
    const std::string outside = folder_ / "outside/secret.txt";
    WriteFile(outside, "outside stays");
    WriteFile(folder_ / "tree/real.txt", "real");
    ASSERT_EQ(::symlink(outside.c_str(), (folder_ / "tree/link-to-file").c_str()), 0);
    ASSERT_EQ(::symlink((folder_ / "outside").c_str(), (folder_ / "tree/link-to-folder").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (folder_ / "direct-link").c_str()), 0);

    EXPECT_EQ(Shred(folder_ / "tree"), kKnrShredOk);
    // Three entries are counted: real.txt and the two links, each once; link-to-folder is not
    // followed, so nothing under outside is counted.
    EXPECT_EQ(recorder_.total, 3);
    EXPECT_FALSE(Exists(folder_ / "tree"));
    EXPECT_EQ(Shred(folder_ / "direct-link"), kKnrShredOk);
    EXPECT_FALSE(Exists(folder_ / "direct-link"));
    // Neither the link inside the tree nor the direct link led to its target being overwritten.
    EXPECT_EQ(ReadFile(outside), "outside stays");
}

TEST_F(ShredEngineTest, FifoIsLeftAloneAndReported) {
    WriteFile(folder_ / "tree/file", "x");
    ASSERT_EQ(::mkfifo((folder_ / "tree/pipe").c_str(), 0600), 0);
    // One FIFO makes the whole run report kKnrShredSpecialFile even though the regular file beside
    // it succeeded.
    EXPECT_EQ(Shred(folder_ / "tree"), kKnrShredSpecialFile);
    EXPECT_EQ(recorder_.total, 2);
    EXPECT_EQ(recorder_.ResultOf(folder_ / "tree/pipe"), kKnrShredSpecialFile);
    EXPECT_EQ(recorder_.ResultOf(folder_ / "tree/file"), kKnrShredOk);
    // The folder keeps its name: the FIFO in it was reported, the folder is not again.
    EXPECT_TRUE(Exists(folder_ / "tree/pipe"));
    // Only the file and the pipe have rows; the folder that could not be removed because of the
    // pipe gets no row of its own.
    EXPECT_EQ(recorder_.rows.size(), 2u);
}

TEST_F(ShredEngineTest, FileHeldOpenByAnotherProcessIsInUseUnlessForced) {
    const std::string file = folder_ / "busy.txt";
    WriteFile(file, "busy content");
    int ready[2];
    // The pipe lets the child tell the parent when it holds the file open, so the shred cannot
    // race ahead of the open.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens the file read-only and sleeps in pause, holding the descriptor until it is
    // killed.
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        (void)!::write(ready[1], fd >= 0 ? "1" : "0", 1);
        ::pause();
        ::_exit(0);
    }
    char state = 0;
    // Blocks until the child has written one byte; '1' means its open succeeded.
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, '1');
    // Without kKnrShredForce the open file is reported in use and left byte for byte unchanged;
    // the next call with force removes it.
    EXPECT_EQ(Shred(file), kKnrShredInUse);
    EXPECT_EQ(ReadFile(file), "busy content");
    EXPECT_EQ(Shred(file, 1, kKnrShredForce), kKnrShredOk);
    EXPECT_FALSE(Exists(file));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(ShredEngineTest, WriteProtectedFileOnlyWithForce) {
    const std::string file = folder_ / "readonly.txt";
    WriteFile(file, "protected");
    // Mode 0444 leaves no write permission for anyone, so without force the engine reports write
    // protection and keeps the content.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(Shred(file), kKnrShredWriteProtected);
    EXPECT_EQ(ReadFile(file), "protected");
    EXPECT_EQ(Shred(file, 1, kKnrShredForce), kKnrShredOk);
    EXPECT_FALSE(Exists(file));
}

TEST_F(ShredEngineTest, RootsAndKernelFileSystemsAreRefused) {
    // The list includes trailing slashes, wildcards, a path below /proc and one that climbs back
    // to / through "..".
    for (const char* target : {"/", "/proc", "/sys", "/dev", "/proc/", "/*", "/proc/*", "/sys/kernel",
                               "/proc/sys/vm/drop_caches", "/proc/self/../.."}) {
        recorder_ = Recorder{};
        EXPECT_EQ(Shred(target), kKnrShredProtectedRoot) << target;
        // The total must still hold the fresh recorder's value, so the refusal comes before any
        // counting starts.
        EXPECT_EQ(recorder_.total, -1) << target << ": nothing may be counted";
    }
}

TEST_F(ShredEngineTest, BindMountInsideATreeIsNotEntered) {
    // Skips rather than fails where bind mounts are not possible: without root, or when the mount
    // call itself is refused.
    if (::geteuid() != 0) GTEST_SKIP() << "bind mounts need root";
    WriteFile(folder_ / "elsewhere/precious.txt", "precious");
    WriteFile(folder_ / "tree/file.txt", "file");
    std::filesystem::create_directories(folder_ / "tree/mnt");
    if (::mount((folder_ / "elsewhere").c_str(), (folder_ / "tree/mnt").c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "bind mount refused here: " << std::strerror(errno);
    }
    const int32_t result = Shred(folder_ / "tree");
    // The precious file is read through its own path before the mount is undone, and the result is
    // kept to be checked afterwards.
    const std::string precious = ReadFile(folder_ / "elsewhere/precious.txt");
    ::umount2((folder_ / "tree/mnt").c_str(), MNT_DETACH);
    EXPECT_EQ(result, kKnrShredOtherFileSystem);
    // Only file.txt is counted; the mount point is reported with kKnrShredOtherFileSystem and not
    // entered.
    EXPECT_EQ(recorder_.total, 1);
    EXPECT_EQ(recorder_.ResultOf(folder_ / "tree/mnt"), kKnrShredOtherFileSystem);
    EXPECT_EQ(precious, "precious");
    EXPECT_FALSE(Exists(folder_ / "tree/file.txt"));
}

TEST_F(ShredEngineTest, AbortLeavesTheCurrentFileInPlaceUnderItsName) {
    // A large file aborted in its first pass, then nothing after it is touched.
    WriteFile(folder_ / "tree/a-big", std::string(8 << 20, 'B'));
    volatile uint8_t abortFlag = 0;
    // Sets the abort flag at the first report strictly between 0 and 100, i.e. while the 8 MiB
    // file is in its first pass.
    recorder_.onProgress = [&](int32_t percent) {
        if (percent > 0 && percent < 100) abortFlag = 1;
    };
    EXPECT_EQ(Shred(folder_ / "tree/a-big", 3, 0, &abortFlag), kKnrShredAborted);
    EXPECT_TRUE(Exists(folder_ / "tree/a-big"));
    EXPECT_EQ(recorder_.ResultOf(folder_ / "tree/a-big"), kKnrShredAborted);

    // Aborted between files: the finished ones are gone, the rest keeps its names.
    recorder_ = Recorder{};
    abortFlag = 0;
    WriteFile(folder_ / "many/big1", std::string(2 << 20, '1'));
    WriteFile(folder_ / "many/big2", std::string(2 << 20, '2'));
    WriteFile(folder_ / "many/big3", std::string(2 << 20, '3'));
    recorder_.onProgress = [&](int32_t percent) {
        // Per the comment above, 200 is the report between files, so the abort lands right after
        // big1 finishes.
        if (percent == 200) abortFlag = 1;
    };
    EXPECT_EQ(Shred(folder_ / "many", 1, 0, &abortFlag), kKnrShredAborted);
    // One row for the finished file, and two entries still in many, keeping their names.
    EXPECT_EQ(recorder_.rows.size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "many"), {}), 2);
}

// Stops the job (sets the abort flag) once a given number of writes went through.
class AbortAfterWrites : public FileOps {
public:
    AbortAfterWrites(volatile uint8_t* flag, int writes) : flag_(flag), left_(writes) {}
    ssize_t Write(int fd, const void* data, size_t length, off_t offset) override {
        const ssize_t written = FileOps::Write(fd, data, length, offset);
        // The flag is set only after the counted write has gone through, so that write is part of
        // the aborted file; later writes push left_ below zero and do not set it again.
        if (--left_ == 0) *flag_ = 1;
        return written;
    }

private:
    volatile uint8_t* flag_;
    int left_;
};

TEST_F(ShredEngineTest, AbortInABatchTellsWrittenFilesFromUntouchedOnes) {
    // Small files are overwritten together: stopped after the first file's write, that file
    // is aborted (partly overwritten) and the others of the batch are not started.
    for (const char* name : {"s/a", "s/b", "s/c"}) WriteFile(folder_ / name, std::string(4096, 'x'));
    volatile uint8_t abortFlag = 0;
    // Aborting after the very first write leaves exactly one file partly written and the other two
    // of the batch not started.
    AbortAfterWrites ops(&abortFlag, 1);
    Engine engine(Options(1, 0, &abortFlag), ops);
    EXPECT_EQ(engine.ShredTarget(folder_ / "s"), kKnrShredAborted);
    int aborted = 0;
    int notStarted = 0;
    for (const char* name : {"s/a", "s/b", "s/c"}) {
        const int32_t result = recorder_.ResultOf(folder_ / name);
        aborted += result == kKnrShredAborted ? 1 : 0;
        notStarted += result == kKnrShredNotStarted ? 1 : 0;
        // Every file of the batch must still exist, aborted or not started alike.
        EXPECT_TRUE(Exists(folder_ / name)) << name;
    }
    EXPECT_EQ(aborted, 1);
    EXPECT_EQ(notStarted, 2);
}

TEST_F(ShredEngineTest, PauseHoldsTheEngineUntilTheEventIsSet) {
    WriteFile(folder_ / "p/one", std::string(4 << 20, '1'));
    WriteFile(folder_ / "p/two", std::string(4 << 20, '2'));
    std::atomic<bool> resumed{false};
    std::thread resumer;
    recorder_.onProgress = [&](int32_t percent) {
        // Only the first 200 report pauses; joinable() marks that the resumer has already been
        // started.
        if (percent == 200 && !resumer.joinable()) {
            // Resetting the engine's pause event holds it, and a thread sets it again after 300
            // ms, setting resumed first.
            platform::Event* pause = *recorder_.pauseEvent;
            pause->Reset();
            resumer = std::thread([&resumed, pause] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                resumed = true;
                pause->Set();
            });
        }
        // Any later report other than 200 must come after the resume, otherwise the engine worked
        // while paused.
        if (resumer.joinable() && percent != 200) {
            EXPECT_TRUE(resumed.load()) << "worked while paused";
        }
    };
    EXPECT_EQ(Shred(folder_ / "p"), kKnrShredOk);
    // Joins the resumer before the locals it captured go out of scope.
    resumer.join();
    EXPECT_TRUE(resumed.load());
    EXPECT_EQ(recorder_.rows.size(), 2u);
}

}  // namespace
}  // namespace knr::shredding
