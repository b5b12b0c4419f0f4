/*
 * Makes a popup sheet holding a wheel picker and two buttons, and passes the picked moment to a
 * block. The factory stores the type and the block first, setAlertView builds the card's content,
 * and OK runs the block before closing.
 */
#include "firna/common/widgets/FNSelectDateTimeView.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Screen.h"

#include <algorithm>

std::shared_ptr<FNSelectDateTimeView> FNSelectDateTimeView::initDataType(int dateType, Block Click)
{
    auto view = std::make_shared<FNSelectDateTimeView>();
    // Has to be stored before the content is built, because setAlertView picks the time or date
    // wheel from it.
    view->dateType = dateType;
    view->block = std::move(Click);
    view->updateUI();
    view->setFrame(ui::Screen::bounds());
    return view;
}

void FNSelectDateTimeView::setAlertView()
{
    addAlertView(236);

    datePicker = ui::DatePicker::create(ui::Rect(0, 0, alertView->bounds().width(), scaled(190)));
    datePicker->setIdentifier("datePicker");
    datePicker->locale = "zh_GB";
    datePicker->setDatePickerMode(dateType == 1 ? ui::DatePickerMode::Time : ui::DatePickerMode::Date);
    datePicker->preferredDatePickerStyle = ui::DatePickerStyle::Wheels;
    alertView->addSubview(datePicker);

    auto cancel = makeCancelButton();
    cancel->setIdentifier("cancelBtn");
    cancel->layer().cornerRadius = scaled(15);
    alertView->addSubview(cancel);

    auto ok = makeConfirmButton();
    ok->setIdentifier("OkBtn");
    ok->layer().cornerRadius = scaled(15);
    ok->addTarget(this, &FNSelectDateTimeView::touchUpInside, ui::ControlEvent::TouchUpInside);
    alertView->addSubview(ok);

    placeSheetButtons(*cancel, *ok);
    // The buttons stand in front of the wheel's lowest points: its rows keep above them.
    datePicker->pickerView().setObscuredBottom(std::max(0.0, datePicker->frame().maxY() - cancel->frame().y()));
}

void FNSelectDateTimeView::touchUpInside(ui::Button& sender)
{
    core::log("sendet.tag = %ld", static_cast<long>(sender.tag()));
    if (!block)
        return;
    // The block may drop the last outside reference to this sheet; holding one here keeps it alive
    // for dismiss().
    auto keep = shared_from_this();
    block(datePicker->date());
    dismiss();
}
