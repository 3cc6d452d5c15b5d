// The product's settings key, named by the language-neutral texts of the text service. Kept
// apart from the store so that the store links without the text service.
#include "foundation/settings_store.h"

#include "foundation/text_service.h"

namespace knr {

std::string SettingsStore::ProductKey(std::string_view section) {
    TextService& texts = TextService::Instance();
    std::string key = "Software\\" + texts.TextIn(0, "company_ntv") + "\\" + texts.TextIn(0, "knr_shredding_ntv");
    if (!section.empty() && section.front() != '\\') key += '\\';
    key += section;
    return key;
}

}  // namespace knr
