/*
 * Shows one text in a label that fills the cell.
 */
#include "firna/snowmap/FNChooseSkiResortCell.h"

FNChooseSkiResortCell::FNChooseSkiResortCell()
{
    skiName = ui::Label::create();
    skiName->setIdentifier("skiName");
    contentView().addSubview(skiName);
}

void FNChooseSkiResortCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    // The label is created without a frame and gets its size here, at each layout.
    skiName->setFrame(contentView().bounds());
}
