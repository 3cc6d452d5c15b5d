// The localized text service: the language manager, the language table, the current
// language, and text and picture lookups (see text_service.h). The exported functions of
// the modules are described in include/knr/abi/language.h.
#include "foundation/text_service.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "knr/abi/language.h"
#include "foundation/engine_module.h"
#include "foundation/format_text.h"
#include "job/message_line.h"
#include "text/strings.h"
#include "platform/dynamic_module.h"

namespace knr {

namespace {

constexpr const char* kManagerName = kKnrLanguageManagerName;
constexpr const char* kModulePattern = kKnrLanguageModulePattern;

// The buffer's text up to its first zero byte.
template <size_t N>
std::string BufferText(const std::array<char, N>& buffer) {
    // Stopping at N covers a buffer the manager filled to the end with no zero byte; the answer is
    // then all N bytes and nothing past the array is read.
    size_t n = 0;
    while (n < N && buffer[n] != '\0') ++n;
    return std::string(buffer.data(), n);
}

// The folder of the language manager: the registered one with a "/" and doubled "/" made
// single, else the program's folder.
std::string ManagerFolder() {
    // An empty answer means no folder is registered. The appended "/" lets kManagerName be joined
    // straight on, and collapsing undoes the doubling when the registered folder already ends in
    // one: "/opt/knr/" becomes "/opt/knr//" and then "/opt/knr/".
    const std::string registered = RegisteredModuleFolder(kManagerName);
    if (registered.empty()) return ProgramPath(false);
    return CollapseDoubledSlashes(registered + "/");
}

// The string callback handed to the modules: context is the std::string being built. Each call
// appends exactly length bytes, so the text need not end in a zero; a null text adds nothing.
void AppendToString(void* context, const char* text, uint32_t length) {
    if (text) static_cast<std::string*>(context)->append(text, length);
}

// The picture with the given identifier (16 bits, as a resource identifier) from a loaded
// module; none when the module has no such picture.
std::optional<Bitmap> LoadModuleBitmap(void* exportAddress, int32_t id) {
    // Only an answer of exactly 1 with non-null data counts. The id is cut to 16 bits, so 0x10002
    // asks for 2. The bytes are copied into the vector, so the Bitmap holds no pointer into the
    // module.
    auto* load = reinterpret_cast<KnrGetBitmapResourceFn*>(exportAddress);
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    if (!load || load(id & 0xFFFF, &data, &size) != 1 || !data) return std::nullopt;
    return Bitmap{std::vector<unsigned char>(data, data + size)};
}

}  // namespace

// The four buffers start zeroed and are filled by the manager through the KnrLanguageRecord views
// the constructor builds, so BufferText finds an end even in a field the manager leaves untouched.
struct LanguageRecord {
    std::array<char, KNR_LANGUAGE_CODE_BYTES> code{};
    std::array<char, KNR_LANGUAGE_NAME_BYTES> name{};
    std::array<char, KNR_LANGUAGE_PATH_BYTES> modulePath{};
    std::array<char, KNR_LANGUAGE_EXTRA_BYTES> extra{};
    platform::DynamicModule module;
    KnrLanguageBitmapIdFn* bitmapEntry = nullptr;
};

// currentLanguage is -1 until Decide runs and keeps its value afterwards. It is atomic so
// CurrentLanguage can read it without the lock, while decideLock makes racing first callers agree
// on one answer.
struct TextService::State {
    std::atomic<int32_t> currentLanguage{-1};
    std::mutex decideLock;
    std::vector<LanguageRecord> languages;
    // Equals languages.size() once the constructor returns; 0 when the manager or the language
    // list is unavailable.
    int32_t count = 0;
    std::string folder;
    platform::DynamicModule manager;
    KnrGetAmountLanguagesFn* amountEntry = nullptr;
    KnrGetLanguagesFn* languagesEntry = nullptr;
    KnrGetCurrentLanguageFn* currentEntry = nullptr;
    KnrSetCurrentLanguageFn* setCurrentEntry = nullptr;

