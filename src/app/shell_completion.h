// Shell completion scripts (bash, zsh, fish) filled from the command table and the catalog,
// so the words they offer are the words the dispatcher runs. A script template holds the
// shell's logic and these markers:
//   @COMMANDS@       the command words, separated by blanks
//   @COMMAND_ITEMS@  one quoted 'word:description' per command word, separated by blanks
//   @METHODS@        one quoted 'number:name' per shredding method, separated by blanks
// Colons inside a description or name are written as "\:".
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace knr {

std::string CompletionScript(std::string_view scriptTemplate, const std::function<std::string(std::string_view)>& text);

}  // namespace knr
