// The log template reader and filler: any bytes as the template give a log that is filled
// and sealed without fault, and the sealed log always verifies (a template that could not
// give verifiable logs is replaced by the built-in one). The template and the log live in a
// folder of this process, named by its own machine hive.
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <filesystem>
#include <fstream>
#include <map>

#include "fuzz/readers/fuzz_input.h"
#include "log/log_hash.h"
#include "log/log_services.h"
#include "log/log_template.h"
#include "log/operation_log.h"
#include "log/report_component.h"

namespace {

namespace fs = std::filesystem;

class FixedTexts final : public knr::LogTexts {
public:
    std::string TextIn(int32_t, std::string_view key) override {
        static const std::map<std::string, std::string, std::less<>> texts = {
            {"knr_shredding_ntv", "Shredder"}, {"company_ntv", "FuzzCo"},  {"knr_shredding", "Shredder"},
            {"dateformat", "%Y-%m-%d"},        {"Language_codes", "ENU"},  {"error_shred1", "Shredded"},
            {"error_shred5", "Locked <&>"},    {"var_text_hash", "Hash:"}, {"stream_d_files", "%d files"},
            {"error_shredfree1", "Wiped"},     {"successful", "All done"}, {"failed", "Nothing done"},
        };
        const auto it = texts.find(key);
        return it == texts.end() ? std::string() : it->second;
    }
};

// The folder of this run with its hives, template and logs; removed when the run ends.
struct Sandbox {
    fs::path root = fs::temp_directory_path() / ("knr-fuzz-template-" + std::to_string(::getpid()));
    Sandbox() {
        fs::create_directories(root / "template");
        fs::create_directories(root / "logs");
        std::ofstream(root / "machine.reg")
            << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\FuzzCo\\Shredder\\Settings]\n"
            << "\"TemplatePath\"=\"" << (root / "template").string() << "\"\n"
            << "\"LogPath\"=\"" << (root / "logs").string() << "\"\n";
        ::setenv("KNR_MACHINE_HIVE", (root / "machine.reg").c_str(), 1);
        ::setenv("KNR_USER_HIVE", (root / "user.reg").c_str(), 1);
    }
    ~Sandbox() {
        std::error_code error;
        fs::remove_all(root, error);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Sandbox sandbox;
    const fs::path& root = sandbox.root;
    std::ofstream(root / "template" / "logfile.html", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FixedTexts texts;
    knr::LogServices services;
    services.texts = &texts;
    services.createComponent = [] { return std::unique_ptr<knr::ReportComponent>(); };
    services.clock = [] { return int64_t{1338559500}; };
    const std::string logPath = (root / "logs" / "fuzz.html").string();
    {
        knr::OperationLog log(knr::LogKind::ShredFiles, -1, 0, 3, false, logPath, services);
        log.AddEntry(-100, "/home/u/gr\xC3\xBCn <a>.txt", "", 0, nullptr, 0);
        log.AddEntry(5, "/home/u/<!--HASH-->x", "", 0, nullptr, 13);
        log.Finish();
    }
    (void)knr::CheckTemplate(knr::fuzz::AsText(data, size));
    if (fs::exists(logPath)) KNR_FUZZ_CHECK(knr::VerifyLogFile(logPath));
    for (const auto& entry : fs::directory_iterator(root / "logs")) fs::remove_all(entry.path());
    return 0;
}
