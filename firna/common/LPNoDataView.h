#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// The empty-list view: the picture "NoDate_icon" above the text "空空如也" on white.
class LPNoDataView : public ui::View {
public:
    static std::shared_ptr<LPNoDataView> create(ui::Rect frame = {});
    explicit LPNoDataView(ui::Rect frame = {});

    // Replaces the picture and/or the text; a missing one keeps the current one.
    void image(ui::ImagePtr image, std::optional<std::string> text);

    // How lists use it: a list keeps at most one empty-list view among its subviews. Shows or
    // hides it, making one as large as the list the first time. Returns the view.
    static LPNoDataView* setHiddenInList(ui::View& list, bool hidden);

    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> label;

    void layoutSubviews() override;

private:
    void updateUI();
};
