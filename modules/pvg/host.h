// The program's side as the module sees it through KnrPvgParent: the owner window, the
// job's texts and its log. Reads only the fields the program's structure holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "knr/abi/previous_versions.h"

namespace knr::pvg {

class Host {
public:
    // parent may be null: no window, keys as texts, no log.
    explicit Host(const KnrPvgParent* parent) : parent_(parent) {}

    void* Window() const;
    // The catalog text of key in the job's language; the key itself when there is none.
    std::string Text(std::string_view key) const;
    void LogRow(const std::string& path, int32_t result, int systemError) const;

private:
    template <typename Field>
    bool Has(const Field KnrPvgParent::*field) const;

    const KnrPvgParent* parent_;
};

}  // namespace knr::pvg
