/*
 * Draws one withdrawal as a row on a white card. awakeFromNib builds the labels once, setModel
 * fills them from a record and requests a layout, and layoutSubviews places them in two columns
 * worked out from the content view's width. Because cells are reused, setModel writes each label's
 * text anew for the record it gets. The cause row's height comes from outside through
 * detail_Height, which must be set before the layout runs.
 */
#include "firna/assist/FNWithdrawalRecordCell.h"

#include "firna/assist/FNRecordLabel.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNMoney.h"

#include <string>

void FNWithdrawalRecordCell::awakeFromNib()
{
    addCard();
    statusLabel = FNRecordLabel(contentView(), "statusLabel", 16, "#1D253D", true);
    withDrawnNum = FNRecordLabel(contentView(), "withDrawnNum", 18, "#1D253D", true);
    withDrawnNum->setTextAlignment(ui::TextAlignment::Right);
    purseIdLabel = FNRecordLabel(contentView(), "purseIdLabel", 13, "#787C8B");
    availableLabel = FNRecordLabel(contentView(), "availableLabel", 13, "#787C8B");
    availableLabel->setTextAlignment(ui::TextAlignment::Right);
    timeLabel = FNRecordLabel(contentView(), "timeLabel", 13, "#787C8B");
    reasonLabel = FNRecordLabel(contentView(), "reasonLabel", 13, "#F53131");
    reasonLabel->setNumberOfLines(2);
}

void FNWithdrawalRecordCell::setModel(const FNUserWithDrawalInfoModel& record)
{
    model = record;
    struct Look {
        const char* text;
        const char* colour;
        const char* sign;
    };
    // Stays null for a status outside the three cases, so each use below tests it before reading.
    const Look* look = nullptr;
    static const Look applied { "用户提现", "#FF7712", "-" }, paid { "提现成功", "#20B116", "-" }, refused { "提现失败", "#F53131", "+" };
    switch (record.status) {
    case WithdrawalStatusApplied:
        look = &applied;
        break;
    case WithdrawalStatusSucceeded:
        look = &paid;
        break;
    case WithdrawalStatusFailed:
        look = &refused;
        break;
    default:
        break;
    }
    // A status this app does not know shows no status, amount or cause (not the record before).
    statusLabel->setText(look ? look->text : "");
    // The sign comes from the status, not from the amount: a refused withdrawal reads "+", the
    // other two "-".
    withDrawnNum->setText(look ? look->sign + FNPriceFieldText(record.amount) : "");
    // For an unknown status the colours of the record before remain, unseen because both texts are
    // now empty.
    if (look) {
        statusLabel->setTextColor(colorWithHexString(look->colour));
        withDrawnNum->setTextColor(colorWithHexString(look->colour));
    }
    // Set on each call, since a reused cell may still show or hide the label as its last record
    // needed.
    reasonLabel->setHidden(record.status != WithdrawalStatusFailed);
    purseIdLabel->setText(std::string("#").append(std::to_string(record.itemId)));
    availableLabel->setText("可提现余额：￥" + FNPriceFieldText(record.remainingAmount));
    timeLabel->setText(record.createTime);
    reasonLabel->setText(record.cause);
    setNeedsLayout();
}

void FNWithdrawalRecordCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(6);
    // 30 on each side is the card's margin of 15 plus 15 of padding. At a width of 375, inner is
    // 315, so each column is 157.5 wide and the right one starts at 187.5.
    const double width = contentView().bounds().width(), left = 30, inner = width - 60;
    statusLabel->setFrame({ left, 20, inner / 2, 22 });
    withDrawnNum->setFrame({ left + inner / 2, 20, inner / 2, 22 });
    purseIdLabel->setFrame({ left, 50, inner / 2, 18 });
    availableLabel->setFrame({ left + inner / 2, 50, inner / 2, 18 });
    timeLabel->setFrame({ left, 74, inner, 18 });
    // With detail_Height 0 the row collapses. The list makes the cell 110 plus the same height, so
    // 12 points stay free below the cause, 6 of them under the card.
    reasonLabel->setFrame({ left, 98, inner, detail_Height });
}
