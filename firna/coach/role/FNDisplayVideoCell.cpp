/*
 * Draws one video of the user's own list as a card with its name, cover and two text buttons.
 * awakeFromNib creates the views once without frames, setModel fills them for a row, and
 * layoutSubviews positions them from the current cell size. The button handlers read the stored
 * model when tapped, so after setModel is called again they act on the new video.
 */
#include "firna/coach/role/FNDisplayVideoCell.h"

#include "firna/coach/FNFormParts.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/FNRoleLook.h"
#include "firna/coach/role/FNUploadVideoVC.h"
#include "firna/coach/role/FNVideoFiles.h"
#include "firna/coach/role/FNVideoModels.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/ModelMapping.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/browser/PhotoBrowser.h"
#include "platform/sdk/media/Asset.h"
#include "platform/sdk/media/ImageGenerator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

using videofiles::openBrowser;

void FNDisplayVideoCell::awakeFromNib()
{
    addCard();
    nameLabel = addContentLabel("nameLabel", 16, "#1D253D");
    nameLabel->setFont(ui::Font::system(16, ui::FontWeight::Medium));
    videoButton = ui::Button::create(ui::ButtonType::Custom);
    videoButton->setIdentifier("videoButton");
    videoButton->layer().cornerRadius = 8;
    videoButton->setClipsToBounds(true);
    videoButton->addTarget(this, &FNDisplayVideoCell::TouchVideoBtn, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(videoButton);
    previewButton = ui::Button::create(ui::ButtonType::Custom);
    previewButton->setIdentifier("previewButton");
    previewButton->setTitle("预览");
    previewButton->setTitleColor(baseColor());
    previewButton->addTarget(this, &FNDisplayVideoCell::touchPreviewButton, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(previewButton);
    editButton = ui::Button::create(ui::ButtonType::Custom);
    editButton->setIdentifier("editButton");
    editButton->setTitle("编辑");
    editButton->setTitleColor(baseColor());
    editButton->addTarget(this, &FNDisplayVideoCell::TouchEditButton, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(editButton);
}

void FNDisplayVideoCell::setModel(const FNUserVideoInfoModel& video)
{
    // Kept as a whole because the handlers need the video's address and the edit form needs the
    // full record.
    model = video;
    nameLabel->setText(video.name);
    videoButton->setBackgroundImageWithURL(video.cover, ui::ControlState::Normal);
    // The tag is an int while the id is 64 bits wide, so it serves for finding the button;
    // TouchEditButton takes the video from model instead.
    editButton->setTag(static_cast<int>(video.itemId)); // the runner reaches a row's button by its id
}

void FNDisplayVideoCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(6);
    // The content keeps 30 free on both sides. In a cell 375 wide this gives 315: the name spans
    // 30 to 225, preview 225 to 285 and edit 285 to 345.
    const double width = contentView().bounds().width() - 60;
    nameLabel->setFrame({ 30, 18, width - 120, 24 });
    previewButton->setFrame({ 30 + width - 120, 14, 60, 32 });
    editButton->setFrame({ 30 + width - 60, 14, 60, 32 });
    // Takes the height left between the title line and a margin of 18 at the bottom, so a cell 200
    // high gives a cover of 130.
    videoButton->setFrame({ 30, 52, width, contentView().bounds().height() - 52 - 18 });
}

// Opens the same address as a tap on the cover, but also passes this cell's content view.
void FNDisplayVideoCell::touchPreviewButton(ui::Button&) { openBrowser(model.url, &contentView()); }

void FNDisplayVideoCell::TouchVideoBtn(ui::Button&) { openBrowser(model.url, nullptr); }

void FNDisplayVideoCell::TouchEditButton(ui::Button&)
{
    auto form = std::make_shared<FNUploadVideoVC>();
    // Type and video are set before the push, so the form already has them when its view loads.
    form->type = 1;
    form->defaultModel = model;
    FNPushOnVisibleStack(form);
}
