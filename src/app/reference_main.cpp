// Build-time writer of the manual page and the shell completion scripts, from the same
// command table and catalogs as the program:
//   knrshred-reference man                 the manual page in the current language
//   knrshred-reference completion FILE     the completion script made from template FILE
// It runs from the build's program folder, where the language modules are.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "app/man_page.h"
#include "app/shell_completion.h"
#include "foundation/engine_module.h"
#include "foundation/text_service.h"

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    knr::TextService& texts = knr::TextService::Instance();
    if (texts.Count() <= 0 || (what != "man" && what != "completion") || (what == "completion" && argc < 3)) {
        std::fprintf(stderr, "usage: knrshred-reference man | completion TEMPLATE (needs the language modules)\n");
        return 1;
    }
    const auto text = [&texts](std::string_view key) { return texts.Text(key); };
    std::string out;
    if (what == "man") {
        out = knr::ManPage(text, knr::FileVersionText(""));
    } else {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        out = knr::CompletionScript(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    knr::TextService::Destroy();
    return std::fflush(stdout) == 0 ? 0 : 1;
}
