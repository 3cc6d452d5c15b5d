// Side-by-side benchmark of the shredding engine on one loop-mounted file system: a 512 MiB
// file (one random pass, one zero pass, three passes) against coreutils shred, srm, wipe,
// scrub and the physical limit of dd with conv=fdatasync; 5,000 files of 4 KiB and 20,000
// files of 0-64 KiB against shred -u (on every tenth file of the larger set), with the
// disk's flush time that paces shred -u; trees of 1,000 to 1,000,000 empty or tiny files:
// the counting walk against find | wc -l, the shredding, and the engine's peak memory in
// both. Every peer runs as its own process on a freshly written copy of the same data;
// ratios are printed with their targets.
// Usage: knr_shred_bench MOUNT_DIR SHRED_DRIVER [--quick]
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double seconds = 0;
    int status = -1;
};

// Runs argv as a child (output discarded, or written to outputFile) and measures its wall
// time. Its peak memory comes from the driver itself: a spawned child's rusage also counts
// the parent's memory that it shared before exec.
Run Measure(const std::vector<std::string>& argv, const std::string& outputFile = "/dev/null") {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Writes size bytes of a non-zero pattern and puts them on the disk (not timed).
void MakeFile(const std::string& path, size_t size) {
    static std::vector<char> block(4 << 20, 'K');
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(block.size(), size - done);
        if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) break;
        done += n;
    }
    ::fdatasync(fd);
    ::close(fd);
}

// Sizes of the mixed set: 0 to 64 KiB, spread by a fixed multiplicative hash of the index.
size_t MixedSize(int index) { return static_cast<size_t>((static_cast<uint64_t>(index) * 2654435761u) % 65537u); }

std::vector<std::string> MakeTree(const std::string& dir, int files, const std::function<size_t(int)>& sizeOf) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<std::string> paths;
    std::string content(65536, 'T');
    for (int i = 0; i < files; ++i) {
        const std::string path = dir + "/f" + std::to_string(i);
        const size_t size = std::min(sizeOf(i), content.size());
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        if (size > 0 && ::write(fd, content.data(), size) != static_cast<ssize_t>(size)) std::perror("write");
        ::close(fd);
        paths.push_back(path);
    }
    ::sync();
    return paths;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The driver's "peak_memory_kib" line in its output file, or -1.
long PeakOf(const std::string& report) {
    long peak = -1;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("peak_memory_kib ", 0) == 0) peak = std::atol(line.c_str() + 16);
    }
    return peak;
}

// The median time of one fdatasync after rewriting 4 KiB in a file of dir: what every
// synced step of shred -u waits for.
double FlushSeconds(const std::string& dir) {
    const std::string path = dir + "/flush.probe";
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
    std::vector<char> block(4096, 'F');
    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
        if (::pwrite(fd, block.data(), block.size(), 0) != static_cast<ssize_t>(block.size())) std::perror("pwrite");
        const auto start = std::chrono::steady_clock::now();
        ::fdatasync(fd);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    ::close(fd);
    ::unlink(path.c_str());
    return Median(times);
}

uint64_t BlocksOf(size_t size) { return (size + 4095) / 4096 * 4096; }

// "f12", "z12": the name of file i of a tree and its new name.
std::string Numbered(char prefix, int i) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%d", prefix, i);
    return name;
}

// The batched-sync limit for a fresh tree of these files: the least a durable shred of them
// needs, done in this process on one thread without any checks. Each file is opened and
// overwritten, one syncfs per 4,096 files puts them on the disk, then each is truncated,
// closed and renamed, one more syncfs puts the names on the disk, and each is unlinked.
double BatchedSyncSeconds(const std::string& tree, int files, const std::function<size_t(int)>& sizeOf) {
    constexpr int kBatch = 4096;
    const std::vector<std::string> paths = MakeTree(tree, files, sizeOf);
    std::vector<char> block(65536);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
    const int dirFd = ::open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto start = std::chrono::steady_clock::now();
    for (int first = 0; first < files; first += kBatch) {
        const int last = std::min(files, first + kBatch);
        std::vector<int> fds;
        for (int i = first; i < last; ++i) {
            fds.push_back(::openat(dirFd, Numbered('f', i).c_str(), O_WRONLY | O_CLOEXEC));
            const size_t length = std::min<size_t>(BlocksOf(sizeOf(i)), block.size());
            if (length > 0 && ::pwrite(fds.back(), block.data(), length, 0) < 0) std::perror("pwrite");
        }
        ::syncfs(dirFd);
        for (int i = first; i < last; ++i) {
            if (::ftruncate(fds[static_cast<size_t>(i - first)], 0) != 0) std::perror("ftruncate");
            ::close(fds[static_cast<size_t>(i - first)]);
            ::renameat(dirFd, Numbered('f', i).c_str(), dirFd, Numbered('z', i).c_str());
        }
        ::syncfs(dirFd);
        for (int i = first; i < last; ++i) ::unlinkat(dirFd, Numbered('z', i).c_str(), 0);
    }
    ::fsync(dirFd);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(dirFd);
    return seconds;
}

