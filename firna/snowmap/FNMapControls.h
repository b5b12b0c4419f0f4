#pragma once

#include "firna/snowmap/CustomAnnotationView2.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/ui/Button.h"

#include <memory>
#include <string>

// The floating controls and the own-position marker that the full-screen maps share.

// A custom button with `image`, named `identifier`, at `frame`.
std::shared_ptr<ui::Button> FNMapImageButton(const std::string& identifier, const std::string& image, ui::Rect frame);

// A floating control of the full-screen maps (locate, tilt up, tilt down): the picture on a
// white disc with a faint rim, so that it reads on any ground the map shows.
std::shared_ptr<ui::Button> FNMapRoundButton(const std::string& identifier, const std::string& image, ui::Rect frame);

// The round "3D"/"2D" switch (40 × 40 design points, `frame` already scaled): white, its title in
// "#171B2B", Arial bold 20.
std::shared_ptr<ui::Button> FNMapTypeButton(ui::Rect frame);

// The switch's tap: satellite → standard with the title "2D", standard → satellite with "3D";
// any other map type is left alone.
void FNToggleMapType(maps::MapView& map, ui::Button& button);

// Recentre: the tilt goes back to 0; while the user's position is being updated and known, the
// map centres on it (animated) and follows the user again.
void FNRecentreOnUser(maps::MapView& map);

// The own-position marker: a (reused) CustomAnnotationView2 with "Helmet_picture" and
// "我的位置"; the map's own position is drawn without the accuracy ring.
std::shared_ptr<CustomAnnotationView2> FNUserPositionView(maps::MapView& map, const std::shared_ptr<maps::Annotation>& annotation);
