/*
 * Gives table cells their shared parts: a reuse name taken from the C++ type, and builders for
 * labels, an avatar and a card in the content view. Subclasses add the views once, in
 * awakeFromNib, and call placeCard from each layout, because the card gets its frame there.
 */
#include "firna/base/FNBaseViewCell.h"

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
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    size_t colon = name.rfind("::");
    // Skips both colons: "app::ListCell" gives "ListCell".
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

void FNBaseViewCell::addCard()
{
    setBackgroundColor(ui::Color::clear());
    m_card = ui::View::create();
    m_card->setIdentifier("card");
    m_card->setBackgroundColor(ui::Color::whiteColor());
    m_card->layer().cornerRadius = 10;
    // Index 0 puts the card beneath views that were added earlier, so it never covers the labels.
    contentView().insertSubview(m_card, 0);
}

void FNBaseViewCell::placeCard(double inset)
{
    if (!m_card)
        return;
    const ui::Rect b = contentView().bounds();
    // A content view of 375 by 110 with inset 6 gives a card at 15, 6 of 345 by 98.
    m_card->setFrame(ui::Rect(15, inset, b.width() - 30, b.height() - 2 * inset));
}

std::shared_ptr<ui::ImageView> FNBaseViewCell::addContentAvatar()
{
    auto avatar = ui::ImageView::create();
    avatar->setIdentifier("avatarImageView");
    avatar->setClipsToBounds(true);
    contentView().addSubview(avatar);
    return avatar;
}
