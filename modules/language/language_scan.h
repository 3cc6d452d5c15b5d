// Finding the language modules of a folder: files whose names match a pattern with one
// "*" (the "*" stands for the language code) and whose version note reads a given version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace knr::lang {

struct FoundLanguage {
    std::string code;  // the part of the file name the "*" stood for, as written
    std::string path;  // folder + "/" + file name
};

// The matching modules, the neutral one ("NTV") first, then by code (both ignoring case).
// A file whose code is empty, longer than 4 characters or not made of letters and digits is
// not a language module; nor is a file without a version note, whatever version is asked for.
std::vector<FoundLanguage> ScanLanguages(std::string_view folder, std::string_view pattern, std::string_view version);

}  // namespace knr::lang
