// A small driver for the shredding engine: loads "KNRShredding.dll" from beside itself (or
// from KNR_SHRED_MODULE) and shreds its arguments as one job, printing one line per entry.
// Usage: knr_shred_driver [-m method] [--leave] [--force] [--date YYYY-MM-DD] [--peak-memory]
//                         [--count-only] path...
// --peak-memory prints "peak_memory_kib N" at the end: this process's own high-water mark.
// --count-only stops each job as soon as the engine announces its total (the counting walk
// alone, for the benchmark); such a stop counts as success.
// Exit code: 0 when every target answered -100, else 1.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "knr/abi/shredding.h"

namespace {

int32_t announcedTotal = -1;
bool countOnly = false;
volatile uint8_t abortFlag = 0;

void OnProgress(void*, int32_t, int32_t, int32_t total, int32_t, int32_t, int32_t, knr::platform::Event**, int32_t,
                uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t) {
    if (total != announcedTotal) std::printf("total %d\n", total);
    announcedTotal = total;
    if (countOnly) abortFlag = 1;
}

void OnResult(void*, const char* path, int32_t, int32_t result, int32_t error) {
    std::printf("%s %d %d\n", path, result, error);
}

std::string ModulePath(const char* argv0) {
    if (const char* explicitPath = std::getenv("KNR_SHRED_MODULE")) return explicitPath;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string folder = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv0);
    folder = folder.substr(0, folder.rfind('/') + 1);
    for (const char* candidate : {"", "../bin/"}) {
        const std::string path = folder + candidate + "KNRShredding.dll";
        if (::access(path.c_str(), R_OK) == 0) return path;
    }
    return folder + "KNRShredding.dll";
}

}  // namespace

int main(int argc, char** argv) {
    int32_t method = 1;
    int32_t flags = 0;
    std::string date;
    bool peakMemory = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-m" && i + 1 < argc) {
            method = std::atoi(argv[++i]);
        } else if (arg == "--leave") {
            flags |= kKnrShredLeave;
        } else if (arg == "--force") {
            flags |= kKnrShredForce;
        } else if (arg == "--peak-memory") {
            peakMemory = true;
        } else if (arg == "--count-only") {
            countOnly = true;
        } else if (arg == "--date" && i + 1 < argc) {
            date = argv[++i];
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) {
        std::fprintf(stderr,
                     "usage: %s [-m method] [--leave] [--force] [--date YYYY-MM-DD] [--peak-memory] [--count-only] "
                     "path...\n",
                     argv[0]);
        return 2;
    }
    const std::string module = ModulePath(argv[0]);
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", module.c_str(), ::dlerror());
        return 2;
    }
    auto* shred = reinterpret_cast<KNRShredFileFn*>(::dlsym(handle, "KNRShredFile"));
    auto* byDate = reinterpret_cast<KNRShredFileByDateFn*>(::dlsym(handle, "KNRShredFileByDate"));
    if (shred == nullptr || byDate == nullptr) {
        std::fprintf(stderr, "missing export in %s\n", module.c_str());
        ::dlclose(handle);
        return 2;
    }
    auto* beginJob = reinterpret_cast<KNRShredBeginJobFn*>(::dlsym(handle, "KNRShredBeginJob"));
    auto* endJob = reinterpret_cast<KNRShredEndJobFn*>(::dlsym(handle, "KNRShredEndJob"));
    if (beginJob == nullptr || endJob == nullptr) {
        std::fprintf(stderr, "missing job export in %s\n", module.c_str());
        ::dlclose(handle);
        return 2;
    }
    std::vector<const char*> targets;
    for (const std::string& path : paths) targets.push_back(path.c_str());
    beginJob(targets.data(), static_cast<int32_t>(targets.size()));
    bool allShredded = true;
    for (std::string& path : paths) {
        std::vector<char> writable(path.begin(), path.end());
        writable.push_back('\0');
        int32_t result = 0;
        if (date.empty()) {
            result = shred(writable.data(), method, nullptr, 0, &abortFlag, OnProgress, OnResult, flags);
        } else {
            std::vector<char> day(date.begin(), date.end());
            day.push_back('\0');
            result = byDate(writable.data(), method, nullptr, 0, &abortFlag, OnProgress, OnResult, day.data(), flags);
        }
        std::printf("result %d\n", result);
        if (countOnly && result == kKnrShredAborted) result = kKnrShredOk;
        allShredded = allShredded && result == kKnrShredOk;
        abortFlag = 0;
    }
    endJob();
    ::dlclose(handle);
    if (peakMemory) {
        // VmHWM covers this program only (the rusage figure also counts the parent's memory
        // that a spawned child shared before exec).
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmHWM:", 0) == 0) std::printf("peak_memory_kib %ld\n", std::atol(line.c_str() + 6));
        }
    }
    return allShredded ? 0 : 1;
}