    // Leaves either all four entry points set or, on any failure, all of them null with the
    // manager unloaded.
    bool LoadManager();
    // Calls query with writable copies of the folder and a version: first the program's
    // version, then, when that answers 0, the manager's. The second answer stands.
    template <typename Query>
    int32_t AskWithVersions(Query query);
    void LoadLanguageModules();
    int32_t Decide();
};

bool TextService::State::LoadManager() {
    folder = ManagerFolder();
    const std::string path = folder + kManagerName;
    manager = platform::DynamicModule(path);
    ReportRefusedModule(path, manager, false);
    if (!manager.IsLoaded()) {
        PrintMessage(MissingModuleText(kManagerName) + "\r\n(" + path + ")");
        return false;
    }
    amountEntry = reinterpret_cast<KnrGetAmountLanguagesFn*>(manager.Symbol(kKnrGetAmountLanguagesExport));
    languagesEntry = reinterpret_cast<KnrGetLanguagesFn*>(manager.Symbol(kKnrGetLanguagesExport));
    currentEntry = reinterpret_cast<KnrGetCurrentLanguageFn*>(manager.Symbol(kKnrGetCurrentLanguageExport));
    setCurrentEntry = reinterpret_cast<KnrSetCurrentLanguageFn*>(manager.Symbol(kKnrSetCurrentLanguageExport));
    const std::pair<const void*, const char*> required[] = {
        {reinterpret_cast<const void*>(amountEntry), kKnrGetAmountLanguagesExport},
        {reinterpret_cast<const void*>(languagesEntry), kKnrGetLanguagesExport},
        {reinterpret_cast<const void*>(currentEntry), kKnrGetCurrentLanguageExport},
        {reinterpret_cast<const void*>(setCurrentEntry), kKnrSetCurrentLanguageExport}};
    // Returns at the first missing export, so only that one is printed, and the four entries are
    // cleared together.
    for (const auto& [entry, name] : required) {
        if (entry) continue;
        PrintMessage(MissingExportText(kManagerName, name));
        amountEntry = nullptr;
        languagesEntry = nullptr;
        currentEntry = nullptr;
        setCurrentEntry = nullptr;
        manager = platform::DynamicModule();
        return false;
    }
    return true;
}

template <typename Query>
int32_t TextService::State::AskWithVersions(Query query) {
    // Each attempt gets fresh copies because the query takes writable char pointers; whatever the
    // manager writes into them cannot alter folder or the next attempt's text.
    auto ask = [&](std::string version) {
        std::string folderCopy = folder;
        return query(folderCopy.data(), kModulePattern, version.data());
    };
    const int32_t answer = ask(FileVersionText(""));
    // Only an answer of 0 triggers the second attempt; any other first answer, a negative one
    // included, is kept.
    return answer != 0 ? answer : ask(FileVersionText(folder + kManagerName));
}

void TextService::State::LoadLanguageModules() {
    for (LanguageRecord& record : languages) {
        record.module = platform::DynamicModule(BufferText(record.modulePath));
        ReportRefusedModule(BufferText(record.modulePath), record.module, false);
        record.bitmapEntry = reinterpret_cast<KnrLanguageBitmapIdFn*>(record.module.Symbol(kKnrGetBitmapIdExport));
        // Stops at the first record without the picture export: the records after it are not
        // loaded and Decide is not called here, so the language is then decided on the first
        // CurrentLanguage call instead.
        if (!record.bitmapEntry) {
            PrintMessage(MissingExportText(kManagerName, kKnrGetBitmapIdExport));
            return;
        }
    }
    Decide();
}

// The check is repeated under the lock, so a caller that lost the race returns the value the
// winner stored rather than deciding again.
int32_t TextService::State::Decide() {
    const std::lock_guard lock(decideLock);
    if (currentLanguage.load() != -1) return currentLanguage.load();
    std::string code;
    if (currentEntry) {
        // The manager's text becomes the caller's to release with std::free; a null answer leaves
        // code empty.
        char* text = currentEntry();
        if (text) code = text;
        std::free(text);
    }
    int32_t matching = -1;
    int32_t neutral = -1;
    // Later records overwrite earlier hits, so the last record whose code matches wins, and
    // likewise the last "NTV" record.
    for (int32_t i = 0; i < count; ++i) {
        const std::string recordCode = BufferText(languages[static_cast<size_t>(i)].code);
        if (IEquals(recordCode, code)) matching = i;
        if (IEquals(recordCode, "NTV")) neutral = i;
    }
    // Fallback order is the manager's language, then the neutral one, then the first: with codes
    // {"ENU","NTV","DEU"} and the manager answering "FRA", the result is 1. An empty table also
    // gives 0.
    const int32_t decided = matching != -1 ? matching : neutral != -1 ? neutral : 0;
    currentLanguage.store(decided);
    return decided;
}

// Every early return leaves count 0, so text lookups answer empty and picture lookups none, while
// CurrentLanguage still settles on 0.
TextService::TextService() : state_(new State) {
    State& s = *state_;
    if (!s.LoadManager()) return;
    const int32_t amount = s.AskWithVersions(
        [&](char* folder, const char* pattern, char* version) { return s.amountEntry(folder, pattern, version); });
    if (amount <= 0) {
        PrintMessage("No language files were found! Please reinstall your product.\r\n(" + s.folder + kManagerName +
                     ")");
        s.Decide();
        return;
    }
    // The views point into these records' arrays, so the vector must not be resized or reallocated
    // until languagesEntry has returned.
    s.languages = std::vector<LanguageRecord>(static_cast<size_t>(amount));
    std::vector<KnrLanguageRecord> views;
    for (LanguageRecord& record : s.languages)
        views.push_back({record.code.data(), record.name.data(), record.modulePath.data(), record.extra.data()});
    const int32_t filled = s.AskWithVersions([&](char* folder, const char* pattern, char* version) {
        return s.languagesEntry(folder, pattern, version, views.data(), amount);
    });
    // Whatever the manager claims is kept within the space given: with amount 5, an answer of 7
    // gives 5 and -1 gives 0. Shrinking drops the records it did not fill.
    s.count = std::clamp(filled, 0, amount);
    s.languages.resize(static_cast<size_t>(s.count));
    if (s.count == 0) {
        s.Decide();
        return;
    }
    s.LoadLanguageModules();
}

TextService::~TextService() { delete state_; }

int32_t TextService::Count() const { return state_->count; }

// Lock-free once decided; only the first calls take Decide's lock.
int32_t TextService::CurrentLanguage() {
    const int32_t current = state_->currentLanguage.load();
    return current != -1 ? current : state_->Decide();
}

std::string TextService::Text(std::string_view key) { return TextIn(CurrentLanguage(), key); }

// An index outside the table falls back to language 0: with count 3, both 5 and -1 read language
// 0.
std::string TextService::TextIn(int32_t languageIndex, std::string_view key) {
    const State& s = *state_;
    if (s.count <= 0) return {};
    if (languageIndex > s.count - 1 || languageIndex < 0) languageIndex = 0;
    const LanguageRecord& record = s.languages[static_cast<size_t>(languageIndex)];
    if (!record.module.IsLoaded()) {
        PrintMessage("Could not locate necessary dll " + BufferText(record.modulePath));
        return {};
    }
    // The lookup export is looked up again on every call; its answer is not checked, so the text
    // is whatever the module appended, possibly nothing.
    auto* lookup = reinterpret_cast<KnrGetStringByStringFn*>(record.module.Symbol(kKnrGetStringByStringExport));
    if (!lookup) {
        PrintMessage(MissingExportText(kManagerName, kKnrGetStringByStringExport));
        return {};
    }
    std::string text;
    const std::string keyText(key);
    lookup(&AppendToString, &text, KNR_TEXT_EXPANDED, keyText.c_str());
    return text;
}

std::string TextService::ProductName(int32_t variant) {
    return variant >= 0 ? Text("knr_shredding") : TextIn(0, "knr_shredding_ntv");
}

std::optional<Bitmap> TextService::LanguageBitmap(std::string_view name, int32_t languageIndex) {
    // -1 is resolved before the range check; any other out-of-range index becomes 0, but only when
    // the table is not empty.
    if (languageIndex == -1) languageIndex = CurrentLanguage();
    const State& s = *state_;
    if (s.count > 0 && (languageIndex > s.count - 1 || languageIndex < 0)) languageIndex = 0;
    const LanguageRecord* record = s.count > 0 ? &s.languages[static_cast<size_t>(languageIndex)] : nullptr;
    // An empty table, an unloaded module and a missing picture export all print the same
    // missing-manager message.
    if (!record || !record->module.IsLoaded() || !record->bitmapEntry) {
        PrintMessage(MissingModuleText(kManagerName));
        return std::nullopt;
    }
    const std::string nameText(name);
    // -1 is the module's answer for an unknown name.
    const int32_t id = record->bitmapEntry(KNR_BITMAP_BY_NAME, nameText.c_str());
    if (id == -1) {
        PrintMessage(FormatText("Could not locate image in dll. (%s)", nameText));
        return std::nullopt;
    }
    return LoadModuleBitmap(record->module.Symbol(kKnrGetBitmapResourceExport), id);
}

namespace {

// g_instanceLock is held while the service is constructed, so code the constructor reaches must
// not call Instance or Exists: std::mutex is not recursive.
std::mutex g_instanceLock;
TextService* g_instance = nullptr;

}  // namespace

// After Destroy, the next call builds a new service, loading the manager and the language table
// again.
TextService& TextService::Instance() {
    const std::lock_guard lock(g_instanceLock);
    if (!g_instance) g_instance = new TextService();
    return *g_instance;
}

bool TextService::Exists() {
    const std::lock_guard lock(g_instanceLock);
    return g_instance != nullptr;
}

// References returned by earlier Instance calls dangle from here on.
void TextService::Destroy() {
    const std::lock_guard lock(g_instanceLock);
    delete g_instance;
    g_instance = nullptr;
}

// Loads the resource module anew on every call. An unknown name answers none without a message,
// unlike LanguageBitmap, which prints one.
std::optional<Bitmap> LoadResourceBitmap(std::string_view name) {
    const EngineModule module(kKnrResourceModuleName, PathCleaning::CollapseAll);
    if (!module.Loaded()) {
        PrintMessage(MissingModuleText(kKnrResourceModuleName));
        return std::nullopt;
    }
    auto* bitmapId = module.Export<KnrResourceBitmapIdFn>(kKnrGetBitmapIdExport);
    if (!bitmapId) {
        PrintMessage(MissingExportText(kKnrResourceModuleName, kKnrGetBitmapIdExport));
        return std::nullopt;
    }
    const std::string nameText(name);
    const int32_t id = bitmapId(nameText.c_str());
    if (id == -1) return std::nullopt;
    return LoadModuleBitmap(module.Export<void>(kKnrGetBitmapResourceExport), id);
}

// The id is not checked here; LoadModuleBitmap keeps only its low 16 bits.
std::optional<Bitmap> LoadResourceBitmapById(int32_t id) {
    const EngineModule module(kKnrResourceModuleName, PathCleaning::CollapseAll);
    if (!module.Loaded()) {
        PrintMessage(MissingModuleText(kKnrResourceModuleName));
        return std::nullopt;
    }
    return LoadModuleBitmap(module.Export<void>(kKnrGetBitmapResourceExport), id);
}

}  // namespace knr
