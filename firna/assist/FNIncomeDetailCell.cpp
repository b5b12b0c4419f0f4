/*
 * Shows one income record as a card of five labels. They are built once when the cell wakes;
 * setModel then only writes texts and asks for a layout, and layoutSubviews sets the frames from
 * the content width.
 */
#include "firna/assist/FNIncomeDetailCell.h"

#include "firna/assist/FNRecordLabel.h"

#include <string>

void FNIncomeDetailCell::awakeFromNib()
{
    addCard();
    codeLabel = FNRecordLabel(contentView(), "codeLabel", 13, "#787C8B");
    nameLabel = FNRecordLabel(contentView(), "nameLabel", 16, "#1D253D", true);
    startTimeLabel = FNRecordLabel(contentView(), "startTimeLabel", 13, "#787C8B");
    endTimeLabel = FNRecordLabel(contentView(), "endTimeLabel", 13, "#787C8B");
    amountLabel = FNRecordLabel(contentView(), "amountLabel", 20, "#A0C728", true);
    amountLabel->setTextAlignment(ui::TextAlignment::Right);
}

void FNIncomeDetailCell::setModel(const FNCoachIncomeInfoModel& record)
{
    model = record;
    codeLabel->setText(record.code);
    nameLabel->setText(record.name);
    startTimeLabel->setText(record.startTime);
    endTimeLabel->setText(record.endTime);
    // An amount of 1999 divides to 19 and reads "19元".
    amountLabel->setText(std::to_string(record.amount / 100) + "元"); // whole yuan, the rest dropped
    setNeedsLayout();
}

void FNIncomeDetailCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(6);
    const double width = contentView().bounds().width(), left = 30, inner = width - 60;
    codeLabel->setFrame({ left, 20, inner, 18 });
    // The name ends where the amount begins. At a content width of 375, inner is 315, the name
    // runs from 30 to 235 and the amount from 235 to 345.
    nameLabel->setFrame({ left, 46, inner - 110, 24 });
    amountLabel->setFrame({ left + inner - 110, 44, 110, 28 });
    startTimeLabel->setFrame({ left, 82, inner, 18 });
    endTimeLabel->setFrame({ left, 106, inner, 18 });
}