// One random pass over a folder of small files: knrshred against shred -n 1 -u and the
// batched-sync limit, in turns, three runs each on a fresh tree, medians. shred runs on every
// step-th file of the tree (it syncs every file several times: its files per second do not
// depend on how many files it is given, and a large set would take it many minutes). The
// disk limit is the time dd's bandwidth needs for the set's blocks.
void SmallFiles(const std::string& tree, const std::string& driver, int files, int step, const char* what,
                const std::function<size_t(int)>& sizeOf, double ddBytesPerSecond) {
    std::vector<double> knr;
    std::vector<double> shred;
    std::vector<double> limit;
    int shredFiles = 0;
    for (int run = 0; run < 3; ++run) {
        MakeTree(tree, files, sizeOf);
        const Run r = Measure({driver, "-m", "1", tree});
        if (r.status != 0) std::fprintf(stderr, "knrshred failed (%d) on %s\n", r.status, what);
        knr.push_back(r.seconds);
        std::vector<std::string> shredArgs = {"shred", "-n", "1", "-u"};
        const std::vector<std::string> paths = MakeTree(tree, files, sizeOf);
        for (size_t i = 0; i < paths.size(); i += static_cast<size_t>(step)) shredArgs.push_back(paths[i]);
        shredFiles = static_cast<int>(shredArgs.size()) - 4;
        shred.push_back(Measure(shredArgs).seconds);
        limit.push_back(BatchedSyncSeconds(tree, files, sizeOf));
    }
    std::filesystem::remove_all(tree);
    uint64_t bytes = 0;
    for (int i = 0; i < files; ++i) bytes += BlocksOf(sizeOf(i));
    const double seconds = Median(knr);
    const double knrRate = files / seconds;
    const double shredRate = shredFiles / Median(shred);
    const double limitRate = files / Median(limit);
    const double diskRate = files / (static_cast<double>(bytes) / ddBytesPerSecond);
    std::printf("%d %s, one random pass (in turns, medians of 3)\n", files, what);
    std::printf("  knrshred          %8.3f s  %10.0f files/s\n", seconds, knrRate);
    std::printf("  shred -n 1 -u     %8.3f s  %10.0f files/s  (%d files)\n", Median(shred), shredRate, shredFiles);
    std::printf("  batched-sync limit%8.3f s  %10.0f files/s  (one thread, no checks, no process start)\n",
                Median(limit), limitRate);
    std::printf("  disk limit        %8.3f s  %10.0f files/s  (%.0f MiB of blocks at dd's bandwidth)\n",
                static_cast<double>(bytes) / ddBytesPerSecond, diskRate, static_cast<double>(bytes) / (1 << 20));
    std::printf("  ratio of files/s knrshred / shred -u  %8.1f  [>= 50]\n", knrRate / shredRate);
    std::printf("  ratio of files/s knrshred / batched-sync limit  %5.2f; the two limits / shred -u  %5.1f %5.1f\n",
                knrRate / limitRate, limitRate / shredRate, diskRate / shredRate);
}

