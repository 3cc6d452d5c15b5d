// Printing the message lines and failure sentences.
#include "job/message_line.h"

#include "platform/terminal.h"

namespace knr {

void PrintMessage(std::string_view text) { PrintMessageTo(stdout, text); }

void PrintMessageTo(std::FILE* out, std::string_view text) {
    std::fputs("Message: ", out);
    // The text is written by size rather than with fputs, because a string_view need not end in a
    // null byte.
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void PrintErrorLine(std::string_view text) {
    // Standard output is flushed first, so on a shared terminal the error line comes after the
    // messages printed before it.
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::string FailureSentence(std::string_view subject, std::string_view reason) {
    std::string_view head = subject;
    // Only one trailing colon is dropped. Example: subject "File:" and reason "in use" give "File:
    // in use", not "File:: in use".
    if (head.ends_with(':')) head.remove_suffix(1);
    return platform::PrintableText(head) + ": " + platform::PrintableText(reason);
}

void PrintFailureSentence(std::string_view subject, std::string_view reason) {
    PrintErrorLine(FailureSentence(subject, reason));
}

}  // namespace knr
