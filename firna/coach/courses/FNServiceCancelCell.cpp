/*
 * Adds a cancelled order's own content below the shared order card: a captioned line for the time
 * and a grey box for the reason. awakeFromNib builds these views after the shared ones, and
 * setModel then only changes their text.
 */
#include "firna/coach/courses/FNServiceCancelCell.h"

#include "firna/coach/courses/FNCourseCardParts.h"
#include "firna/coach/courses/FNServiceCardMetrics.h"
#include "firna/common/ColorCategory.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using namespace servicecard;

void FNServiceCancelCell::awakeFromNib()
{
    FNServiceOrderCell::awakeFromNib();
    cancelLabel = addLine("cancelLabel", "取消时间");
    reasonLabel = addContentLabel("reasonLabel", 14, "#1D253D");
    reasonLabel->setNumberOfLines(0);
    // The time's value label is listed too, or the shared layout would put its line above the
    // slots.
    m_below = { cancelLabel, textArea(contentView(), reasonLabel) };
}

void FNServiceCancelCell::setModel(const FNServiceOrderInfoModel& order)
{
    FNServiceOrderCell::setModel(order);
    cancelLabel->setText(order.cancelTime);
    reasonLabel->setText(order.cancelInfo);
}

double FNServiceCancelCell::rowHeight(const FNServiceOrderInfoModel& order)
{
    const size_t n = order.serveOrderDetailList.size();
    // For example, 3 slots fill 2 grid rows, so 359 + 58 = 417.
    return n == 0 ? 402 : 359 + 29 * slotLines(n);
}
