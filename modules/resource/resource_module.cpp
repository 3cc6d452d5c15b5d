// The picture module "KNRResource.dll": the pictures that every language shares, found by
// name or by number.
#include "language/embedded_data.h"
#include "knr/abi/language.h"

extern "C" {

__attribute__((visibility("default"))) int32_t GetBitmapId(const char* name) {
    return name ? knr::lang::FindPictureId(name) : -1;
}

}  // extern "C"
