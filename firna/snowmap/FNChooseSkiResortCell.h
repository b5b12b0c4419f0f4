#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// A grid cell of the resort chooser: one label.
class FNChooseSkiResortCell : public ui::CollectionViewCell {
public:
    FNChooseSkiResortCell();
    void setText(const std::string& text) { skiName->setText(text); }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> skiName;
};
