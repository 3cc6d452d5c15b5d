// Reaching the program through the parent structure it handed over.
#include "pvg/host.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace knr::pvg {

// This reports whether field lies wholly within the parent_->size bytes the program declared. A
// structure built with fewer fields makes the later fields count as absent, so they are never
// read.
template <typename Field>
bool Host::Has(const Field KnrPvgParent::*field) const {
    if (parent_ == nullptr) return false;
    // The field's end within the structure the program built.
    const auto* base = reinterpret_cast<const char*>(parent_);
    const auto* at = reinterpret_cast<const char*>(&(parent_->*field));
    return static_cast<size_t>(at - base) + sizeof(Field) <= parent_->size;
}

void* Host::Window() const { return Has(&KnrPvgParent::window) ? parent_->window : nullptr; }

std::string Host::Text(std::string_view key) const {
    const std::string name(key);
    if (!Has(&KnrPvgParent::text) || parent_->text == nullptr) return name;
    std::vector<char> buffer(512);
    size_t length = parent_->text(parent_->context, name.c_str(), buffer.data(), buffer.size());
    // The callback reports the length the text needs. When that does not fit, the buffer grows to
    // length plus a terminator and the call is repeated once.
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = parent_->text(parent_->context, name.c_str(), buffer.data(), buffer.size());
    }
    // A zero length means the catalog has no text for this key, so the key itself is shown.
    if (length == 0) return name;
    // The length is clamped to the buffer, minus its terminator, in case the second call still
    // reports more than fits.
    return std::string(buffer.data(), std::min(length, buffer.size() - 1));
}

void Host::LogRow(const std::string& path, int32_t result, int systemError) const {
    // Logging needs the field to be within the structure and a non-null callback; otherwise the
    // row is dropped.
    if (Has(&KnrPvgParent::logRow) && parent_->logRow != nullptr) {
        parent_->logRow(parent_->context, path.c_str(), result, systemError);
    }
}

}  // namespace knr::pvg
