/*
 * Builds a map marker from three layers with fixed frames: the pin picture, the round portrait
 * over it and the name label above both. The order in which they are added matters, since later
 * subviews lie on top and the portrait would otherwise be covered by the pin.
 */
#include "firna/snowmap/CustomAnnotationView2.h"

#include "firna/common/ColorCategory.h"

CustomAnnotationView2::CustomAnnotationView2(std::shared_ptr<maps::Annotation> annotation, std::string reuseIdentifier)
    : maps::AnnotationView(std::move(annotation), std::move(reuseIdentifier))
{
    setBounds(ui::Rect(0, 0, 74, 74));
    pinImageView = ui::ImageView::create(ui::Image::named("portrait_Top"));
    pinImageView->setIdentifier("pinImageView");
    // If the named picture cannot be found, the size is zero and the pin gets an empty frame
    // instead of a null access.
    ui::Size pin = pinImageView->image() ? pinImageView->image()->size() : ui::Size {};
    // Centres the pin across the marker at its natural size: a picture 60 wide starts at x = 7.
    pinImageView->setFrame(ui::Rect((74 - pin.width) / 2, 0, pin.width, pin.height));
    addSubview(pinImageView);

    portraitImageView = ui::ImageView::create(ui::Rect(12, 12, 50, 50));
    portraitImageView->setIdentifier("portraitImageView");
    // Half the side of 50, which makes the square picture a circle. The margin of 12 on each side
    // centres it in 74.
    portraitImageView->layer().cornerRadius = 25;
    portraitImageView->layer().borderWidth = 2;
    portraitImageView->layer().borderColor = colorWithHexString("#3370FF");
    portraitImageView->setClipsToBounds(true);
    addSubview(portraitImageView);

    // Works out to x = -3 and y = -28, so the label reaches 3 beyond the marker on both sides and
    // ends 4 above it.
    nameLabel = ui::Label::create(ui::Rect((74 - 80) / 2.0, -4 - 24, 80, 24));
    nameLabel->setIdentifier("nameLabel");
    nameLabel->setBackgroundColor(colorWithHexString("#3370FF"));
    nameLabel->setTextAlignment(ui::TextAlignment::Center);
    nameLabel->setTextColor(ui::Color::whiteColor());
    nameLabel->setFont(ui::Font::system(15));
    nameLabel->layer().cornerRadius = 4;
    nameLabel->setClipsToBounds(true);
    addSubview(nameLabel);
}

std::shared_ptr<CustomAnnotationView2> CustomAnnotationView2::initWithAnnotation(std::shared_ptr<maps::Annotation> annotation,
    const std::string& reuseIdentifier)
{
    return std::make_shared<CustomAnnotationView2>(std::move(annotation), reuseIdentifier);
}
