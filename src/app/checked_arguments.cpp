// Refusing a method, date or day-count argument with a message that shows what is accepted.
#include "app/checked_arguments.h"

#include "app/command_arguments.h"
#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "job/message_line.h"

namespace knr {
namespace {

// Prefixes the command word from items[1], so a refusal of "/ss" reads "/ss: <text>"; a call with
// fewer than two items gets an empty word.
void PrintRefusal(const CommandCall& call, const std::string& text) {
    PrintErrorLine(std::string(call.Word()) + ": " + text);
}

// One line per method: number, name, and the method's title in the user's language.
std::string MethodList() {
    TextService& texts = TextService::Instance();
    std::string list;
    // One line for each of the kMethodCount methods, 0 first; "%-12s" pads the name so the titles
    // line up, and every line, the last included, ends with a newline.
    for (int32_t method = 0; method < kMethodCount; ++method) {
        list += FormatText("  %2d  %-12s %s\n", method, std::string(MethodName(method)),
                           texts.Text(FormatText("shred_algo_%d", method)));
    }
    return list;
}

}  // namespace

std::optional<int32_t> CheckedMethod(const CommandCall& call, size_t index) {
    // index must lie within call.items; nothing here checks it.
    const std::string& word = call.items[index];
    const std::optional<int32_t> method = ParseMethod(word);
    if (!method) {
        std::string text = FormatText(TextService::Instance().Text("cmd_bad_method"), word) + "\n" + MethodList();
        // Drops the newline of the last method line, so the message ends on that line.
        text.pop_back();
        PrintRefusal(call, text);
    }
    return method;
}

std::optional<std::string> CheckedDate(const CommandCall& call, size_t index) {
    const std::string& word = call.items[index];
    if (IsCalendarDate(word)) return word;
    PrintRefusal(call, FormatText(TextService::Instance().Text("cmd_bad_date"), word));
    return std::nullopt;
}

std::optional<int32_t> CheckedDayCount(const CommandCall& call, size_t index) {
    const std::string& word = call.items[index];
    const std::optional<int32_t> days = ParseDayCount(word);
    // The message also gets kMaxDayCount, so it can show the highest count accepted.
    if (!days) PrintRefusal(call, FormatText(TextService::Instance().Text("cmd_bad_days"), word, kMaxDayCount));
    return days;
}

}  // namespace knr
