/*
 * Runs the form for a new maintenance request: a text, pictures and a phone number. The photo view
 * reports its selection and its height through delegate calls, which fill pictureArray and move
 * the controls below it. On submit the pictures are uploaded first and their result goes into the
 * request; without pictures the request is sent at once. A request the server accepts opens the
 * history list, and a failure at either step shows a toast and leaves the form as it was.
 */
#include "firna/account/lists/FNMaintenanceServiceVC.h"
#include "firna/common/DeviceUtils.h"

#include "firna/account/lists/FNMaintenanceListController.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/StringCategory.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

constexpr double sideMargin = 15;
// The tiles stand inside the white photo view, clear of its edges, so the light add tile reads
// as a tile of the panel and not as a hole onto the page behind it.
constexpr double maintenancePhotoInset = 12;

}

// Made on the first call and kept, so later calls return the same manager and with it the same
// selection.
const std::shared_ptr<photopicker::PhotoManager>& FNMaintenanceServiceVC::manager()
{
    if (!m_manager)
        m_manager = std::make_shared<photopicker::PhotoManager>(photopicker::SelectType::PhotoAndVideo);
    return m_manager;
}

void FNMaintenanceServiceVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("维保服务");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));

    const double width = ui::Screen::main().width;
    // The content starts below the status bar and navigation bar; the fixed offsets further down
    // count from here.
    const double top = DeviceUtils::StatusBarHeight() + ui::NavigationBar::Height;

    auto descTitle = ui::Label::create({ sideMargin, top + 12, width - 2 * sideMargin, 22 });
    descTitle->setText("维保服务内容");
    descTitle->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    descTitle->setTextColor(colorWithHexString("#1D253D"));
    view()->addSubview(descTitle);

    textView = ui::TextView::create({ sideMargin, top + 40, width - 2 * sideMargin, 150 });
    textView->setIdentifier("textView");
    textView->setBackgroundColor(ui::Color::whiteColor());
    textView->layer().cornerRadius = 8;
    setFont(*textView, ui::Font::system(15));
    setPlaceholderStr(*textView, "请输入...");
    setPlaceholderColor(*textView, colorWithHexString("#787C8B"));
    // The limit of 200 is set only here; uploadDataWithImageUrl checks for an empty text but not
    // for a long one.
    setMaximumLimit(*textView, 200);
    setCharacterLengthPrompt(*textView, true);
    view()->addSubview(textView);

    auto photoTitle = ui::Label::create({ sideMargin, top + 202, width - 2 * sideMargin, 22 });
    photoTitle->setText("上传图片");
    photoTitle->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    photoTitle->setTextColor(colorWithHexString("#1D253D"));
    view()->addSubview(photoTitle);

    // A screen 375 wide gives a panel of 345 by 90, and 345 is also the width of the fields there.
    const double photoWidth = width - std::ceil(0.08 * width);
    const double photoHeight = std::ceil(0.24 * width);
    // The photo view fills its container from the top left, as wide as the fields around it.
    SelectPhotoView = ui::View::create({ sideMargin, top + 230, photoWidth, photoHeight });
    SelectPhotoView->setIdentifier("SelectPhotoView");
    // The white picture panel has the rounded corners of the fields above and below it.
    SelectPhotoView->layer().cornerRadius = 8;
    // Only the container is rounded. Clipping cuts the square corners of the white photo view
    // inside it.
    SelectPhotoView->setClipsToBounds(true);
    view()->addSubview(SelectPhotoView);
    // Set before the photo view exists, so that a height it reports later replaces this one and is
    // not overwritten.
    PhotoView_height = photoHeight;

    photoView = photopicker::PhotoView::create({ 0, 0, photoWidth, photoHeight }, manager());
    photoView->setIdentifier("photoView");
    photoView->spacing = 12;
    photoView->tileInsets = { maintenancePhotoInset, maintenancePhotoInset, maintenancePhotoInset, maintenancePhotoInset };
    photoView->setBackgroundColor(ui::Color::whiteColor());
    // Set before refreshView, so that a height or selection reported from there already reaches
    // this screen.
    photoView->setDelegate(this);
    SelectPhotoView->addSubview(photoView);
    photoView->refreshView();

    // The top of 0 is provisional, here and for both buttons: layoutBelowPhotos gives them their
    // place and keeps x and width.
    contactField = ui::TextField::create({ sideMargin, 0, width - 2 * sideMargin, 44 });
    contactField->setIdentifier("contactField");
    contactField->setPlaceholder("请输入联系电话");
    contactField->keyboardType = ui::KeyboardType::NumberPad;
    contactField->setBackgroundColor(ui::Color::whiteColor());
    contactField->layer().cornerRadius = 8;
    contactField->leftView = ui::View::create({ 0, 0, 12, 44 }); // the text and placeholder stand off the rounded edge
    contactField->leftViewMode = ui::TextFieldViewMode::Always;
    view()->addSubview(contactField);

    submitButton = ui::Button::create(ui::ButtonType::Custom, { sideMargin, 0, width - 2 * sideMargin, 48 });
    submitButton->setIdentifier("submitButton");
    submitButton->setTitle("提交");
    submitButton->setTitleColor(ui::Color::whiteColor());
    submitButton->setBackgroundColor(baseColor());
    // Half the height of 48, which makes the ends round. layoutBelowPhotos sets the same height
    // again, so the three numbers go together.
    submitButton->layer().cornerRadius = 24;
    submitButton->addTarget(this, &FNMaintenanceServiceVC::submitButtonClickEvent, ui::ControlEvent::TouchUpInside);
    view()->addSubview(submitButton);

    historyButton = ui::Button::create(ui::ButtonType::Custom, { sideMargin, 0, width - 2 * sideMargin, 36 });
    historyButton->setIdentifier("historyButton");
    historyButton->setTitle("历史维保记录");
    historyButton->setTitleColor(colorWithHexString("#787C8B"));
    historyButton->addTarget(this, &FNMaintenanceServiceVC::historyButtonClickEvent, ui::ControlEvent::TouchUpInside);
    view()->addSubview(historyButton);

    // Comes last because it needs the container and all three controls below it.
    layoutBelowPhotos();
}

