/*
 * Draws one certificate as a card with its name, an edit button and a row of pictures that scrolls
 * sideways. awakeFromNib creates the fixed views once and must run before setModel, which writes
 * into them. setModel rebuilds the pictures for each certificate it is given and asks for a
 * layout; layoutSubviews then sets the frames from the current width. The stored model is what the
 * edit button passes to the form.
 */
#include "firna/coach/role/FNMyCertificateCell.h"

#include "firna/coach/FNFormParts.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/FNRoleLook.h"
#include "firna/coach/role/FNCertificateModels.h"
#include "firna/coach/role/FNUploadCertificateVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "platform/core/ModelMapping.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>
#include <cstdio>

using rolelook::scaled;
using rolelook::W;

namespace {
// Shared by the strip's content inset and its resting offset in setModel, which must match.
constexpr double kStripInset = 15;
}

void FNMyCertificateCell::awakeFromNib()
{
    addCard();
    nameLabel = addContentLabel("nameLabel", 16, "#1D253D");
    nameLabel->setFont(ui::Font::system(16, ui::FontWeight::Medium));
    pictureStrip = ui::ScrollView::create();
    pictureStrip->setIdentifier("pictureStrip");
    pictureStrip->showsHorizontalScrollIndicator = false;
    pictureStrip->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    // The strip fills the card; its pictures start where the name does, 15 in.
    pictureStrip->setContentInset({ 0, kStripInset, 0, kStripInset });
    contentView().addSubview(pictureStrip);
    editButton = ui::Button::create(ui::ButtonType::Custom);
    editButton->setIdentifier("editButton");
    editButton->setTitle("编辑");
    editButton->setTitleColor(baseColor());
    editButton->addTarget(this, &FNMyCertificateCell::TouchEditButton, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(editButton);
}

void FNMyCertificateCell::setModel(const FNUserCertificateInfoModel& certificate)
{
    model = certificate;
    nameLabel->setText(certificate.certName);
    // Iterates over a copy, because removeFromSuperview changes the list of subviews. Without this
    // step a reused row would still show the previous certificate's pictures.
    for (auto& child : std::vector(pictureStrip->subviews()))
        child->removeFromSuperview();
    const auto urls = photopicker::splitUrls(certificate.url);
    // The pitch exceeds the side by about 0.027 of the width, which leaves the gap between
    // pictures: roughly 90 and 100 at 375.
    const double side = scaled(0.24), pitch = scaled(0.2667);
    for (size_t i = 0; i < urls.size(); ++i) {
        auto picture = ui::ImageView::create({ pitch * static_cast<double>(i), 0, side, side });
        picture->setIdentifier("certificatePicture");
        picture->layer().cornerRadius = 8;
        picture->layer().borderWidth = 1;
        picture->layer().borderColor = colorWithHexString("#B4B7C0");
        picture->setClipsToBounds(true);
        picture->setImageWithURL(urls[i]);
        pictureStrip->addSubview(picture);
    }
    pictureStrip->setContentSize({ pitch * static_cast<double>(urls.size()), side });
    // With a left inset of 15, the resting position is −15, not 0. Setting it also brings a reused
    // strip back to its first picture.
    pictureStrip->setContentOffset({ -kStripInset, 0 });
    editButton->setTag(static_cast<int>(certificate.itemId)); // the runner reaches a row's button by its id
    setNeedsLayout();
}

void FNMyCertificateCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(6);
    // The name ends at W() − 110, 20 before the edit button begins.
    nameLabel->setFrame({ 30, 18, W() - 140, 24 });
    editButton->setFrame({ W() - 90, 14, 60, 32 });
    // W − ceil(0.08 W) wide: the card's width, from its left edge.
    pictureStrip->setFrame({ std::ceil(0.04 * W()), 56, W() - scaled(0.08), scaled(0.24) });
}

// Opens the form with a copy of this row's certificate and type 1. A cell has no navigation
// controller of its own, so the form is pushed on the visible stack.
void FNMyCertificateCell::TouchEditButton(ui::Button&)
{
    auto form = std::make_shared<FNUploadCertificateVC>();
    form->type = 1;
    form->defaultModel = model;
    FNPushOnVisibleStack(form);
}
