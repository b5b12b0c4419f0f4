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

    std::shared_ptr<ui::ImageView> portraitImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::View> calloutView;

    std::string name() const { return nameLabel->text(); }
    void setName(const std::string& name) { nameLabel->setText(name); }
    ui::ImagePtr portrait() const { return portraitImageView->image(); }
    void setPortrait(ui::ImagePtr image) { portraitImageView->setImage(std::move(image)); }

    bool pointInside(ui::Point point) const override;
};
