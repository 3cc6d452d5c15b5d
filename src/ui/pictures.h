// The pictures of the picture module ("KNRResource.dll") as Qt pixmaps, made from the PNG
// bytes the module holds. A missing picture is a null pixmap.
#pragma once

#include <QPixmap>
#include <cstdint>
#include <string_view>

namespace knr::ui {

QPixmap ResourcePicture(std::string_view name);
QPixmap ResourcePictureById(int32_t id);

}  // namespace knr::ui
