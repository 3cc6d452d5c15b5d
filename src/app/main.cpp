// Program entry: start-up, one command, shut-down with the command's exit code.
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "foundation/input_notices.h"
#include "foundation/text_service.h"
#include "job/console_view.h"

int main(int argc, char** argv) {
    const std::vector<std::string> items(argv, argv + argc);
    // The product name creates the text service; the terminal's title shows it.
    const std::string product = knr::TextService::Instance().ProductName(0);
    knr::ConsoleView::Instance(product);
    int code = 1;
    if (knr::TextService::Instance().Count() > 0) {
        knr::InstallInputNoticePrinter();
        code = knr::DispatchCommand(items);
    }
    knr::TextService::Destroy();
    knr::ConsoleView::Destroy();
    return code;
}
