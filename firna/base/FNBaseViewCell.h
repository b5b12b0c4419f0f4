#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <typeinfo>

// Base table cell whose layout is named after its class: `cellWithTableView<X>(table)` registers
// class X with the table under the reuse identifier "X" (again on every call) and dequeues a cell
// of it, made new (and woken with awakeFromNib) when none is free.
class FNBaseViewCell : public ui::TableViewCell {
public:
    FNBaseViewCell();

    template <typename T>
    static std::shared_ptr<T> cellWithTableView(ui::TableView& tableView)
    {
        static_assert(std::is_base_of_v<FNBaseViewCell, T>, "cells of this kind derive from FNBaseViewCell");
        const std::string name = classNameOf(typeid(T));
        tableView.registerCell(name, [name] {
            auto cell = std::make_shared<T>();
            cell->setReuseIdentifier(name);
            cell->awakeFromNib();
            return std::static_pointer_cast<ui::TableViewCell>(cell);
        });
        return std::dynamic_pointer_cast<T>(tableView.dequeueReusableCell(name));
    }

    // Called once when a cell has been made from its layout; subclasses build their views here.
    virtual void awakeFromNib() { }
    void setSelected(bool selected, bool animated) override { ui::TableViewCell::setSelected(selected, animated); }

    // The class name of a type without namespaces ("FNSnowParkCell").
    static std::string classNameOf(const std::type_info& type);

protected:
    // What cells build in awakeFromNib: a label of the content view (identifier, system font of
    // `size` points, colour as hex text), added to it.
    std::shared_ptr<ui::Label> addContentLabel(const std::string& identifier, double size, const char* colourHex);
    // Card rows: the cell turns clear and its content view gets a white card ("card", corner
    // radius 10) as its lowest view; placeCard lays it 15 in from the sides and `inset` from the
    // top and bottom.
    void addCard();
    // The person rows' round picture: an image view "avatarImageView", clipped, added to the
    // content view.
    std::shared_ptr<ui::ImageView> addContentAvatar();
    void placeCard(double inset);

private:
    std::shared_ptr<ui::View> m_card;
};
