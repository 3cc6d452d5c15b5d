// Operation log throughput and memory: N entries with the engine's per-file figures added and
// finished (rows, report, seal and XML companion), peak memory of a fresh process for 10,000
// and 1,000,000 entries, "/checklog" verification speed against sha1sum over the same file,
// and a signed log's check (SHA-1, SHA-256 and the Ed25519 signature in one read) against
// sha1sum followed by sha256sum.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "log/log_hash.h"
#include "log/log_services.h"
#include "log/operation_log.h"
#include "log/report_component.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchTexts final : public knr::LogTexts {
public:
    // The first argument is ignored, and a key missing from the table answers an empty string.
    std::string TextIn(int32_t, std::string_view key) override {
        // std::less<> lets find() take the string_view key without building a std::string.
        static const std::map<std::string, std::string, std::less<>> texts = {
            {"company_ntv", "BenchCo"},
            {"knr_shredding_ntv", "Bench"},
            {"dateformat", "%Y-%m-%d"},
            {"error_shred1", "Shredded"},
            {"error_shred5", "The file is in use."},
            {"stream_shred_d_files", "%d files shredded"},
            {"var_text_hash", "Checksum (SHA-1):"},
        };
        const auto it = texts.find(key);
        return it == texts.end() ? std::string() : it->second;
    }
};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Writes one log of n entries to path; answers the seconds it took.
double WriteLog(const std::string& path, int n) {
    BenchTexts texts;
    knr::LogServices services;
    services.texts = &texts;
    const auto start = Clock::now();
    knr::OperationLog log(knr::LogKind::ShredFiles, -1, 0, 3, false, path, services);
    char source[128];
    knr::LogEntryStats stats{65536, 1, 0, 1, 0};
    // Each entry moves both timestamps on by 42, so successive entries follow one another and each
    // keeps the same 42 ms span.
    knr::EntryFacts facts{196608, 3, 3, true, 1765836000000, 1765836000042};
    for (int i = 0; i < n; ++i) {
        // For i = 12345 this gives "/home/user/projects/archive-0012/document-0012345.pdf", so the
        // folder part changes every 1,000 entries.
        std::snprintf(source, sizeof source, "/home/user/projects/archive-%04d/document-%07d.pdf", i / 1000, i);
        facts.startMs += 42;
        facts.endMs += 42;
        // Entries 0, 97, 194 and so on pass 5 and the rest pass -100. For 10,000 entries that is
        // 104 entries with 5.
        log.AddEntry(i % 97 == 0 ? 5 : -100, source, "", 0, &stats, 0, &facts);
    }
    // Finish() is inside the timed span, so the figure covers writing everything that follows the
    // rows as well as adding the entries.
    log.Finish();
    return Seconds(start);
}

