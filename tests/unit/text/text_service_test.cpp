// The text service over fixture modules: how the language table is built and which record
// answers, what is printed when modules or exports are missing, and pictures. Each test lays
// out a module folder of its own (the manager and language modules under the file names
// that give their codes) and registers it in a temporary machine hive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "foundation/text_service.h"
#include "knr/abi/language.h"
#include "platform/dynamic_module.h"
#include "unit/platform/temp_folder.h"

namespace knr {
namespace {

// Both folders come from the build; each fixture module answers the key "who" with its own letter,
// as the tests below expect.
const std::string kFixtures = KNR_TEXT_FIXTURES;
const std::string kBin = KNR_BIN_DIR;
const std::string kManager = kBin + "/KNRLanguage.dll";
const std::string kModuleA = kFixtures + "/fx_a.dll";
const std::string kModuleB = kFixtures + "/fx_b.dll";
const std::string kModuleC = kFixtures + "/fx_c_without_bitmaps.dll";
const std::string kModuleV2 = kFixtures + "/fx_v2.dll";
const std::string kModuleNoVersion = kFixtures + "/fx_without_version.dll";
const std::string kManagerV2 = kFixtures + "/fx_manager_v2.dll";

// Needs more than eight bytes, then compares the first eight with the PNG file signature.
bool IsPng(const std::optional<Bitmap>& bitmap) {
    return bitmap && bitmap->bytes.size() > 8 &&
           std::string(bitmap->bytes.begin(), bitmap->bytes.begin() + 8) == "\x89PNG\r\n\x1a\n";
}

class TextServiceTest : public ::testing::Test {
protected:
    // Both hives live in the test's own temporary folder, LC_ALL and LC_MESSAGES are cleared so
    // LANG alone decides, and the manager is registered at folder_ before any module is placed
    // there.
    void SetUp() override {
        env_.Set("KNR_MACHINE_HIVE", temp_ / "machine.reg");
        env_.Set("KNR_USER_HIVE", temp_ / "user.reg");
        env_.Set("LC_ALL", std::nullopt);
        env_.Set("LC_MESSAGES", std::nullopt);
        env_.Set("LANG", "en_US.UTF-8");
        std::filesystem::create_directories(folder_);
        Register("KNRLanguage.dll", folder_);
    }
    // Destroy drops the shared instance, so the next test's Instance builds again from its own
    // hive and folder.
    void TearDown() override { TextService::Destroy(); }

