// The shipped catalogs (data/lang/) against the source tree and against each other.
//
// Convention: code looks a text up with a string literal as the key, passed directly to
// Text("key") or TextIn(index, "key") (a TextService member or a helper of that name);
// this test finds those keys by scanning src/ and modules/. Keys built at run time (the
// method names, result texts) are listed in kComputedKeys below. Keys ending in "_ntv" live
// in the neutral catalog, every other key in each language catalog, with the printf
// conversions the code passes (kFormatArguments); "dateformat" is a strftime pattern.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/format_text.h"
#include "language/catalog.h"
#include "unit/platform/temp_folder.h"

namespace knr::lang {
namespace {

namespace fs = std::filesystem;
using format_detail::Arg;
using format_detail::ArgKind;

// KNR_SOURCE_DIR comes from the build; every catalog and source path below starts at it.
const std::string kSource = KNR_SOURCE_DIR;
// Only these language catalogs are checked for keys and conversions; the neutral catalog is loaded
// apart because its keys follow other rules.
const char* const kLanguages[] = {"enu", "deu"};

// Keeps the problems the parse reported beside the catalog, so one load serves both text lookups
// and issue checks.
struct LoadedCatalog {
    Catalog catalog;
    std::vector<CatalogIssue> issues;
};

// Reads data/lang/<name>.txt under the source tree; e.g. "deu" reads data/lang/deu.txt.
LoadedCatalog Load(const std::string& name) {
    LoadedCatalog loaded;
    loaded.catalog.Add(test::ReadFile(kSource + "/data/lang/" + name + ".txt"), &loaded.issues);
    return loaded;
}

// Keys the program builds at run time.
std::vector<std::string> ComputedKeys() {
    // Error keys join an operation name and a number, which may be negative, as in
    // error_shredfreenames-1.
    std::vector<std::string> keys = {
        "error_shred1",          "error_shredfree1",      "error_shredfreeslack1",
        "error_shredfreenames1", "error_shredfreenames5", "error_shredfreenames-1",
        "error_shredreserve1",   "error_shred99"};  // a target the stopped job never started
    // The reasons for file errors, chosen by errno (foundation/file_error_text.cpp).
    for (const char* error : {"enoent", "eacces", "eisdir", "enotdir", "eloop", "enametoolong", "eio", "erofs",
                              "enospc", "edquot", "eexist", "efbig", "other", "not_regular", "too_large"})
        keys.push_back(std::string("file_error_") + error);
    // Methods 0 to 12 give 13 numbers for each of three families, 39 keys; e.g. method 3 adds
    // shred_algo_3, shred_algo_short_3 and shred_algo_description_3.
    for (int method = 0; method <= 12; ++method)
        for (const char* family : {"shred_algo_", "shred_algo_short_", "shred_algo_description_"})
            keys.push_back(family + std::to_string(method));
    // Holds 62 keys: 8 error keys, 15 file error reasons and 39 method texts.
    return keys;
}

// The arguments the code formats these texts with; every other text takes none.
const std::map<std::string, std::vector<ArgKind>> kFormatArguments = {
    {"error_untrusted_path_root", {ArgKind::String, ArgKind::String}},
    {"error_untrusted_path_user", {ArgKind::String, ArgKind::String}},
    {"integrate_added", {ArgKind::String}},
    {"integrate_removed", {ArgKind::String}},
    {"integrate_failed", {ArgKind::String, ArgKind::String}},
    {"progress_total", {ArgKind::Integer, ArgKind::Integer}},
    {"recbin_information", {ArgKind::Integer, ArgKind::Integer}},
    {"recbin_dyn_file_size", {ArgKind::Integer}},
    {"stream_d_files", {ArgKind::Integer}},
    {"stream_shred_d_files", {ArgKind::Integer}},
    {"log_no_logfile", {ArgKind::String}},
    {"log_row_passes", {ArgKind::Integer, ArgKind::Integer}},
    {"log_row_duration", {ArgKind::Integer, ArgKind::Integer}},
    {"log_duration_days", {ArgKind::Integer, ArgKind::String}},
    {"log_signing_key_unusable", {ArgKind::String, ArgKind::String}},
    {"logfile_checksum_signed", {ArgKind::String}},
    {"var_text_signature", {ArgKind::String}},
    {"file_error_other", {ArgKind::Integer}},
    {"file_error_too_large", {ArgKind::Integer}},
    {"input_file_unusable", {ArgKind::String, ArgKind::String}},
    {"checklog_unreadable", {ArgKind::String, ArgKind::String}},
    {"log_file_not_created", {ArgKind::String, ArgKind::String}},
    {"log_folder_setting_unusable", {ArgKind::String, ArgKind::String}},
    {"log_template_unusable", {ArgKind::String, ArgKind::String}},
    {"setup_entry_repaired", {ArgKind::String, ArgKind::String, ArgKind::String}},
    {"setup_entry_not_repaired", {ArgKind::String, ArgKind::String, ArgKind::String}},
    {"setup_component_missing", {ArgKind::String, ArgKind::String}},
    {"setup_needs_root", {ArgKind::String}},
    {"setup_module_untrusted", {ArgKind::String}},
    {"setup_hive_failed", {ArgKind::String, ArgKind::String}},
    {"shred_main_temp_folder_question", {ArgKind::String}},
    {"shredfree_operation", {ArgKind::Char}},
    {"shredfreeslack_operation", {ArgKind::Char}},
    {"shredfreenames_operation", {ArgKind::Char}},
    {"cmd_bad_method", {ArgKind::String}},
    {"cmd_bad_date", {ArgKind::String}},
    {"cmd_bad_days", {ArgKind::String, ArgKind::Integer}},
    {"drive_not_mounted", {ArgKind::Char, ArgKind::String}},
    {"disk_confirm_drive", {ArgKind::Char, ArgKind::String, ArgKind::String}},
    {"disk_confirm_intro", {ArgKind::String, ArgKind::String}},
    {"folder_named", {ArgKind::String}},
    {"folder_named_real", {ArgKind::String, ArgKind::String}},
    {"folder_refused_root", {ArgKind::String}},
    {"folder_refused_home", {ArgKind::String}},
    {"folder_refused_holds_home", {ArgKind::String}},
    {"folder_refused_mount_root", {ArgKind::String}},
    {"folder_refused_holds_mount", {ArgKind::String, ArgKind::String}},
    {"folder_refused_link", {ArgKind::String}},
    {"folder_refused_not_owned", {ArgKind::String}},
    {"shredreserve_operation", {ArgKind::Char}},
    {"disk_reserve_restored", {ArgKind::Char, ArgKind::Integer}},
    {"cmd_help_exit_100", {ArgKind::String}},
};
// Keys whose text is a strftime pattern; its % conversions are not printf ones, so the printf
// checks skip them.
const std::set<std::string> kTimeFormats = {"dateformat"};

// The conversion letters of a printf format, in order ("%lld of %s" gives "ds").
std::string Conversions(const std::string& text) {
    // Group 1 is the letter after flags, width, precision and l, h or w length letters; e.g.
    // "%-5.2lld" gives "d", since [lhw]* takes both l's.
    static const std::regex conversion("%[-+ #0]*[0-9]*(?:\\.[0-9]*)?[lhw]*(.)");
    std::string letters;
    for (std::sregex_iterator it(text.begin(), text.end(), conversion), end; it != end; ++it)
        if ((*it)[1] != "%") letters += (*it)[1].str();
    return letters;
}

// Every argument carries the same sample values, 1, 1.0 and "text", and only its kind differs, so
// the check turns on the count and kinds of the arguments.
std::vector<Arg> SampleArguments(const std::vector<ArgKind>& kinds) {
    std::vector<Arg> args;
    for (ArgKind kind : kinds) args.push_back(Arg{kind, 1, 1.0, "text"});
    return args;
}

// Every key passed as a literal to Text(...) or TextIn(..., ...) under src/ and modules/.
std::map<std::string, std::string> KeysUsedInSource() {
    // Group 1 is the key. TextIn's first argument may hold one level of parentheses, as in
    // TextIn(Index(), "key"), but no comma; keys with a quote or backslash, and keys passed in a
    // variable, are not found.
    static const std::regex lookup(R"re(\b(?:Text\(\s*|TextIn\([^,;()]*(?:\([^()]*\))?[^,;()]*,\s*)"([^"\\]+)")re");
    std::map<std::string, std::string> keys;  // key -> first file using it
    for (const char* root : {"src", "modules"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSource + "/" + root)) {
            const std::string ext = entry.path().extension().string();
            // Only regular .cpp and .h files are read; folders and every other extension are
            // skipped.
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string text = test::ReadFile(entry.path().string());
            for (std::sregex_iterator it(text.begin(), text.end(), lookup), end; it != end; ++it)
                keys.emplace((*it)[1].str(), entry.path().lexically_relative(kSource).string());
        }
    }
    return keys;
}

// Each issue becomes its own failure reported as file:line: message, so one run lists all of them.
TEST(CatalogCoverageTest, CatalogsParseWithoutProblems) {
    for (const char* name : {"ntv", "enu", "deu"}) {
        for (const CatalogIssue& issue : Load(name).issues)
            ADD_FAILURE() << "data/lang/" << name << ".txt:" << issue.line << ": " << issue.message;
    }
}

TEST(CatalogCoverageTest, EveryKeyUsedInTheSourceAndEveryComputedKeyHasItsTexts) {
    const LoadedCatalog neutral = Load("ntv");
    std::map<std::string, LoadedCatalog> languages;
    for (const char* name : kLanguages) languages.emplace(name, Load(name));

    std::map<std::string, std::string> used = KeysUsedInSource();
    // If the pattern matched nothing, every later check would pass with nothing to check, so the
    // scan must at least find this key.
    ASSERT_TRUE(used.count("knr_shredding_ntv")) << "the scan finds no lookups: the pattern is broken";
    // emplace leaves keys already found in the source with their file; only keys new to the map
    // are marked "(computed)".
    for (const std::string& key : ComputedKeys()) used.emplace(key, "(computed)");
    for (const auto& [key, where] : used) {
        // A key ending in _ntv is looked for only in the neutral catalog; every other key must be
        // in each language catalog.
        if (key.ends_with("_ntv")) {
            EXPECT_NE(neutral.catalog.Raw(key), nullptr) << key << " (" << where << ") is missing in ntv.txt";
            continue;
        }
        for (const auto& [name, loaded] : languages)
            EXPECT_NE(loaded.catalog.Raw(key), nullptr) << key << " (" << where << ") is missing in " << name << ".txt";
    }
}

TEST(CatalogCoverageTest, LanguageCatalogsHaveTheSameKeysAndConversions) {
    const Catalog english = Load("enu").catalog;
    const Catalog german = Load("deu").catalog;
    std::vector<std::string> onlyEnglish, onlyGerman;
    // set_difference needs both ranges sorted; the catalog test expects Keys() to answer in sorted
    // order.
    const std::vector<std::string> englishKeys = english.Keys(), germanKeys = german.Keys();
    std::set_difference(englishKeys.begin(), englishKeys.end(), germanKeys.begin(), germanKeys.end(),
                        std::back_inserter(onlyEnglish));
    std::set_difference(germanKeys.begin(), germanKeys.end(), englishKeys.begin(), englishKeys.end(),
                        std::back_inserter(onlyGerman));
    for (const auto& key : onlyEnglish) ADD_FAILURE() << key << " is only in enu.txt";
    for (const auto& key : onlyGerman) ADD_FAILURE() << key << " is only in deu.txt";

    for (const std::string& key : englishKeys) {
        // Keys missing from German were already reported above, and Raw would answer null for
        // them.
        if (kTimeFormats.count(key) || !german.Raw(key)) continue;
        // Only the sequence of letters is compared: "%d von %s" and "%d of %s" both give "ds",
        // while swapping the two conversions would fail.
        EXPECT_EQ(Conversions(*english.Raw(key)), Conversions(*german.Raw(key))) << key;
    }
}

TEST(CatalogCoverageTest, TextsTakeExactlyTheArgumentsTheCodePasses) {
    for (const char* name : kLanguages) {
        const Catalog catalog = Load(name).catalog;
        for (const std::string& key : catalog.Keys()) {
            if (kTimeFormats.count(key)) continue;
            const auto it = kFormatArguments.find(key);
            const std::vector<Arg> args =
                SampleArguments(it == kFormatArguments.end() ? std::vector<ArgKind>{} : it->second);
            // The expanded text is checked, so a % that arrives through a ${} reference counts
            // too.
            const std::string text = catalog.Expanded(key);
            // A text with no % that takes no arguments has nothing to check.
            if (it == kFormatArguments.end() && text.find('%') == std::string::npos) continue;
            EXPECT_TRUE(format_detail::Matches(text, args)) << name << ".txt: " << key << "=" << text;
        }
    }
}

// The company and brand names are written once, in the neutral catalog; language catalogs
// refer to them, and every reference resolves.
TEST(CatalogCoverageTest, NeutralNamesLiveOnlyInTheNeutralCatalog) {
    // Every key of the neutral catalog must end in _ntv, the suffix the coverage test routes to
    // it.
    const Catalog neutral = Load("ntv").catalog;
    for (const std::string& key : neutral.Keys()) EXPECT_TRUE(key.ends_with("_ntv")) << key;
    for (const char* name : kLanguages) {
        // The neutral catalog goes in first so the language texts' references to _ntv keys resolve
        // in combined.
        Catalog combined;
        combined.Add(test::ReadFile(kSource + "/data/lang/ntv.txt"));
        // own holds the language's keys alone, so the loop below checks those and none of the
        // neutral ones.
        const Catalog own = Load(name).catalog;
        combined.Add(test::ReadFile(kSource + "/data/lang/" + std::string(name) + ".txt"));
        for (const std::string& key : own.Keys()) {
            EXPECT_FALSE(key.ends_with("_ntv")) << name << ".txt: " << key;
            const std::string& raw = *own.Raw(key);
            // Names are looked for in the raw text, so a name that arrives only through a
            // reference passes.
            for (const char* brand : {"Tolvane", "Kelnor"})
                EXPECT_EQ(raw.find(brand), std::string::npos) << name << ".txt: " << key << " names " << brand;
            // A "${" left after expansion against both catalogs is a reference that does not
            // resolve, or a cycle cut at the nesting limit.
            EXPECT_EQ(combined.Expanded(key).find("${"), std::string::npos) << name << ".txt: " << key;
        }
    }
}

}  // namespace
}  // namespace knr::lang
