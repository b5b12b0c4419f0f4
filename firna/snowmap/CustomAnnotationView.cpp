/*
 * Builds a map marker from a rounded picture and a name label that sits outside the marker's
 * bounds. The constructor fixes all frames, and pointInside widens the touch area by the callout
 * while the marker is selected.
 */
#include "firna/snowmap/CustomAnnotationView.h"

#include "firna/common/ColorCategory.h"

CustomAnnotationView::CustomAnnotationView(std::shared_ptr<maps::Annotation> annotation, std::string reuseIdentifier)
    : maps::AnnotationView(std::move(annotation), std::move(reuseIdentifier))
{
    setBounds(ui::Rect(0, 0, 48, 48));
    portraitImageView = ui::ImageView::create(ui::Rect(0, 0, 50, 50));
    portraitImageView->setIdentifier("portraitImageView");
    portraitImageView->layer().cornerRadius = 24;
    portraitImageView->setClipsToBounds(true);
    addSubview(portraitImageView);

    // Centred over the 48-wide marker: x = -16, so it runs from -16 to 64. Its bottom edge is at
    // -6, leaving a gap of 6 above the picture.
    nameLabel = ui::Label::create(ui::Rect((48 - 80) / 2.0, -30, 80, 24));
    nameLabel->setIdentifier("nameLabel");
    nameLabel->setBackgroundColor(ui::Color::whiteColor());
    nameLabel->setTextAlignment(ui::TextAlignment::Center);
    nameLabel->setTextColor(colorWithHexString("#1D253D"));
    nameLabel->setFont(ui::Font::system(15));
    nameLabel->layer().cornerRadius = 4;
    nameLabel->setClipsToBounds(true);
    addSubview(nameLabel);
}

std::shared_ptr<CustomAnnotationView> CustomAnnotationView::initWithAnnotation(std::shared_ptr<maps::Annotation> annotation,
    const std::string& reuseIdentifier)
{
    return std::make_shared<CustomAnnotationView>(std::move(annotation), reuseIdentifier);
}

bool CustomAnnotationView::pointInside(ui::Point point) const
{
    if (maps::AnnotationView::pointInside(point))
        return true;
    // The callout counts only while the marker is selected, so a callout left set on an unselected
    // marker takes no touches.
    if (!isSelected() || !calloutView)
        return false;
    // The callout tests points in its own coordinates, so the point is converted first.
    ui::Point inCallout = calloutView->convertPointFrom(point, this);
    return calloutView->pointInside(inCallout);
}
