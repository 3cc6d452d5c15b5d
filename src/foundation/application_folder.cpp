// The application folder registered for the product, kept apart because it needs the text
// service for the company and product names.
#include "foundation/engine_module.h"

#include "foundation/format_text.h"
#include "foundation/settings_store.h"
#include "foundation/text_service.h"

namespace knr {

std::string ApplicationFolder(std::optional<std::string_view> name) {
    TextService& texts = TextService::Instance();
    const std::string key = FormatText("SOFTWARE\\%s\\Paths\\App Paths", texts.TextIn(0, "company_ntv"));
    const std::string valueName = name ? std::string(*name) : texts.ProductName(-1);
    const TextRead folder = SettingsStore::ReadText(key, valueName, true);
    return folder.found ? folder.text : ProgramPath(false);
}

}  // namespace knr
