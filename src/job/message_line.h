// The lines a command prints besides its progress: "Message: <text>" on standard output, the
// way every command tells the user something, and the sentences on standard error that name
// a failure or a refusal ("<subject>: <reason>"). Every such line of the program is printed
// here, so their form is decided in one place. This is the lowest part of the job layer:
// the foundation prints its own problems (a language or engine module refused) through it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace knr {

// "Message: <text>" and a line end on standard output, flushed.
void PrintMessage(std::string_view text);
// The same on out (a test's file, or standard output).
void PrintMessageTo(std::FILE* out, std::string_view text);

// text and a line end on standard error, after whatever standard output holds.
void PrintErrorLine(std::string_view text);

// "<subject>: <reason>" (a colon that ends subject is not doubled), control characters of
// both replaced, so a file name cannot steer the terminal.
std::string FailureSentence(std::string_view subject, std::string_view reason);

// FailureSentence on standard error, as PrintErrorLine prints.
void PrintFailureSentence(std::string_view subject, std::string_view reason);

}  // namespace knr
