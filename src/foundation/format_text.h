// printf-style formatting of texts that come from catalogs. The conversions of the text are
// checked against the arguments first: when their number or kinds do not match, the text is
// answered unchanged, so a catalog can never make the program read a missing argument.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace knr {

namespace format_detail {

enum class ArgKind { Integer, Char, Floating, String };

struct Arg {
    ArgKind kind = ArgKind::Integer;
    long long integer = 0;
    double floating = 0;
    std::string_view text;
};

inline Arg MakeArg(char c) { return {ArgKind::Char, static_cast<unsigned char>(c), 0, {}}; }
inline Arg MakeArg(const char* s) { return {ArgKind::String, 0, 0, s ? std::string_view(s) : std::string_view()}; }
inline Arg MakeArg(std::string_view s) { return {ArgKind::String, 0, 0, s}; }
inline Arg MakeArg(const std::string& s) { return {ArgKind::String, 0, 0, s}; }
template <std::integral T>
requires(!std::same_as<T, char> && !std::same_as<T, bool>) Arg MakeArg(T value) {
    return {ArgKind::Integer, static_cast<long long>(value), 0, {}};
}
template <std::floating_point T>
Arg MakeArg(T value) {
    return {ArgKind::Floating, 0, static_cast<double>(value), {}};
}

// Whether format's conversions match args; "%ws" and "%ls" count as "%s", "%C" as "%c".
bool Matches(std::string_view format, std::span<const Arg> args);
std::string Format(std::string_view format, std::span<const Arg> args);

}  // namespace format_detail

template <typename... Args>
std::string FormatText(std::string_view format, const Args&... args) {
    const format_detail::Arg list[] = {format_detail::MakeArg(args)..., format_detail::Arg{}};
    const std::span<const format_detail::Arg> used(list, sizeof...(Args));
    if (!format_detail::Matches(format, used)) return std::string(format);
    return format_detail::Format(format, used);
}

}  // namespace knr
