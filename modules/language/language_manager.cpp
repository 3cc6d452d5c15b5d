// The language manager "KNRLanguage.dll": lists the language modules of a folder for a
// version and tells the user's language. Exports are described in knr/abi/language.h.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

#include "knr/abi/language.h"
#include "language/language_codes.h"
#include "language/language_scan.h"

namespace {

// The code SetCurrentLanguage chose for this process; empty means the environment decides.
std::mutex g_overrideLock;
std::string g_override;

// Copies text into a buffer of size bytes, cut to fit, always terminated.
void CopyInto(char* buffer, size_t size, std::string_view text) {
    if (!buffer || size == 0) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Removes a trailing "/" from the caller's folder copy (never the root's own "/").
void TrimFolder(char* folder) {
    const size_t n = std::strlen(folder);
    if (n > 1 && folder[n - 1] == '/') folder[n - 1] = '\0';
}

std::vector<knr::lang::FoundLanguage> Scan(char* folder, const char* pattern, const char* version) {
    if (!folder || !pattern || !version) return {};
    TrimFolder(folder);
    return knr::lang::ScanLanguages(folder, pattern, version);
}

void FillRecord(KnrLanguageRecord& record, const knr::lang::FoundLanguage& found) {
    const knr::lang::LanguageInfo* info = knr::lang::FindLanguageByCode(found.code);
    CopyInto(record.code, KNR_LANGUAGE_CODE_BYTES, found.code);
    CopyInto(record.name, KNR_LANGUAGE_NAME_BYTES, info ? info->name : std::string_view(found.code));
    CopyInto(record.modulePath, KNR_LANGUAGE_PATH_BYTES, found.path);
    CopyInto(record.extra, KNR_LANGUAGE_EXTRA_BYTES, info ? info->tag : std::string_view());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t GetAmountLanguages(char* folder, const char* pattern, char* version) {
    try {
        return static_cast<int32_t>(Scan(folder, pattern, version).size());
    } catch (const std::exception&) {
        return 0;
    }
}

__attribute__((visibility("default"))) int32_t GetLanguages(char* folder, const char* pattern, char* version,
                                                            KnrLanguageRecord* records, int32_t capacity) {
    if (!records || capacity <= 0) return 0;
    try {
        int32_t filled = 0;
        for (const auto& found : Scan(folder, pattern, version)) {
            // A path that does not fit its buffer would name another file: leave it out.
            if (found.path.size() >= KNR_LANGUAGE_PATH_BYTES) continue;
            if (filled == capacity) break;
            FillRecord(records[filled++], found);
        }
        return filled;
    } catch (const std::exception&) {
        return 0;
    }
}

__attribute__((visibility("default"))) char* GetCurrentLanguage(void) {
    try {
        std::string code;
        {
            const std::lock_guard lock(g_overrideLock);
            code = g_override;
        }
        if (code.empty()) code = knr::lang::LanguageCodeFromEnvironment();
        char* copy = static_cast<char*>(std::malloc(code.size() + 1));
        if (copy) std::memcpy(copy, code.c_str(), code.size() + 1);
        return copy;
    } catch (const std::exception&) {
        return nullptr;
    }
}

__attribute__((visibility("default"))) int32_t SetCurrentLanguage(const char* code) {
    if (!code) return 0;
    const size_t n = std::strlen(code);
    if (n > 4) return 0;
    for (size_t i = 0; i < n; ++i)
        if (!std::isalnum(static_cast<unsigned char>(code[i]))) return 0;
    try {
        const std::lock_guard lock(g_overrideLock);
        g_override.assign(code, n);
        for (char& c : g_override) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // extern "C"
