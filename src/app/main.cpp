// Program entry: start-up, one command, shut-down with the command's exit code.
#include "app/console_view.h"
#include "foundation/text_service.h"

namespace {

// Runs the command named by the first argument: a run without one answers 1. The command
// table is not part of the program yet, so every command word ends with -1, doing nothing.
int RunCommand(int argc) { return argc < 2 ? 1 : -1; }

}  // namespace

int main(int argc, char** argv) {
    (void)argv;
    // The product name creates the text service; the terminal's title shows it.
    const std::string product = knr::TextService::Instance().ProductName(0);
    knr::ConsoleView::Instance(product);
    int code = 1;
    if (knr::TextService::Instance().Count() > 0) code = RunCommand(argc);
    knr::TextService::Destroy();
    knr::ConsoleView::Destroy();
    return code;
}
