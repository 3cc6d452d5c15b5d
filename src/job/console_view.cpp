// The terminal view of the console commands.
#include "job/console_view.h"

#include "job/message_line.h"
#include "text/strings.h"
#include "platform/terminal.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace knr {

namespace {

constexpr int kColourSuccess = 10;  // bright green
constexpr int kColourFailure = 12;  // bright red

// Function-local statics, so the lock and the slot exist whenever Instance or Destroy first runs.
std::mutex& InstanceLock() {
    static std::mutex lock;
    return lock;
}

std::unique_ptr<ConsoleView>& InstanceSlot() {
    static std::unique_ptr<ConsoleView> instance;
    return instance;
}

}  // namespace

struct ConsoleView::State {
    std::string title;
    std::unique_ptr<platform::Terminal> terminal;  // none: no terminal on standard output
    bool totalAnnounced = false;
    int32_t announcedTotal = 0;
    std::string barText;
};

ConsoleView& ConsoleView::Instance(std::string_view title) {
    std::lock_guard guard(InstanceLock());
    auto& slot = InstanceSlot();
    if (!slot) slot.reset(new ConsoleView(title));
    return *slot;
}

// The view is moved out under the lock and destroyed after it is released, so the closing line and
// title restore run unlocked; an Instance call meanwhile makes a fresh view.
void ConsoleView::Destroy() {
    std::unique_ptr<ConsoleView> instance;
    {
        std::lock_guard guard(InstanceLock());
        instance = std::move(InstanceSlot());
    }
}

// Without a terminal the title is used only by AnnounceTotal.
ConsoleView::ConsoleView(std::string_view title) : state_(new State) {
    state_->title = std::string(title);
    state_->terminal = platform::Terminal::Open();
    if (!state_->terminal) return;
    state_->terminal->SaveAndSetTitle(state_->title);
    state_->terminal->Write("\n");
}

ConsoleView::~ConsoleView() {
    if (state_->terminal) {
        std::printf("\nApplication exiting.\n");
        std::fflush(stdout);
        state_->terminal->RestoreTitle();
    }
    delete state_;
}

// Only a total larger than every earlier one is printed: 5, then 3, then 8 prints 5 and 8. A total
// of 0 or less is never announced, so no bar is ever drawn. The "\r" starts over any bar.
void ConsoleView::AnnounceTotal(int32_t total) {
    if (total <= state_->announcedTotal) return;
    std::printf("\r%s will shred %d files\n", state_->title.c_str(), total);
    std::fflush(stdout);
    state_->announcedTotal = total;
    state_->totalAnnounced = true;
}

// percent below 1 or exactly 200 draws nothing. The two brackets take the end cells; inner cell i
// gets "X" when (width-2)*percent/100 >= i. Width 12 at 50% gives 10*50/100 = 5, so
// "[XXXXX.....]"; any percent above 99 fills every inner cell.
std::string ConsoleView::BuildBar(int32_t width, int32_t percent) {
    if (percent < 1 || percent == 200 || width <= 0) return {};
    std::string bar(static_cast<size_t>(width), '.');
    for (int32_t i = 0; i < width; ++i) {
        char& c = bar[static_cast<size_t>(i)];
        if (i == 0) {
            c = '[';
        } else if (i == width - 1) {
            c = ']';
        } else if (percent > 99 || (width - 2) * percent / 100 >= i) {
            c = 'X';
        }
    }
    return bar;
}

// Nothing is drawn before a total is announced or without a terminal.
void ConsoleView::ShowProgress(int32_t percent) {
    if (!state_->terminal || !state_->totalAnnounced) return;
    const std::string bar = BuildBar(state_->terminal->Width(), percent);
    if (bar.empty()) return;
    state_->barText = bar;
    state_->terminal->Write("\r" + bar);
}

int32_t ConsoleView::Width() const { return state_->terminal ? state_->terminal->Width() : 0; }

void ConsoleView::RedrawLine(std::string_view line) {
    if (state_->terminal) state_->terminal->Write("\r" + platform::PrintableText(line));
}

void ConsoleView::EndLine() {
    if (state_->terminal) state_->terminal->Write("\n");
}

// Padding to the terminal width, counted in code points, covers the bar drawn on that line before;
// a longer text is not cut.
void ConsoleView::PrintResultLine(std::string_view text, bool success) {
    if (!state_->terminal) return;
    const int32_t width = state_->terminal->Width();
    std::string line = platform::PrintableText(text);
    const size_t columns = Utf8ToCodePoints(line).size();
    if (columns < static_cast<size_t>(width)) line.append(static_cast<size_t>(width) - columns, ' ');
    const platform::Terminal& terminal = *state_->terminal;
    terminal.Write("\r" + terminal.ColourStart(success ? kColourSuccess : kColourFailure) + line +
                   terminal.ColourEnd() + "\n");
}

std::string ConsoleView::ResultSentence(std::string_view subject, std::string_view reason) {
    return FailureSentence(subject, reason);
}

void ConsoleView::PrintFailure(std::string_view subject, std::string_view reason) {
    PrintFailureSentence(subject, reason);
}

}  // namespace knr
