// Shared by the fuzz targets: the input as text, and cut into words at NUL bytes (the form
// an argument vector has).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace knr::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

inline std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    size_t begin = 0;
    while (begin <= text.size()) {
        const size_t end = std::min(text.find('\0', begin), text.size());
        words.emplace_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return words;
}

// Aborts the run with a message when a property of the reader does not hold.
#define KNR_FUZZ_CHECK(condition)                                                              \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            __builtin_printf("property broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            __builtin_trap();                                                                  \
        }                                                                                      \
    } while (0)

}  // namespace knr::fuzz
