// The process-wide text service behind the log's text lookups.
#include "log/log_services.h"

#include "foundation/text_service.h"

namespace knr {

namespace {

class ServiceTextsImpl final : public LogTexts {
public:
    std::string TextIn(int32_t languageIndex, std::string_view key) override {
        return TextService::Instance().TextIn(languageIndex, key);
    }
};

}  // namespace

LogTexts& ServiceTexts() {
    static ServiceTextsImpl texts;
    return texts;
}

}  // namespace knr
