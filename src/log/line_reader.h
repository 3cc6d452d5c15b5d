// Reads a text file line by line, as text mode does: each line comes back without its line
// end ("\n" or "\r\n"). A line longer than the limit stops the reading, so a binary or
// hostile file never makes the reader hold more than the limit.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace knr {

class LineReader {
public:
    static constexpr size_t kMaxLine = 16u << 20;

    enum class Status { Line, End, TooLong, Error };

    explicit LineReader(std::FILE* file) : file_(file), buffer_(65536) {}

    // Fills line with the next line; Line when one was read.
    Status Next(std::string& line);

private:
    bool Refill();

    std::FILE* file_;
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    bool error_ = false;
};

}  // namespace knr
