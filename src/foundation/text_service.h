// The process-wide localized text service: finds the language manager and the language
// modules, builds the language table, decides the current language and answers texts and
// pictures by key. Problems are printed as "Message: ..." lines; lookups then answer the
// empty text or no picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace knr {

// A picture's bytes (PNG) as a module holds it.
struct Bitmap {
    std::vector<unsigned char> bytes;
};

class TextService {
public:
    // The instance, created on first call.
    static TextService& Instance();
    // Whether the instance exists (start-up checks this before creating it).
    static bool Exists();
    // Destroys the instance at shut-down.
    static void Destroy();

    // Number of languages in the table; 0 when none is available.
    int32_t Count() const;
    int32_t CurrentLanguage();
    std::string Text(std::string_view key);
    std::string TextIn(int32_t languageIndex, std::string_view key);
    // Variant >= 0: "knr_shredding" in the current language; < 0: "knr_shredding_ntv" in 0.
    std::string ProductName(int32_t variant);
    // languageIndex -1 means the current language.
    std::optional<Bitmap> LanguageBitmap(std::string_view name, int32_t languageIndex = -1);

    ~TextService();
    TextService(const TextService&) = delete;
    TextService& operator=(const TextService&) = delete;

private:
    TextService();
    struct State;
    State* state_;
};

// A picture shared by all languages, from "KNRResource.dll".
std::optional<Bitmap> LoadResourceBitmap(std::string_view name);
// A numbered picture of "KNRResource.dll" (the dialogs' pictures 195, 244, 246, 247, 248).
std::optional<Bitmap> LoadResourceBitmapById(int32_t id);

}  // namespace knr