    // Rewrites the whole machine hive from registered_ on each call; registering a module again
    // replaces its folder.
    void Register(const std::string& module, const std::string& folder) {
        registered_[module] = folder;
        std::string hive =
            "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n";
        for (const auto& [name, path] : registered_) hive += "\"" + name + "\"=\"" + path + "\"\n";
        temp_.Write("machine.reg", hive);
    }
    // Copies a built module into the test's module folder under name.
    void Place(const std::string& built, const std::string& name) {
        // overwrite_existing lets a case place a name that an earlier placement already used.
        std::filesystem::copy_file(built, folder_ + "/" + name, std::filesystem::copy_options::overwrite_existing);
    }
    void PlaceLanguages(const std::map<std::string, std::string>& codeToModule) {
        // The file name gives the record its code; e.g. {"ENU", kModuleA} places fx_a.dll as
        // KNRLanguage_ENU.dll.
        for (const auto& [code, built] : codeToModule) Place(built, "KNRLanguage_" + code + ".dll");
    }
    // Creates the service and answers what it printed while doing so.
    std::string Create() {
        ::testing::internal::CaptureStdout();
        TextService::Instance();
        // Flushes before taking the capture so output still buffered in stdout is included.
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
    // Runs a lookup and answers its result and what it printed.
    template <typename Lookup>
    std::pair<std::string, std::string> Printed(Lookup lookup) {
        ::testing::internal::CaptureStdout();
        std::string result = lookup();
        std::fflush(stdout);
        return {result, ::testing::internal::GetCapturedStdout()};
    }

    test::TempFolder temp_;
    test::ScopedEnv env_;
    std::string folder_ = temp_ / "modules";
    std::map<std::string, std::string> registered_;
};

TEST_F(TextServiceTest, TableHoldsTheNeutralRecordFirstAndAnswersEveryRecordsTexts) {
    Place(kManager, "KNRLanguage.dll");
    PlaceLanguages({{"ZZZ", kModuleC}, {"ENU", kModuleA}, {"NTV", kModuleB}});
    Create();
    TextService& texts = TextService::Instance();
    // The neutral record sits at index 0 and the other two follow; a missing key answers an empty
    // text, and conversions come back unformatted.
    ASSERT_EQ(texts.Count(), 3);
    EXPECT_EQ(texts.TextIn(0, "who"), "B");  // NTV
    EXPECT_EQ(texts.TextIn(1, "who"), "A");  // ENU
    EXPECT_EQ(texts.TextIn(2, "who"), "C");  // ZZZ
    EXPECT_EQ(texts.TextIn(1, "no_such_key"), "");
    EXPECT_EQ(texts.TextIn(1, "counted"), "%d items in %s");
}

// Which record the current language selects, by the locale and the records present.
TEST_F(TextServiceTest, CurrentLanguageFollowsTheLocaleWithNeutralAndFirstAsFallbacks) {
    struct Case {
        const char* lang;
        std::map<std::string, std::string> modules;
        const char* expected;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", {{"ENU", kModuleB}, {"DEU", kModuleA}, {"NTV", kModuleB}, {"ZZZ", kModuleC}}, "A"},
        {"fr_FR.UTF-8",
         {{"ENU", kModuleB}, {"DEU", kModuleB}, {"NTV", kModuleA}, {"ZZZ", kModuleC}},
         "A"},                                                         // no FRA: NTV
        {"fr_FR.UTF-8", {{"ENU", kModuleA}, {"DEU", kModuleB}}, "B"},  // no NTV: index 0 (DEU)
        {"C", {{"enu", kModuleA}, {"DEU", kModuleB}}, "A"},            // "ENU" matches "enu"
        {"xx_YY", {{"ENU", kModuleA}, {"DEU", kModuleB}, {"ZZZ", kModuleC}}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Each case starts from an empty folder, so no module of an earlier case takes part.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Place(kManager, "KNRLanguage.dll");
        PlaceLanguages(c.modules);
        test::ScopedEnv lang("LANG", c.lang);
        Create();
        EXPECT_EQ(TextService::Instance().Text("who"), c.expected);
        // Destroy before the next case, or Instance would keep the record chosen here.
        TextService::Destroy();
    }
}

TEST_F(TextServiceTest, IndexBeyondTheLastRecordUsesTheFirst) {
    Place(kManager, "KNRLanguage.dll");
    PlaceLanguages({{"ENU", kModuleA}, {"NTV", kModuleB}});
    Create();
    // With two records, index 2 is already out of range; it, 1000 and -5 all answer the record at
    // index 0, the neutral one here.
    EXPECT_EQ(TextService::Instance().TextIn(2, "who"), "B");
    EXPECT_EQ(TextService::Instance().TextIn(1000, "who"), "B");
    EXPECT_EQ(TextService::Instance().TextIn(-5, "who"), "B");
}

// The program carries version 1.0.0.0; the manager and the modules in this folder carry
// 2.0.0.0, so the first count finds nothing and the manager's version is asked next.
TEST_F(TextServiceTest, ManagersVersionIsUsedWhenTheProgramsFindsNothing) {
    Place(kManagerV2, "KNRLanguage.dll");
    PlaceLanguages({{"ENU", kModuleV2}, {"DEU", kModuleV2}, {"FRA", kModuleNoVersion}});
    Create();
    TextService& texts = TextService::Instance();
    ASSERT_EQ(texts.Count(), 2);  // the module without a version is left out
    EXPECT_EQ(texts.TextIn(0, "who"), "V2");
    EXPECT_EQ(texts.TextIn(1, "who"), "V2");
}

TEST_F(TextServiceTest, ProgramsVersionWinsWhenItFindsModules) {
    Place(kManagerV2, "KNRLanguage.dll");
    PlaceLanguages({{"ENU", kModuleV2}, {"DEU", kModuleA}});
    Create();
    ASSERT_EQ(TextService::Instance().Count(), 1);
    EXPECT_EQ(TextService::Instance().TextIn(0, "who"), "A");
}

TEST_F(TextServiceTest, ThirdOfFiveWithoutBitmapExportLeavesTheLaterRecordsUnloaded) {
    Place(kManager, "KNRLanguage.dll");
    PlaceLanguages({{"AAA", kModuleA}, {"BBB", kModuleB}, {"CCC", kModuleC}, {"DDD", kModuleA}, {"EEE", kModuleB}});
    const std::string created = Create();
    // Loading stops at CCC, the first module without a GetBitmapId export, and the printed line
    // names the manager file rather than the module.
    EXPECT_EQ(created, "Message: Could not locate necessary dll 'KNRLanguage.dll' (GetBitmapId)\n");
    TextService& texts = TextService::Instance();
    // All five records are counted even though the last two modules are not loaded.
    ASSERT_EQ(texts.Count(), 5);
    EXPECT_EQ(texts.TextIn(0, "who"), "A");
    EXPECT_EQ(texts.TextIn(2, "who"), "C");  // loaded, only its pictures are missing
    for (int index : {3, 4}) {
        const std::string path = folder_ + (index == 3 ? "/KNRLanguage_DDD.dll" : "/KNRLanguage_EEE.dll");
        const auto [text, printed] = Printed([&] { return texts.TextIn(index, "who"); });
        EXPECT_EQ(text, "");
        // A lookup in an unloaded record answers empty and prints the module's own path.
        EXPECT_EQ(printed, "Message: Could not locate necessary dll " + path + "\n");
    }
    const auto [none, printed] = Printed([&] { return texts.LanguageBitmap("banner", 2) ? "picture" : ""; });
    EXPECT_EQ(none, "");
    // Record 2 has no picture export, so asking it for one prints the manager's name instead.
    EXPECT_EQ(printed, "Message: Could not locate necessary dll 'KNRLanguage.dll'\n");
}

TEST_F(TextServiceTest, LanguagePicturesAnswerPngBytesAndUnknownNamesAreReported) {
    Place(kManager, "KNRLanguage.dll");
    PlaceLanguages({{"ENU", kModuleA}});
    Create();
    TextService& texts = TextService::Instance();
    EXPECT_TRUE(IsPng(texts.LanguageBitmap("banner")));
    // Picture names match regardless of case.
    EXPECT_TRUE(IsPng(texts.LanguageBitmap("BANNER", 0)));
    const auto [none, printed] = Printed([&] { return texts.LanguageBitmap("no_such_picture") ? "picture" : ""; });
    EXPECT_EQ(none, "");
    // An unknown picture name is reported with the name in parentheses.
    EXPECT_EQ(printed, "Message: Could not locate image in dll. (no_such_picture)\n");
}

// Creation problems: each prints its line, and the service answers empty texts.
TEST_F(TextServiceTest, MissingManagerOrLanguagesPrintTheirMessagesAndLeaveNoLanguage) {
    struct Case {
        const char* name;
        std::string manager;  // built module placed as the manager
        std::map<std::string, std::string> languages;
        std::string expected;
    };
    const std::string managerPath = folder_ + "/KNRLanguage.dll";
    // A missing manager prints its expected path after a \r\n, a manager without exports names
    // GetAmountLanguages, and a manager with no language modules asks to reinstall.
    const Case cases[] = {
        {"no manager",
         "",
         {{"ENU", kModuleA}},
         "Message: Could not locate necessary dll 'KNRLanguage.dll'\r\n(" + managerPath + ")\n"},
        {"manager without exports",
         kModuleA,
         {{"ENU", kModuleA}},
         "Message: Could not locate necessary dll 'KNRLanguage.dll' (GetAmountLanguages)\n"},
        {"no language module",
         kManager,
         {},
         "Message: No language files were found! Please reinstall your product.\r\n(" + managerPath + ")\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        if (!c.manager.empty()) Place(c.manager, "KNRLanguage.dll");
        PlaceLanguages(c.languages);
        EXPECT_EQ(Create(), c.expected);
        // In every case the table is empty, the current language is 0 and any lookup answers an
        // empty text.
        EXPECT_EQ(TextService::Instance().Count(), 0);
        EXPECT_EQ(TextService::Instance().CurrentLanguage(), 0);
        EXPECT_EQ(TextService::Instance().Text("who"), "");
        TextService::Destroy();
    }
}

TEST_F(TextServiceTest, RegisteredFolderWithTrailingSlashIsCollapsed) {
    // The registered folder ends in "/", and the service still loads the module and prints
    // nothing.
    Register("KNRLanguage.dll", folder_ + "/");
    Place(kManager, "KNRLanguage.dll");
    PlaceLanguages({{"ENU", kModuleA}});
    EXPECT_EQ(Create(), "");
    EXPECT_EQ(TextService::Instance().Text("who"), "A");
}

TEST_F(TextServiceTest, RealModulesGiveNeutralNamesAndTheUsersLanguage) {
    // Uses the built modules rather than fixtures, with the user's language set to German.
    Register("KNRLanguage.dll", kBin);
    test::ScopedEnv lang("LANG", "de_DE.UTF-8");
    Create();
    TextService& texts = TextService::Instance();
    // ProductName gives the same name for -1 and for the neutral record.
    EXPECT_EQ(texts.ProductName(-1), "Kelnor Shredder");
    EXPECT_EQ(texts.TextIn(0, "company_ntv"), "Tolvane");
    EXPECT_EQ(texts.ProductName(0), "Kelnor Shredder");  // "knr_shredding" refers to the neutral name
    EXPECT_EQ(texts.Text("shred"), "Schreddern");
    EXPECT_EQ(texts.TextIn(0, "shred"), "Shred");  // the neutral record falls back to English
    EXPECT_TRUE(IsPng(texts.LanguageBitmap("shred_free_space")));
}

TEST_F(TextServiceTest, ResourcePicturesByNameAndNumber) {
    Register("KNRResource.dll", kBin);
    EXPECT_TRUE(IsPng(LoadResourceBitmap("top_window_smooth_background")));
    // Pictures can also be fetched by number; each listed id must answer PNG bytes.
    for (int id : {195, 244, 246, 247, 248}) EXPECT_TRUE(IsPng(LoadResourceBitmapById(id))) << id;
    const auto [unknown, quiet] = Printed([] { return LoadResourceBitmap("no_such_picture") ? "picture" : ""; });
    EXPECT_EQ(unknown, "");
    EXPECT_EQ(quiet, "");  // an unknown name is not reported

    Register("KNRResource.dll", folder_);  // nothing there
    const auto [missing, printed] = Printed([] { return LoadResourceBitmap("row_done") ? "picture" : ""; });
    EXPECT_EQ(missing, "");
    // A missing resource module is reported by its file name.
    EXPECT_EQ(printed, "Message: Could not locate necessary dll 'KNRResource.dll'\n");
}

// The manager's own contract: records never beyond the caller's capacity, texts cut to their
// buffers, the folder copy only shortened, and the code set for the process.
TEST_F(TextServiceTest, ManagerFillsAtMostTheCallersRecordsAndHonoursTheSetCode) {
    PlaceLanguages({{"ENU", kModuleA}, {"DEU", kModuleB}, {"NTV", kModuleA}});
    // Loads the manager directly and calls its exports without the text service; no manager is
    // placed in folder_, only the language modules.
    const platform::DynamicModule manager(kManager);
    auto* languages = reinterpret_cast<KnrGetLanguagesFn*>(manager.Symbol("GetLanguages"));
    auto* current = reinterpret_cast<KnrGetCurrentLanguageFn*>(manager.Symbol("GetCurrentLanguage"));
    auto* setCurrent = reinterpret_cast<KnrSetCurrentLanguageFn*>(manager.Symbol("SetCurrentLanguage"));
    ASSERT_TRUE(languages && current && setCurrent);

    char code[KNR_LANGUAGE_CODE_BYTES], name[KNR_LANGUAGE_NAME_BYTES], path[KNR_LANGUAGE_PATH_BYTES],
        extra[KNR_LANGUAGE_EXTRA_BYTES];
    // Room for two records but a capacity of 1 passed below; the second record's buffers are null,
    // so a write past the capacity would fault.
    KnrLanguageRecord records[2] = {{code, name, path, extra}, {nullptr, nullptr, nullptr, nullptr}};
    std::string folder = folder_ + "/";
    std::string version = "1.0.0.0";
    // folder is passed writable: the manager shortens it in place, and the one record filled is
    // the neutral one.
    EXPECT_EQ(languages(folder.data(), "KNRLanguage_*.dll", version.data(), records, 1), 1);
    EXPECT_STREQ(folder.c_str(), folder_.c_str());  // the trailing "/" is gone
    EXPECT_STREQ(code, "NTV");
    EXPECT_EQ(std::string(path), folder_ + "/KNRLanguage_NTV.dll");
    EXPECT_STREQ(extra, "");

    auto currentCode = [&] {
        // The returned code is heap memory the caller frees with free; a null answer shows as
        // "(null)".
        char* text = current();
        std::string copy = text ? text : "(null)";
        std::free(text);
        return copy;
    };
    test::ScopedEnv lang("LANG", "de_DE.UTF-8");
    // With no code set, the current code follows LANG.
    EXPECT_EQ(currentCode(), "DEU");
    // A set code wins over LANG and is answered in upper case.
    EXPECT_EQ(setCurrent("fra"), 1);
    EXPECT_EQ(currentCode(), "FRA");
    // A code that is too long or holds a slash is refused with 0, and the code set before stays.
    EXPECT_EQ(setCurrent("TOOLONG"), 0);
    EXPECT_EQ(setCurrent("a/b"), 0);
    EXPECT_EQ(currentCode(), "FRA");
    EXPECT_EQ(setCurrent(""), 1);  // back to the environment
    EXPECT_EQ(currentCode(), "DEU");
}

}  // namespace
}  // namespace knr
