// Helpers of the shredding engine's tests: files in a scoped temporary folder, and a
// recorder of the engine's callbacks.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "knr/abi/shredding.h"
#include "unit/platform/temp_folder.h"

namespace knr::shredding::test {

using knr::test::ReadFile;
using knr::test::TempFolder;

// Creates missing parent folders first, since the stream cannot open a file in a folder that does
// not exist; binary mode writes the bytes unchanged, and a failed write goes unreported.
inline void WriteFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
inline bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Collects what the engine reports.
struct Recorder {
    struct Row {
        std::string path;
        int32_t result;
        int32_t error;
    };
    std::vector<Row> rows;
    // Stays -1 until the first progress callback arrives.
    int32_t total = -1;
    int32_t finishedSignals = 0;
    int32_t lastCounterC = 0;
    platform::Event** pauseEvent = nullptr;
    std::function<void(int32_t percent)> onProgress;

    // Answers the result of the first row for path, or 0 when no row has it.
    int32_t ResultOf(const std::string& path) const {
        for (const Row& row : rows) {
            if (row.path == path) return row.result;
        }
        return 0;
    }

    // Matches the engine's progress callback; a percent of 200 counts as a finished signal and
    // keeps counterC from that call.
    static void Progress(void* target, int32_t percent, int32_t, int32_t total, int32_t, int32_t, int32_t,
                         platform::Event** pause, int32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t counterC,
                         int32_t) {
        auto* self = static_cast<Recorder*>(target);
        self->total = total;
        self->pauseEvent = pause;
        if (percent == 200) {
            ++self->finishedSignals;
            self->lastCounterC = counterC;
        }
        if (self->onProgress) self->onProgress(percent);
    }
    // Appends a row per call, in call order, so a path reported twice gives two rows.
    static void Result(void* target, const char* path, int32_t, int32_t result, int32_t error) {
        static_cast<Recorder*>(target)->rows.push_back({path, result, error});
    }
};

}  // namespace knr::shredding::test