// Gives the container the height in PhotoView_height and stacks the controls under it. With the
// container at 300 and 90 high, the phone field goes to 406, the submit button to 480 and the
// history button to 536.
void FNMaintenanceServiceVC::layoutBelowPhotos()
{
    // The frame is changed as a copy, so only the height differs and the top left corner stays.
    ui::Rect container = SelectPhotoView->frame();
    container.size.height = PhotoView_height;
    SelectPhotoView->setFrame(container);
    double y = container.maxY() + 16;
    contactField->setFrame(ui::Rect(contactField->frame().x(), y, contactField->frame().width(), 44));
    y += 44 + 30;
    submitButton->setFrame(ui::Rect(submitButton->frame().x(), y, submitButton->frame().width(), 48));
    y += 48 + 8;
    historyButton->setFrame(ui::Rect(historyButton->frame().x(), y, historyButton->frame().width(), 36));
}

void FNMaintenanceServiceVC::photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
    const std::vector<photopicker::PhotoModel>&, const std::vector<photopicker::PhotoModel>&, bool)
{
    // The whole selection replaces the old one each time, so removed pictures drop out too. The
    // separate lists and the flag are not used.
    pictureArray = allList;
}

// Takes over the height of the photo view, so that the controls below follow when it grows or
// shrinks.
void FNMaintenanceServiceVC::photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame)
{
    core::log(" %f ", frame.height());
    PhotoView_height = frame.height();
    // During viewDidLoad a height may be reported before the field exists. It is then only stored,
    // and the layout at the end of viewDidLoad uses it.
    if (contactField)
        layoutBelowPhotos();
}

void FNMaintenanceServiceVC::photoViewDeleteNetworkPhoto(photopicker::PhotoView&, const std::string&)
{
}

// Uploads the selection, then sends the request from the callback. The text and phone are read and
// checked in uploadDataWithImageUrl, so with pictures this happens when the upload has answered,
// not at the tap.
void FNMaintenanceServiceVC::submitButtonClickEvent(ui::Button&)
{
    if (pictureArray.empty()) {
        // An empty address stands for a request without pictures.
        uploadDataWithImageUrl("");
        return;
    }
    std::vector<std::shared_ptr<const ui::Image>> images;
    images.reserve(pictureArray.size());
    for (const auto& item : pictureArray)
        images.push_back(item.thumbPhoto);
    apiClients().uploads.QCloudFileUploadListObject(images, core::whileAlive(this, [](FNMaintenanceServiceVC& self, bool success, const std::string& result) {
        if (!success) {
            // Without its pictures the request would reach the staff incomplete: the user keeps
            // the form and may send it again, told why (a picture that cannot be read, one too
            // large, or the store's failure).
            self.showToast(result.empty() ? std::string(Api::kUploadFailedText) : result);
            return;
        }
        self.uploadDataWithImageUrl(result);
    }));
}

// Checks the form, text first and then phone, and sends it. The first check that fails shows its
// toast and ends the method, so one message appears at a time and nothing is sent.
void FNMaintenanceServiceVC::uploadDataWithImageUrl(const std::string& imageUrl)
{
    const std::string content = textView ? textView->text() : std::string();
    if (content.empty())
        return showToast("请填写维保服务内容");
    const std::string phone = contactField ? contactField->text() : std::string();
    if (phone.empty() || !isMobilePhoneNumber(phone))
        return showToast("请输入正确的手机号");

    core::Json params { { "content", content }, { "phone", phone }, { "img", imageUrl } };
    apiClients().account.maintenanceInsert(params,
        core::whileAlive(this, [](FNMaintenanceServiceVC& self, bool success, const core::Json& reply) {
            // Two kinds of failure are told apart: a call that failed, with its text taken from
            // the reply by failureText, and a reply with a status other than 200, which shows the
            // server's own message.
            if (!success)
                return self.showToast(FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return self.showToast(NetResponseEnvelope::msgOf(reply));
            // The form is not cleared; the list is pushed on top of it.
            self.jumpToListController();
        }));
}

void FNMaintenanceServiceVC::jumpToListController()
{
    // Outside a navigation controller there is nothing to push onto, and the call does nothing.
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNMaintenanceListController>(), true);
}

// Opens the same list as a successful submit, without looking at the form.
void FNMaintenanceServiceVC::historyButtonClickEvent(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNMaintenanceListController>(), true);
}

void FNMaintenanceServiceVC::showToast(const std::string& text)
{
    // A server message can be empty; no toast is shown then.
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
