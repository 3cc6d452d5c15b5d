// The terminal through ANSI/xterm escape sequences on standard output.
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace knr::platform {

namespace {

// An empty value counts as unset, so NO_COLOR with nothing after the "=" leaves colour on.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// TERM unset, empty, "dumb" or "linux" means no title sequences; any other value is taken to
// accept them.
bool TerminalHasTitle() {
    const char* term = std::getenv("TERM");
    return term != nullptr && term[0] != '\0' && std::strcmp(term, "dumb") != 0 && std::strcmp(term, "linux") != 0;
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open() {
    // When standard output is not a terminal, callers get nullptr and have no Terminal to write
    // escape sequences through.
    if (::isatty(STDOUT_FILENO) != 1) return nullptr;
    return std::unique_ptr<Terminal>(new Terminal(!EnvSet("NO_COLOR"), TerminalHasTitle()));
}

int Terminal::Width() const {
    winsize size{};
    // A failed ioctl and a reported width of 0 both fall back to kDefaultWidth.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultWidth;
    return static_cast<int>(size.ws_col);
}

void Terminal::Write(std::string_view text) const {
    // Flushing after every write keeps escape sequences in order with printf output and makes them
    // reach the terminal at once.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::string Terminal::ColourStart(int attribute) const {
    if (!colour_) return {};
    // The console numbering has blue in bit 0 and red in bit 2, while ANSI has red at 1 and blue
    // at 4, so those two bits swap. Example: 12 has bits 2 and 3 set, so ansi is 1 and the base is
    // 90, giving "\x1b[91m"; 10 gives 92.
    const int ansi = ((attribute & 4) ? 1 : 0) | ((attribute & 2) ? 2 : 0) | ((attribute & 1) ? 4 : 0);
    const int code = ((attribute & 8) ? 90 : 30) + ansi;
    return "\x1b[" + std::to_string(code) + "m";
}

std::string Terminal::ColourEnd() const { return colour_ ? "\x1b[39m" : ""; }

void Terminal::SaveAndSetTitle(std::string_view title) const {
    if (!titles_) return;
    // The title passes through PrintableText, so a BEL or ESC inside it cannot end the title
    // sequence early.
    Write("\x1b[22;0t\x1b]2;" + PrintableText(title) + "\x07");
}

void Terminal::RestoreTitle() const {
    if (titles_) Write("\x1b[23;0t");
}

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            out.push_back('?');
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            out.push_back('?');
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

}  // namespace knr::platform
