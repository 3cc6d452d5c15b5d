// The program's own catalogs (data/lang/ntv.txt and one language) read straight from the
// sources, so the integration tests see the texts a user sees.
#pragma once

#include <fstream>
#include <string>

#include "unit/log/log_fixture.h"

namespace knr::test {

inline std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return out;
}

inline void LoadCatalog(MapTexts& texts, const std::string& file) {
    std::ifstream in(std::string(KNR_SOURCE_DIR) + "/data/lang/" + file);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        texts.texts[line.substr(0, eq)] = Unescape(line.substr(eq + 1));
    }
}

// ntv.txt and the language's catalog, with every ${key} resolved.
inline MapTexts CatalogTexts(const std::string& language = "enu.txt") {
    MapTexts texts;
    LoadCatalog(texts, "ntv.txt");
    LoadCatalog(texts, language);
    for (auto& [key, text] : texts.texts) {
        for (int depth = 0; depth < 4; ++depth) {
            const size_t open = text.find("${");
            const size_t close = text.find('}', open);
            if (open == std::string::npos || close == std::string::npos) break;
            text.replace(open, close + 1 - open, texts.TextIn(0, text.substr(open + 2, close - open - 2)));
        }
    }
    return texts;
}

}  // namespace knr::test