// files empty or tiny files (every eighth holds 16 bytes) in folders of 1,000.
void MakeWideTree(const std::string& dir, int files) {
    std::filesystem::remove_all(dir);
    for (int i = 0; i < files; ++i) {
        const std::string folder = dir + "/d" + std::to_string(i / 1000);
        if (i % 1000 == 0) std::filesystem::create_directories(folder);
        const int fd = ::open((folder + "/f" + std::to_string(i % 1000)).c_str(), O_CREAT | O_WRONLY, 0600);
        if (i % 8 == 0 && ::write(fd, "tiny file 16 B..", 16) != 16) std::perror("write");
        ::close(fd);
    }
    ::sync();
}

// The engine's counting walk alone (the driver stops the job once the total is announced)
// against find | wc -l, alternating, medians of 3; then the shredding of the whole tree.
void WideTree(const std::string& tree, const std::string& driver, const std::string& report, int files) {
    MakeWideTree(tree, files);
    std::vector<double> count;
    std::vector<double> find;
    long countPeak = -1;
    for (int run = 0; run < 3; ++run) {
        find.push_back(Measure({"sh", "-c", "find '" + tree + "' | wc -l"}).seconds);
        const Run r = Measure({driver, "--count-only", "--peak-memory", "-m", "0", tree}, report);
        if (r.status != 0) std::fprintf(stderr, "counting walk failed (%d)\n", r.status);
        count.push_back(r.seconds);
        countPeak = std::max(countPeak, PeakOf(report));
    }
    const Run shred = Measure({driver, "--peak-memory", "-m", "0", tree}, report);
    const double walk = Median(count);
    const double found = Median(find);
    std::printf("  %7d files  counting walk %7.3f s, find | wc -l %7.3f s, ratio %5.2f [>= 1]  peak RSS %7ld KiB\n",
                files, walk, found, found / walk, countPeak);
    std::printf("  %7d files  shredded      %7.3f s  %8.0f files/s  exit %d              peak RSS %7ld KiB\n", files,
                shred.seconds, files / shred.seconds, shred.status, PeakOf(report));
}

// The median wall time of runs of argv, each on a fresh file.
double MedianSeconds(const std::string& file, size_t size, const std::vector<std::string>& argv, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        MakeFile(file, size);
        const Run run = Measure(argv);
        if (run.status != 0) {
            std::fprintf(stderr, "failed (%d): %s\n", run.status, argv[0].c_str());
            return 0;
        }
        times.push_back(run.seconds);
    }
    return Median(times);
}

// The median wall times of several commands run in turns (one run of each per round, each on
// a fresh file), so that a change in the disk's pace during the rounds meets them all alike.
std::vector<double> MedianSecondsInTurns(const std::string& file, size_t size,
                                         const std::vector<std::vector<std::string>>& commands, int rounds) {
    std::vector<std::vector<double>> times(commands.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < commands.size(); ++i) times[i].push_back(MedianSeconds(file, size, commands[i], 1));
    }
    std::vector<double> medians;
    for (const std::vector<double>& t : times) medians.push_back(Median(t));
    return medians;
}

