// The command line's argument handling, without running any job: the input is an argument
// vector (words split at NUL bytes) after the program name. The command word is matched,
// and the arguments are read as the shred, date and disk commands read them.
#include <ctime>
#include <span>

#include "app/command_arguments.h"
#include "app/command_table.h"
#include "disk/disk_wipe_job.h"
#include "text/strings.h"
#include "fuzz/readers/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> items = knr::fuzz::Words(knr::fuzz::AsText(data, size));
    items.insert(items.begin(), "knrshred");
    const std::span<const std::string> all(items);
    const knr::CommandRow& row = knr::FindCommand(all[1]);
    KNR_FUZZ_CHECK(&row == &knr::FindCommand(all[1]));
    if (items.size() >= 3) {
        (void)knr::ParseLeadingInt(items[2]);
        const knr::ShredArguments scanned = knr::ScanShredArguments(all.subspan(3));
        for (const std::string& target : scanned.targets) (void)knr::AbsoluteTarget(target, "/home/user");
        (void)knr::DateCommandTargets(all.subspan(3));
    }
    if (items.size() >= 4) {
        const int64_t now = 1700000000;
        (void)knr::DateDaysBefore(now, knr::ParseLeadingInt(items[3]));
        knr::disk::ConsoleWipeRequest request;
        KNR_FUZZ_CHECK(knr::disk::ParseConsoleWipe(items, &request));
    }
    for (const std::string& word : items) {
        (void)knr::LogLevelValue(word);
        (void)knr::LogOptionValue(word);
        (void)knr::ClassifyShredArgument(word);
    }
    return 0;
}
