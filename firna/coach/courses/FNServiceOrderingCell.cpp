/*
 * Extends the shared order card with the placing time, the paid amount and a contact button.
 * awakeFromNib creates these views and setModel only fills in their texts, so setModel relies on
 * awakeFromNib having run first.
 */
#include "firna/coach/courses/FNServiceOrderingCell.h"

#include "firna/coach/courses/FNCourseCardParts.h"
#include "firna/coach/courses/FNServiceCardMetrics.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNMoney.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using namespace servicecard;

void FNServiceOrderingCell::awakeFromNib()
{
    FNServiceOrderCell::awakeFromNib();
    cancelLabel = addLine("cancelLabel", "下单时间");
    amountLabel = addLine("amountLabel", "实付金额");
    contactButton = ui::Button::create(ui::ButtonType::Custom, { 0, 0, 0, 36 });
    contactButton->setIdentifier("contactButton");
    contactButton->setTitle("联系用户");
    contactButton->setTitleColor(baseColor());
    contactButton->addTarget(this, &FNServiceOrderingCell::contactButtonClickEvent, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(contactButton);
    m_below = { cancelLabel, amountLabel, contactButton };
}

void FNServiceOrderingCell::setModel(const FNServiceOrderInfoModel& order)
{
    FNServiceOrderCell::setModel(order);
    cancelLabel->setText(order.createTime);
    amountLabel->setText(FNPriceText(order.amount));
}

void FNServiceOrderingCell::contactButtonClickEvent(ui::Button&) { }

double FNServiceOrderingCell::rowHeight(const FNServiceOrderInfoModel& order)
{
    const size_t n = order.serveOrderDetailList.size();
    // Three slots on two lines give 331 + 29 × 2 = 389. An order without slots takes the fixed
    // 274, not the 331 the formula would leave at zero lines.
    return n == 0 ? 274 : 331 + 29 * slotLines(n);
}
