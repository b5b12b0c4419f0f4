/*
 * Shows one certificate with its pictures in a sideways strip. awakeFromNib makes the lasting
 * views, setModel fills them and rebuilds the strip, and layoutSubviews places them from the
 * stored record. The description's height decides where the strip goes, so setModel ends by asking
 * for a new layout.
 */
#include "firna/coach/courses/FNCoachDetailsCertificateCell.h"

#include "firna/coach/courses/FNCoachDetailsText.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <vector>

void FNCoachDetailsCertificateCell::awakeFromNib()
{
    titleLabel = addContentLabel("titleLabel", 16, "#1D253D");
    titleLabel->setFont(ui::Font::system(16, ui::FontWeight::Semibold));
    contentLabel = addContentLabel("contentLabel", 15, "#1D253D");
    contentLabel->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    contentLabel->setNumberOfLines(0);
    picContentView = ui::View::create();
    picContentView->setIdentifier("picContentView");
    contentView().addSubview(picContentView);
}

void FNCoachDetailsCertificateCell::setModel(const FNCoachCertificateInfoModel& certificate)
{
    // Kept because layoutSubviews measures certInfo again.
    model = certificate;
    titleLabel->setText(certificate.certName);
    contentLabel->setText(certificate.certInfo);
    // Walks a copy of the list, since removing a child changes the original. Without this
    // clearing, a reused cell would stack the strips of earlier certificates.
    for (auto& child : std::vector(picContentView->subviews()))
        child->removeFromSuperview();
    const auto urls = photopicker::splitUrls(certificate.url);
    auto strip = ui::ScrollView::create({ 0, 0, ui::Screen::main().width - 30, 90 });
    strip->setIdentifier("pictureStrip");
    strip->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    for (size_t i = 0; i < urls.size(); ++i) {
        // Pictures are 90 wide and 100 apart: they start at 5, 105, 205.
        auto picture = ui::ImageView::create({ 100 * static_cast<double>(i) + 5, 0, 90, 90 });
        picture->setIdentifier("certificatePicture");
        picture->layer().cornerRadius = 8;
        picture->setClipsToBounds(true);
        picture->setImageWithURL(urls[i]);
        strip->addSubview(picture);
    }
    // Three pictures give 305, which is 10 past the last one's right edge at 295.
    strip->setContentSize({ 100 * static_cast<double>(urls.size()) + 5, 90 });
    picContentView->addSubview(strip);
    setNeedsLayout();
}

void FNCoachDetailsCertificateCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const double width = ui::Screen::main().width - 30;
    titleLabel->setFrame({ 15, 15, width, 24 });
    const double text = FNCoachDetailsTextHeight(model.certInfo);
    contentLabel->setFrame({ 15, 45, width, text });
    // The strip sits 10 below the description: with 40 points of text it starts at 95 and ends at
    // 185.
    picContentView->setFrame({ 15, 45 + text + 10, width, 90 });
}