void Row(const char* what, double seconds, double mib) {
    std::printf("  %-44s %8.3f s  %8.1f MiB/s\n", what, seconds, seconds > 0 ? mib / seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MOUNT_DIR SHRED_DRIVER [--quick]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string driver = argv[2];
    const bool quick = argc > 3 && std::string(argv[3]) == "--quick";
    const size_t bigSize = (quick ? 64u : 512u) << 20;
    const double mib = static_cast<double>(bigSize) / (1 << 20);
    const std::string big = dir + "/big.bin";
    // Single runs on a loop image move with the host's flushes by 15 % and more; five rounds
    // in turns give medians that hold still.
    const int runs = 5;

    std::printf("One file of %.0f MiB on %s (medians of %d rounds of knrshred, shred and dd in turns)\n", mib,
                dir.c_str(), runs);
    const std::vector<double> turns =
        MedianSecondsInTurns(big, bigSize,
                             {{"dd", "if=/dev/zero", "of=" + big, "bs=4M", "count=" + std::to_string(bigSize >> 22),
                               "conv=fdatasync,notrunc"},
                              {driver, "-m", "1", big},
                              {driver, "-m", "0", big},
                              {driver, "-m", "5", big},
                              // The passes alone, the file kept as dd keeps it (no truncation, renames, removal).
                              {driver, "--leave", "-m", "1", big},
                              {driver, "--leave", "-m", "0", big},
                              {"shred", "-n", "1", "-u", big},
                              {"shred", "-n", "3", "-u", big}},
                             runs);
    const double dd = turns[0], knr1 = turns[1], knr0 = turns[2], knr3 = turns[3];
    const double keep1 = turns[4], keep0 = turns[5], shred1 = turns[6], shred3 = turns[7];
    const double srm1 = MedianSeconds(big, bigSize, {"srm", "-ll", "-f", big}, 1);
    const double wipe1 = MedianSeconds(big, bigSize, {"wipe", "-f", "-q", "-Q", "1", big}, 1);
    const double scrub1 = MedianSeconds(big, bigSize, {"scrub", "-S", "-r", "-p", "random", big}, 1);
    const double scrub0 = MedianSeconds(big, bigSize, {"scrub", "-S", "-r", "-p", "fillzero", big}, 1);
    const double scrub3 = MedianSeconds(big, bigSize, {"scrub", "-S", "-r", "-p", "usarmy", big}, 1);
    std::filesystem::remove(big);

    Row("dd if=/dev/zero conv=fdatasync (limit)", dd, mib);
    Row("knrshred 1 random pass (method 1)", knr1, mib);
    Row("knrshred 1 zero pass (method 0)", knr0, mib);
    Row("knrshred 3 passes (method 5: R, r, ~r)", knr3, 3 * mib);
    Row("knrshred /leave 1 random pass (file kept)", keep1, mib);
    Row("knrshred /leave 1 zero pass (file kept)", keep0, mib);
    Row("shred -n 1 -u", shred1, mib);
    Row("shred -n 3 -u", shred3, 3 * mib);
    Row("srm -ll (1 random pass)", srm1, mib);
    Row("wipe -q -Q 1", wipe1, mib);
    Row("scrub -p random", scrub1, mib);
    Row("scrub -p fillzero", scrub0, mib);
    Row("scrub -p usarmy (3 passes)", scrub3, 3 * mib);
    std::printf("Ratios (target in brackets)\n");
    std::printf("  knrshred 1 random pass time / shred -n 1 -u time   %6.3f  [<= 0.6]\n", knr1 / shred1);
    std::printf("  knrshred 1 random pass bandwidth / dd bandwidth    %6.3f  [>= 0.85]\n", dd / knr1);
    std::printf("  knrshred zero pass bandwidth / dd bandwidth        %6.3f  [>= 0.9]\n", dd / knr0);
    std::printf("  the same with the file kept (/leave), as dd keeps it  %6.3f  %6.3f  [>= 0.9]\n", dd / keep1,
                dd / keep0);
    std::printf("  knrshred 3 passes time / shred -n 3 -u time        %6.3f\n", knr3 / shred3);
    std::printf("  knrshred 1 pass time / srm -ll, wipe -Q 1, scrub   %6.3f %6.3f %6.3f\n", knr1 / srm1, knr1 / wipe1,
                knr1 / scrub1);
    // wipe writes about 3 MiB/s here, so its three-pass run (minutes) is left out.
    std::printf("  knrshred 3 passes time / scrub usarmy              %6.3f\n", knr3 / scrub3);

    const std::string tree = dir + "/small";
    // shred -u syncs each file's data, then its folder after each of its renames: its files
    // per second follow this figure, knrshred's (a sync per batch) hardly do.
    std::printf("One fdatasync of 4 KiB on %s: %.3f ms (median of 31)\n", dir.c_str(), FlushSeconds(dir) * 1000);
    const int smallFiles = quick ? 500 : 5000;
    const double ddBytesPerSecond = static_cast<double>(bigSize) / dd;
    SmallFiles(
        tree, driver, smallFiles, 1, "files of 4 KiB", [](int) { return size_t{4096}; }, ddBytesPerSecond);
    SmallFiles(tree, driver, quick ? 2000 : 20000, 10, "files of 0-64 KiB mixed", MixedSize, ddBytesPerSecond);

    std::printf("Trees of empty and tiny files (method 0; peak RSS is the driver's own high-water mark)\n");
    for (int files : {1000, quick ? 10000 : 100000, quick ? 100000 : 1000000}) {
        WideTree(tree, driver, dir + "/../memory.txt", files);
    }
    std::filesystem::remove_all(tree);
    return 0;
}
