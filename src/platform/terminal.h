// The terminal on standard output: whether there is one, its width, coloured text and its
// window title. Everything is written through the C library's standard output, so it keeps
// its order with the plain printf lines of the program.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace knr::platform {

class Terminal {
public:
    // The terminal when standard output is one; none when it is redirected.
    static std::unique_ptr<Terminal> Open();

    // Columns of the terminal (TIOCGWINSZ). A terminal that cannot tell, or says 0 (the
    // pseudo terminals of script(1) and of many automation tools), counts as 80 wide.
    static constexpr int kDefaultWidth = 80;
    int Width() const;
    // Writes text and flushes standard output.
    void Write(std::string_view text) const;

    // The escape sequence that starts a text attribute in the console's numbering (bit 0
    // blue, 1 green, 2 red, 3 bright: 10 is bright green, 12 bright red), and the one that
    // returns to the default colour. Both are empty when NO_COLOR is set and not empty.
    std::string ColourStart(int attribute) const;
    std::string ColourEnd() const;

    // Saves the window title on the terminal's title stack and sets a new one; RestoreTitle
    // takes the saved title back. Nothing is sent to terminals without titles (dumb, linux).
    void SaveAndSetTitle(std::string_view title) const;
    void RestoreTitle() const;

private:
    Terminal(bool colour, bool titles) : colour_(colour), titles_(titles) {}
    bool colour_;
    bool titles_;
};

// Text with every control character (C0, DEL, and C1 in UTF-8) replaced by "?", so text
// from outside (a file name) cannot send escape sequences to the terminal.
std::string PrintableText(std::string_view text);

}  // namespace knr::platform
