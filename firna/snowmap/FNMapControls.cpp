/*
 * Builds the buttons that float over the full-screen maps and carries out the actions behind them:
 * switching the map type, recentring and dressing the user's own marker. The functions keep no
 * state of their own; what they need is read from the map passed in, and the results go back into
 * that map and its button. Callers add the returned views to their screen and connect the taps
 * themselves.
 */
#include "firna/snowmap/FNMapControls.h"

#include "firna/snowmap/CustomAnnotationView2.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace {
// Used both to dequeue and to create the marker view; with two different strings no view would
// ever be found for reuse.
constexpr const char* kUserReuse = "userLocationStyleReuseIndetifier";
}

std::shared_ptr<ui::Button> FNMapImageButton(const std::string& identifier, const std::string& image, ui::Rect frame)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setIdentifier(identifier);
    button->setImage(ui::Image::named(image));
    return button;
}

std::shared_ptr<ui::Button> FNMapRoundButton(const std::string& identifier, const std::string& image, ui::Rect frame)
{
    // The disc is a little smaller than the button, so that stacked buttons stay apart.
    auto button = FNMapImageButton(identifier, image, frame);
    // A button 50 wide gets an inset of 5 and a disc 40 wide. The inset comes from the width alone
    // and is used for the height too, so the disc is round just for a square frame.
    const double inset = frame.width() * 0.1;
    auto disc = ui::ImageView::create(ui::Rect(inset, inset, frame.width() - 2 * inset, frame.height() - 2 * inset));
    disc->setIdentifier(identifier + "Disc");
    // The disc lies inside the button, so it must let touches through to it.
    disc->setUserInteractionEnabled(false);
    disc->setImage(ui::Image::named("map_disc"));
    disc->setContentMode(ui::ContentMode::ScaleToFill);
    // Index 0 puts the disc at the back, behind the button's picture.
    button->insertSubview(disc, 0);
    return button;
}

std::shared_ptr<ui::Button> FNMapTypeButton(ui::Rect frame)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setIdentifier("mapBtn_2D");
    button->setBackgroundColor(ui::Color::whiteColor());
    button->layer().cornerRadius = frame.width() / 2;
    // "3D" is the title that goes with a satellite map in FNToggleMapType, so the map under a new
    // button should start as satellite for the two to agree.
    button->setTitle("3D");
    button->setTitleColor(ui::Color::rgb255(23, 27, 43));

    button->titleLabel().setFont(ui::Font::named("Arial-BoldMT", 20));
    // A faint rim, so that the white switch shows on snow too.
    auto rim = ui::ImageView::create(ui::Rect(0, 0, frame.width(), frame.height()));
    rim->setIdentifier("mapBtn_2DRim");
    rim->setUserInteractionEnabled(false);
    rim->setImage(ui::Image::named("map_disc"));
    rim->setContentMode(ui::ContentMode::ScaleToFill);
    button->insertSubview(rim, 0);
    return button;
}

// The title names the type now showing, not the one the next tap brings, so the map type and the
// title must change together.
void FNToggleMapType(maps::MapView& map, ui::Button& button)
{
    if (map.mapType() == maps::MapType::Standard) {
        map.setMapType(maps::MapType::Satellite);
        button.setTitle("3D");
    } else if (map.mapType() == maps::MapType::Satellite) {
        map.setMapType(maps::MapType::Standard);
        button.setTitle("2D");
    }
}

void FNRecentreOnUser(maps::MapView& map)
{
    map.setCameraDegree(0);
    const auto& user = map.userLocation();
    // Without a current position just the tilt is reset; the centre and the tracking mode stay as
    // they were.
    if (user->updating && user->hasLocation) {
        map.setCenterCoordinate(user->location.coordinate, true);
        map.setUserTrackingMode(maps::UserTrackingMode::Follow, true);
    }
}

std::shared_ptr<CustomAnnotationView2> FNUserPositionView(maps::MapView& map, const std::shared_ptr<maps::Annotation>& annotation)
{
    auto reused = std::dynamic_pointer_cast<CustomAnnotationView2>(map.dequeueReusableAnnotationView(kUserReuse));
    if (!reused)
        reused = CustomAnnotationView2::initWithAnnotation(annotation, kUserReuse);
    // Picture and name are set on reused and new views alike, so a reused view needs no other
    // reset.
    reused->setPortrait(ui::Image::named("Helmet_picture"));
    reused->setName("我的位置");
    maps::UserLocationRepresentation representation;
    representation.showsAccuracyRing = false;
    map.updateUserLocationRepresentation(representation);
    return reused;
}
