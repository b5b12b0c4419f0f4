#pragma once

#include "platform/sdk/maps/MapAnnotations.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// The user's own position on a map: a pin ("portrait_Top") with a round picture bordered in
// "#3370FF" and a blue name label above the pin (74 × 74).
class CustomAnnotationView2 : public maps::AnnotationView {
public:
    CustomAnnotationView2(std::shared_ptr<maps::Annotation> annotation, std::string reuseIdentifier);
    static std::shared_ptr<CustomAnnotationView2> initWithAnnotation(std::shared_ptr<maps::Annotation> annotation,
        const std::string& reuseIdentifier);

    std::string name() const { return nameLabel->text(); }
    void setName(const std::string& name) { nameLabel->setText(name); }
    ui::ImagePtr portrait() const { return portraitImageView->image(); }
    void setPortrait(ui::ImagePtr image) { portraitImageView->setImage(std::move(image)); }

private:
    std::shared_ptr<ui::ImageView> pinImageView;
    std::shared_ptr<ui::ImageView> portraitImageView;
    std::shared_ptr<ui::Label> nameLabel;
};
