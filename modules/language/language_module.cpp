// A language module "KNRLanguage_<code>.dll": answers the texts of its catalogs by key and
// its pictures by name. The catalogs are parsed once, on the first lookup.
#include <exception>

#include "language/catalog.h"
#include "language/embedded_data.h"
#include "knr/abi/language.h"

namespace {

const knr::lang::Catalog& ModuleCatalog() {
    static const knr::lang::Catalog catalog = [] {
        knr::lang::Catalog built;
        for (const auto& blob : knr::lang::EmbeddedCatalogs()) built.Add(blob.Text());
        return built;
    }();
    return catalog;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t GetStringByString(KnrTextSink sink, void* context, int32_t flags,
                                                                 const char* key) {
    if (!sink) return 0;
    try {
        const knr::lang::Catalog& catalog = ModuleCatalog();
        std::string text;
        if (key) {
            if (flags & KNR_TEXT_EXPANDED) {
                text = catalog.Expanded(key);
            } else if (const std::string* raw = catalog.Raw(key)) {
                text = *raw;
            }
        }
        sink(context, text.data(), static_cast<uint32_t>(text.size()));
        return static_cast<int32_t>(text.size());
    } catch (const std::exception&) {
        sink(context, "", 0);
        return 0;
    }
}

#ifndef KNR_WITHOUT_BITMAP_EXPORT
__attribute__((visibility("default"))) int32_t GetBitmapId(int32_t /*flags*/, const char* name) {
    return name ? knr::lang::FindPictureId(name) : -1;
}
#endif

}  // extern "C"
