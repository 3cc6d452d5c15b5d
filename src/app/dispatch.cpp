// Matching the command word and running its row.
#include "app/dispatch.h"

#include <cstdio>

#include "app/command_table.h"
#include "app/usage_text.h"
#include "foundation/engine_module.h"
#include "foundation/text_service.h"

namespace knr {
namespace {

void PrintMessage(const std::string& text) {
    std::printf("Message: %s\n", text.c_str());
    std::fflush(stdout);
}

// Tells on standard error what a command with too few arguments needs (standard output
// stays as the command would leave it).
void PrintMissingArguments(const CommandRow& row) {
    TextService& texts = TextService::Instance();
    const std::string text =
        std::string(row.word) + ": " + texts.Text("cmd_missing_arguments") + " knrshred " + std::string(row.word) +
        " " + LocalizedArguments(row.arguments, [&texts](std::string_view key) { return texts.Text(key); });
    std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

int32_t DispatchCommand(std::span<const std::string> items) {
    TextService& texts = TextService::Instance();
    if (ApplicationFolder().empty()) {
        PrintMessage(texts.Text("error_missing_app_path"));
        return -1;
    }
    if (items.size() < 2) {
        std::fprintf(stderr, "%s\n", texts.Text("cmd_hint_help").c_str());
        return static_cast<int32_t>(items.size());
    }
    const CommandRow& row = FindCommand(items[1]);
    if (static_cast<int32_t>(items.size()) < row.items) {
        if (!row.word.empty()) PrintMissingArguments(row);
        return -1;
    }
    return row.run(CommandCall{items});
}

}  // namespace knr
