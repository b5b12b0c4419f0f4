#include "platform/sdk/picker/PhotoLibrary.h"

#include "platform/sdk/picker/ImageCropping.h"

namespace picker {

PhotoLibrary& PhotoLibrary::shared()
{
    static PhotoLibrary library;
    return library;
}

PhotoLibrary::PhotoLibrary()
{
    reset();
}

void PhotoLibrary::reset()
{
    items.clear();
    addImage("照片 1", gradientImage(800, 600, ui::Color::rgb255(0xA0, 0xC7, 0x28), ui::Color::rgb255(0x16, 0xBA, 0xB5)));
    addImage("照片 2", gradientImage(600, 900, ui::Color::rgb255(0x65, 0x83, 0xFC), ui::Color::rgb255(0xFC, 0x5B, 0x9C)));
    addImage("照片 3", gradientImage(512, 512, ui::Color::rgb255(0xFF, 0xA7, 0x05), ui::Color::rgb255(0xF2, 0xF5, 0xF8)));
}

void PhotoLibrary::addImage(std::string name, ui::ImagePtr image)
{
    items.push_back(LibraryItem { std::move(name), MediaTypeImage, std::move(image), {} });
}

}
