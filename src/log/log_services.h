// What an operation log takes from its surroundings: the texts of the language modules, the
// report component and the clock. A log made with the plain constructor uses the process-wide
// text service, the registered report component and the system clock; tests give their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace knr {

class ReportComponent;

// The text of a key under a language index; empty when the key has none.
class LogTexts {
public:
    virtual ~LogTexts() = default;
    virtual std::string TextIn(int32_t languageIndex, std::string_view key) = 0;
};

// The texts of the process-wide text service.
LogTexts& ServiceTexts();

struct LogServices {
    // Null: the process-wide text service.
    LogTexts* texts = nullptr;
    // Creates the report component; null answer: the log works without it. Unset: the
    // component registered for its class id.
    std::function<std::unique_ptr<ReportComponent>()> createComponent;
    // Seconds since 1970-01-01 UTC; unset: the system clock.
    std::function<int64_t()> clock;
};

}  // namespace knr
