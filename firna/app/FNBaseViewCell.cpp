/*
 * Builds cells in the default style, gives the bare class name of a C++ type and adds ready-styled
 * labels to a cell's content view.
 */
#include "firna/app/FNBaseViewCell.h"

#include "firna/common/ColorCategory.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

FNBaseViewCell::FNBaseViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default)
{
}

std::string FNBaseViewCell::classNameOf(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter; when it
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drops the namespaces: "app::FNCell" gives "FNCell".
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::shared_ptr<ui::Label> FNBaseViewCell::addContentLabel(const std::string& identifier, double size, const char* colourHex)
{
    auto label = ui::Label::create();
    label->setIdentifier(identifier);
    label->setFont(ui::Font::system(size));
    label->setTextColor(colorWithHexString(colourHex));
    contentView().addSubview(label);
    return label;
}
