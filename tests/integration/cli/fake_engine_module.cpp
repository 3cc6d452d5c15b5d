// A shredding engine module for the command-line tests that touches no file: every call is
// appended as one line to the file named by $KNR_FAKE_ENGINE_RECORD, and the call answers
// the next value of the comma list $KNR_FAKE_ENGINE_RESULTS (the last value repeats; -100
// when unset), reporting one finished file with that result through both callbacks.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "knr/abi/shredding.h"

namespace {

// The number of calls recorded so far: the module is loaded afresh for every call.
size_t CallsSoFar(const char* record) {
    std::ifstream in(record);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

int32_t ResultOfCall(size_t call) {
    const char* list = std::getenv("KNR_FAKE_ENGINE_RESULTS");
    if (list == nullptr || *list == '\0') return kKnrShredOk;
    std::vector<int32_t> results;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) results.push_back(std::atoi(item.c_str()));
    return results[call < results.size() ? call : results.size() - 1];
}

int32_t Answer(const std::string& line, void* target, const char* path, KNRShredProgressCallback progress,
               KNRShredResultCallback result) {
    const char* record = std::getenv("KNR_FAKE_ENGINE_RECORD");
    if (record == nullptr) return kKnrShredInternalError;
    const int32_t answer = ResultOfCall(CallsSoFar(record));
    std::ofstream(record, std::ios::app) << line << "\n";
    if (progress != nullptr) progress(target, 200, 0, 1, 0, 0, 0, nullptr, 0, 512, 0, 1, 1, 1, 0);
    if (result != nullptr) result(target, path, 0, answer, answer == kKnrShredOk ? 0 : 5);
    return answer;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t KNRShredFile(char* path, int32_t algorithm, void* target,
                                                                       int32_t, volatile uint8_t*,
                                                                       KNRShredProgressCallback progress,
                                                                       KNRShredResultCallback result, int32_t flags) {
    const std::string line =
        "KNRShredFile\t" + std::string(path) + "\t" + std::to_string(algorithm) + "\t" + std::to_string(flags);
    return Answer(line, target, path, progress, result);
}

extern "C" __attribute__((visibility("default"))) int32_t KNRShredFileByDate(char* path, int32_t algorithm,
                                                                             void* target, int32_t, volatile uint8_t*,
                                                                             KNRShredProgressCallback progress,
                                                                             KNRShredResultCallback result, char* date,
                                                                             int32_t flags) {
    const std::string line = "KNRShredFileByDate\t" + std::string(path) + "\t" + std::to_string(algorithm) + "\t" +
                             std::string(date) + "\t" + std::to_string(flags);
    return Answer(line, target, path, progress, result);
}
