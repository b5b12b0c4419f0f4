/*
 * Runs a paged list inside the shared card. viewDidLoad fills in the common wiring, lets the
 * subclass add its own through describeList, builds the pager and starts the first refresh.
 * Replies end up in `ArrList`, from which the table methods answer, and the reload step fits the
 * card to the number of rows.
 */
#include "firna/account/settings/FNTutorialCardList.h"

#include "firna/account/settings/FNTutorialCard.h"
#include "firna/common/ColorCategory.h"
#include "platform/core/WhileAlive.h"

FNTutorialCardList::FNTutorialCardList(std::string title, int detailType, const char* icon)
    : m_title(std::move(title))
    , m_detailType(detailType)
    , m_icon(icon)
{
}

void FNTutorialCardList::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle(m_title);
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F6F6F6"));
    FNListKit::Wiring wiring;
    wiring.shortPageBelow = FNTutorialCard::FullReply;
    wiring.hideFooterBelow = FNTutorialCard::FullReply;
    wiring.footerMarksEnd = true;
    wiring.pageLoaded = [this](const core::Json& data) { model = FNTutorialListModel::fromJson(data); };
    wiring.reloadData = core::whileAlive(this, [](FNTutorialCardList& self) { FNTutorialCard::fitCard(*self.view(), *self.tableview(), self.ArrList.size()); });
    wiring.showEmpty = core::whileAlive(this, [](FNTutorialCardList& self, bool shown) { FNTutorialCard::showEmpty(*self.view(), shown); });
    // The subclass comes after the common settings, so it can replace them, and before make, which
    // takes the wiring over. It has to supply the fetch and the way rows reach `ArrList`.
    describeList(wiring);
    m_pager = FNListKit::make(*tableview(), *view(), std::move(wiring));
    m_pager->refresh();
}

// The table is made on first use and added to the view at that moment; later calls return the same
// one. In viewDidLoad that first use is the call that builds the pager.
const std::shared_ptr<ui::TableView>& FNTutorialCardList::tableview()
{
    if (!m_tableview)
        m_tableview = FNTutorialCard::makeTable(*view(), this, this);
    return m_tableview;
}

long FNTutorialCardList::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(ArrList.size());
}

std::shared_ptr<ui::TableViewCell> FNTutorialCardList::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    // A null icon leaves the cell's own picture in place.
    return FNTutorialCard::cellForRow(table, ArrList, indexPath.row, m_icon);
}

double FNTutorialCardList::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return FNTutorialCard::RowHeight;
}

void FNTutorialCardList::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    FNTutorialCard::openRow(*this, table, indexPath, ArrList, m_detailType);
}
