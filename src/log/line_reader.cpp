// Buffered line reading for the log's hash passes.
#include "log/line_reader.h"

#include <cstring>

namespace knr {

bool LineReader::Refill() {
    // After end of file or an error, no more reads are tried.
    if (eof_ || error_) return false;
    // Next refills only when the buffer is used up, so reading starts again from the buffer's
    // start.
    begin_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (end_ == 0) {
        // fread answering 0 means either end or error; ferror tells them apart, and both stop
        // further reads.
        if (std::ferror(file_)) error_ = true;
        eof_ = true;
        return false;
    }
    return true;
}

LineReader::Status LineReader::Next(std::string& line) {
    line.clear();
    bool any = false;
    while (true) {
        if (begin_ == end_ && !Refill()) break;
        any = true;
        const char* start = buffer_.data() + begin_;
        const void* newline = std::memchr(start, '\n', end_ - begin_);
        // take counts the bytes up to the newline, not including it, or the rest of the buffer
        // when it holds no newline.
        const size_t take = newline ? static_cast<size_t>(static_cast<const char*>(newline) - start) : end_ - begin_;
        // The limit is checked before appending, so line never grows beyond kMaxLine.
        if (line.size() + take > kMaxLine) return Status::TooLong;
        line.append(start, take);
        begin_ += take;
        if (newline) {
            // Steps past the "\n" itself, so the next call starts on the following line.
            ++begin_;
            // Example: "ab\r\n" gives "ab".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return Status::Line;
        }
    }
    // An error wins over any partial line read before it.
    if (error_) return Status::Error;
    // End comes only when no byte was read in this call. A last line without "\n" still answers
    // Line.
    if (!any) return Status::End;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Status::Line;
}

}  // namespace knr
