/*
 * Shows a resort as two lines, a bold name over a smaller grey address. The labels are created
 * once in the constructor, and setModel replaces both texts together, so a reused cell keeps
 * nothing of its former resort.
 */
#include "firna/snowmap/FNSelectLocationCell.h"

#include "firna/common/ColorCategory.h"

FNSelectLocationCell::FNSelectLocationCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "FNSelectLocationCell")
{
    setBackgroundColor(ui::Color::clear());
    name = ui::Label::create();
    name->setIdentifier("name");
    name->setFont(ui::Font::boldSystem(16));
    name->setTextColor(colorWithHexString("#1D253D"));
    contentView().addSubview(name);
    address = ui::Label::create();
    address->setIdentifier("address");
    address->setFont(ui::Font::system(13));
    address->setTextColor(colorWithHexString("#787C8B"));
    contentView().addSubview(address);
}

void FNSelectLocationCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView().bounds();
    // The name spans 14 to 38 and the address 44 to 64, so the row has to be at least 64 high.
    name->setFrame(ui::Rect(15, 14, b.width() - 30, 24));
    address->setFrame(ui::Rect(15, 44, b.width() - 30, 20));
}

void FNSelectLocationCell::setModel(const FNSelectLocationModel& resort)
{
    model = resort;
    name->setText(model.name);
    address->setText(model.address);
}