// Peak resident memory (KiB) of a child process that writes a log of n entries.
long PeakMemory(const std::string& path, int n) {
    // Each log is written in its own child, so its peak covers that one log and not the earlier
    // ones. _exit skips the exit handlers of the state copied from this process.
    const pid_t child = fork();
    if (child == 0) {
        WriteLog(path, n);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    // wait4 returns the child's resource usage, and its ru_maxrss is the figure reported in KiB.
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

// Each call rewrites machine.reg from scratch, so the second call, with a key, replaces the first
// hive. The LogSigningKey line is written only for a non-empty key.
void Setup(const std::filesystem::path& root, const std::string& signingKey = "") {
    std::filesystem::create_directories(root);
    setenv("KNR_MACHINE_HIVE", (root / "machine.reg").c_str(), 1);
    setenv("KNR_USER_HIVE", (root / "user.reg").c_str(), 1);
    const std::string bin = KNR_BIN_DIR;
    std::ofstream(root / "machine.reg") << "Windows Registry Editor Version 5.00\n\n"
                                        << "[HKEY_LOCAL_MACHINE\\Software\\BenchCo\\Bench\\Settings]\n"
                                        << "\"TemplatePath\"=\"" << bin << "/template/\"\n"
                                        << "\"LogPath\"=\"" << (root / "logs").string() << "/\"\n"
                                        << (signingKey.empty() ? "" : "\"LogSigningKey\"=\"" + signingKey + "\"\n")
                                        << "\n"
                                        << "[HKEY_LOCAL_MACHINE\\CLSID\\{C6659361-1625-4746-931C-36014B146679}"
                                           "\\InprocServer32]\n"
                                        << "@=\"" << bin << "/KNRReport.dll\"\n";
}

}  // namespace

int main(int argc, char** argv) {
    // The optional first argument sets the large entry count, which is also the count for the
    // timed and signed logs.
    const int big = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("knr-log-bench-" + std::to_string(getpid()));
    Setup(root);
    if (!knr::ReportComponent::CreateRegistered()) std::printf("note: report component not found, no XML companion\n");

    const long small = PeakMemory((root / "small.html").string(), 10000);
    const long large = PeakMemory((root / "large.html").string(), big);
    // A ratio near 1 means peak memory hardly grows with the number of entries.
    std::printf("peak memory: %d entries %ld KiB, %d entries %ld KiB (ratio %.2f)\n", 10000, small, big, large,
                static_cast<double>(large) / static_cast<double>(small));

    const std::string path = (root / "timed.html").string();
    const double seconds = WriteLog(path, big);
    // Megabytes here are decimal (1e6 bytes), and all the rates below use them.
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::printf("add + finish: %d entries in %.2f s = %.0f entries/s (log %.1f MB, companion %.1f MB)\n", big, seconds,
                big / seconds, megabytes, static_cast<double>(std::filesystem::file_size(root / "timed.xml")) / 1e6);

    auto start = Clock::now();
    const bool correct = knr::VerifyLogFile(path);
    const double verify = Seconds(start);
    start = Clock::now();
    // The path is single-quoted for the shell. rc is system()'s raw status, printed as it comes.
    const int rc = std::system(("sha1sum '" + path + "' >/dev/null").c_str());
    const double sha1sum = Seconds(start);
    std::printf("verify: %s, %.0f MB/s; sha1sum %.0f MB/s (exit %d); verify/sha1sum speed ratio %.2f\n",
                correct ? "correct" : "INCORRECT", megabytes / verify, megabytes / sha1sum, rc, sha1sum / verify);

    // The same log signed: one read of the file feeds SHA-1, SHA-256 and the signature check.
    const std::string key = (root / "signing.pem").string();
    // made is the raw status of openssl and is printed as "key", so a failed key generation shows
    // in the output. Setup names the key path either way.
    const int made = std::system(("openssl genpkey -algorithm ed25519 -out '" + key + "' 2>/dev/null").c_str());
    Setup(root, key);
    const std::string signedPath = (root / "signed.html").string();
    // This second log is written untimed, only so that a signed log exists to check.
    WriteLog(signedPath, big);
    const double signedMegabytes = static_cast<double>(std::filesystem::file_size(signedPath)) / 1e6;
    start = Clock::now();
    // Only the IntactSigned verdict counts, and any other verdict prints "NOT SIGNED".
    const bool signedCorrect = knr::CheckLogFile(signedPath).verdict == knr::LogCheck::Verdict::IntactSigned;
    const double check = Seconds(start);
    start = Clock::now();
    // With &&, sha256sum runs only after sha1sum succeeds. That is two reads of the file against
    // the single read made by the check.
    const int rc2 =
        std::system(("sha1sum '" + signedPath + "' >/dev/null && sha256sum '" + signedPath + "' >/dev/null").c_str());
    const double both = Seconds(start);
    std::printf("signed check: %s, %.0f MB/s; sha1sum + sha256sum %.0f MB/s (exit %d, key %d); ratio %.2f\n",
                signedCorrect ? "intact and signed" : "NOT SIGNED", signedMegabytes / check, signedMegabytes / both,
                rc2, made, both / check);
    std::filesystem::remove_all(root);
    // The exit code depends only on the two verdicts, not on any timing.
    return correct && signedCorrect ? 0 : 1;
}
