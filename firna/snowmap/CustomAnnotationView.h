#pragma once

#include "platform/sdk/maps/MapAnnotations.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// A place or a person on a map: a round picture (48 × 48) with a white name label above it.
// While selected, an optional `calloutView` counts as part of the marker for touches.
class CustomAnnotationView : public maps::AnnotationView {
public:
    CustomAnnotationView(std::shared_ptr<maps::Annotation> annotation, std::string reuseIdentifier);
    static std::shared_ptr<CustomAnnotationView> initWithAnnotation(std::shared_ptr<maps::Annotation> annotation,
        const std::string& reuseIdentifier);

    std::string name() const { return nameLabel->text(); }
    void setName(const std::string& name) { nameLabel->setText(name); }
    ui::ImagePtr portrait() const { return portraitImageView->image(); }
    void setPortrait(ui::ImagePtr image) { portraitImageView->setImage(std::move(image)); }
    // The picture from `url`, `placeholder` until it arrives.
    void setPortraitWithURL(const std::string& url, ui::ImagePtr placeholder) { portraitImageView->setImageWithURL(url, std::move(placeholder)); }
    // The callout that counts as part of the marker while it is selected (the caller adds it as a subview).
    void setCalloutView(std::shared_ptr<ui::View> callout) { calloutView = std::move(callout); }

    bool pointInside(ui::Point point) const override;

private:
    std::shared_ptr<ui::ImageView> portraitImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::View> calloutView;
};
