/*
 * Forwards each feedback call to the loading indicator or the toast, and keeps no state of its
 * own.
 */
#include "firna/common/FNUserFeedback.h"

#include "firna/common/DSBaActivityView.h"
#include "firna/common/ViewToast.h"

void FNUserFeedback::showActivity()
{
    DSBaActivityView::showActiviTy();
}

void FNUserFeedback::hideActivity()
{
    DSBaActivityView::hideActiviTy();
}

void FNUserFeedback::showNotice(const std::string& text, unsigned seconds)
{
    showLoadingMegOnKeyWindow(text, seconds);
}
