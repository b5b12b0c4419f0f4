/*
 * Adds a completed order's own content below the shared order card: two captioned lines, a row of
 * stars and a box with the customer's review. awakeFromNib creates the views and fixes their
 * order, and setModel fills them after the shared part has been filled. An order without a review
 * shows a placeholder text in grey.
 */
#include "firna/coach/courses/FNServiceCompleteCell.h"

#include "firna/coach/courses/FNCourseCardParts.h"
#include "firna/coach/courses/FNServiceCardMetrics.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNMoney.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using namespace servicecard;

void FNServiceCompleteCell::awakeFromNib()
{
    FNServiceOrderCell::awakeFromNib();
    createTime = addLine("createTime", "下单时间");
    priceLabel = addLine("priceLabel", "实付金额");
    starView = ui::View::create({ 0, 0, 0, 24 });
    starView->setIdentifier("starView");
    contentView().addSubview(starView);
    reasonLabel = addContentLabel("reasonLabel", 14, "#1D253D");
    // The stars' height of 24 has to be given at creation, as the shared layout keeps a view's
    // height and turns 0 into 22.
    m_below = { createTime, priceLabel, starView, textArea(contentView(), reasonLabel) };
}

void FNServiceCompleteCell::setModel(const FNServiceOrderInfoModel& order)
{
    FNServiceOrderCell::setModel(order);
    createTime->setText(order.createTime);
    priceLabel->setText(FNPriceText(order.amount));
    FNFillStarRow(*starView, order.star);
    // The text area under the stars holds what the customer wrote.
    reasonLabel->setText(order.appraise.empty() ? "暂无评价" : order.appraise);
    reasonLabel->setTextColor(colorWithHexString(order.appraise.empty() ? "#8E929E" : "#1D253D"));
}

void FNServiceCompleteCell::addStartViewWithImage(const std::string& imageName, long index)
{
    FNAddStar(*starView, imageName, index);
}

double FNServiceCompleteCell::rowHeight(const FNServiceOrderInfoModel& order)
{
    const size_t n = order.serveOrderDetailList.size();
    // For example, 3 slots fill 2 rows, so 391 + 58 = 449.
    return n == 0 ? 434 : 391 + 29 * slotLines(n);
}
