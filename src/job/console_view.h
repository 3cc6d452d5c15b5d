// The process-wide terminal view: the announcement of a job's file total, a text progress
// bar redrawn in place, one coloured full-width result line per file, and the closing line.
// Without a terminal only the announcements are printed. Whatever standard output is, every
// failure is also told in one sentence on standard error, by PrintFailure alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace knr {

class ConsoleView {
public:
    // The first call creates the instance with the title; later calls ignore it.
    static ConsoleView& Instance(std::string_view title = {});
    // Prints the closing line, restores the title and destroys the instance.
    static void Destroy();

    void AnnounceTotal(int32_t total);
    void ShowProgress(int32_t percent);
    void PrintResultLine(std::string_view text, bool success);
    // The terminal's width in columns (80 when it cannot tell); 0 without a terminal.
    int32_t Width() const;
    // Draws a line of its own over the current one (a wipe's progress); only on a terminal.
    void RedrawLine(std::string_view line);
    // Ends the line drawn by RedrawLine; only on a terminal.
    void EndLine();
    // Writes "<subject>: <reason>" to standard error, after whatever standard output holds
    // (PrintFailureSentence of job/message_line.h).
    void PrintFailure(std::string_view subject, std::string_view reason);

    // The sentence of PrintFailure (a colon that ends the subject is not doubled), control
    // characters replaced; exposed for tests and for result lines worded the same way.
    static std::string ResultSentence(std::string_view subject, std::string_view reason);

    // The bar text for a width and percent (empty when nothing is drawn); exposed for tests.
    static std::string BuildBar(int32_t width, int32_t percent);

    ~ConsoleView();
    ConsoleView(const ConsoleView&) = delete;
    ConsoleView& operator=(const ConsoleView&) = delete;

private:
    explicit ConsoleView(std::string_view title);
    struct State;
    State* state_;
};

}  // namespace knr
