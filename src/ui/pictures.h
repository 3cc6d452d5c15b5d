// The pictures of the picture module ("KNRResource.dll") and of the language modules as Qt
// pixmaps, made from the PNG bytes the module holds. A missing picture is a null pixmap.
#pragma once

#include <QPixmap>
#include <cstdint>
#include <string_view>

namespace knr::ui {

QPixmap ResourcePicture(std::string_view name);
QPixmap ResourcePictureById(int32_t id);
// A picture of the language module of languageIndex (-1: the current language).
QPixmap LanguagePicture(std::string_view name, int32_t languageIndex = -1);

}  // namespace knr::ui
