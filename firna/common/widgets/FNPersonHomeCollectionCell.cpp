/*
 * Builds one post tile out of views made once in the constructor and refilled on every bind.
 * setModel and setFModel each keep a copy of the post, load its pictures and pass the shared parts
 * to showCommon, which asks for a new layout; layoutSubviews then works out the frames from the
 * tile's bounds. The button handlers read the kept copies, so a tap reports the post last bound.
 * The grid sets `type` itself, since neither bind does, and the like button depends on it.
 */
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"

#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ImageAddressPolicy.h"
#include "platform/sdk/media/Video.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double footerHeight = 95; // title and author below the cover

// The integer a text starts with, as the phone reads one ("1", " 1", "1.0" are 1; "" is 0).
long long integerValue(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}

FNPersonHomeCollectionCell::FNPersonHomeCollectionCell()
{
    setBackgroundColor(ui::Color::whiteColor());
    layer().cornerRadius = 8;
    // Clipping makes the cover, which reaches the tile's top corners, follow the radius of 8.
    setClipsToBounds(true);

    coveImage = ui::ImageView::create();
    coveImage->setIdentifier("coveImage");
    coveImage->setContentMode(ui::ContentMode::ScaleAspectFill);
    // An aspect-fill picture is scaled past its frame on one axis; without this clip a tall cover
    // would run down over the title.
    coveImage->setClipsToBounds(true);
    contentView().addSubview(coveImage);

    PlayImage = ui::ImageView::create(ui::Image::named("circle_video_play"));
    PlayImage->setIdentifier("PlayImage");
    PlayImage->setHidden(true);
    contentView().addSubview(PlayImage);

    contentLabel = ui::Label::create();
    contentLabel->setIdentifier("contentLabel");
    contentLabel->setFont(ui::Font::system(14, ui::FontWeight::Medium));
    contentLabel->setTextColor(colorWithHexString("#1D253D"));
    contentLabel->setNumberOfLines(2);
    contentView().addSubview(contentLabel);

    userHead = ui::Button::create();
    userHead->setIdentifier("userHead");
    userHead->setClipsToBounds(true);
    userHead->imageView().setContentMode(ui::ContentMode::ScaleAspectFill);
    contentView().addSubview(userHead);

    userName = ui::Label::create();
    userName->setIdentifier("userName");
    userName->setFont(ui::Font::system(12));
    userName->setTextColor(colorWithHexString("#787C8B"));
    contentView().addSubview(userName);

    loveBtn = ui::Button::create();
    loveBtn->setIdentifier("loveBtn");
    loveBtn->setImage(ui::Image::named("circle_love_normal"), ui::ControlState::Normal);
    loveBtn->setImage(ui::Image::named("circle_love_selected"), ui::ControlState::Selected);
    loveBtn->setTitleColor(colorWithHexString("#787C8B"));
    loveBtn->titleLabel().setFont(ui::Font::system(12));
    loveBtn->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    loveBtn->addTarget(this, &FNPersonHomeCollectionCell::loveButtonClickEvent, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(loveBtn);

    collectionButton = ui::Button::create();
    collectionButton->setIdentifier("collectionButton");
    collectionButton->setImage(ui::Image::named("circle_collection_cancel"));
    collectionButton->setHidden(true);
    collectionButton->addTarget(this, &FNPersonHomeCollectionCell::collectionButtonClickEvent, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(collectionButton);

    deleteButton = ui::Button::create();
    deleteButton->setIdentifier("deleteButton");
    deleteButton->setImage(ui::Image::named("circle_post_delete"));
    deleteButton->setHidden(true);
    deleteButton->addTarget(this, &FNPersonHomeCollectionCell::deleteButtonClickEvent, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(deleteButton);
}

// The copy in m_model is what the like and delete handlers report later, so they don't depend on
// the grid's own list staying unchanged.
void FNPersonHomeCollectionCell::setModel(const FNCircleListDataModel& model)
{
    m_model = model;
    // Set on each bind because setFModel puts 0 here and the same tile may serve either kind of
    // post.
    userHead->layer().cornerRadius = 10;
    image_address::load(*userHead, model.userUrl, ui::ControlState::Normal, ui::Image::named("DefaultAvatar"));
    image_address::load(*coveImage, model.cover, ui::Image::named("picture_placeholder")); // a drawn placeholder until the cover comes
    showCommon(model.type, model.userName, model.title, model.love, model.thumbs);
}

// Only m_fModel is replaced; m_model keeps what it held. The like button reports this post's id
// only while `type` is 1.
void FNPersonHomeCollectionCell::setFModel(const FNCircleOneModel& model)
{
    m_fModel = model;
    // A cover not cached yet is fetched as in listed mode, so a favourite never stays blank.
    image_address::load(*coveImage, model.cover, ui::Image::named("picture_placeholder")); // a drawn placeholder until the cover comes
    userHead->layer().cornerRadius = 0;
    image_address::load(*userHead, model.userUrl, ui::ControlState::Normal, ui::Image::named("DefaultAvatar"));
    showCommon(model.type, model.userName, model.title, model.love, model.thumbs);
}

void FNPersonHomeCollectionCell::showCommon(const std::string& type, const std::string& name, const std::string& title,
    int64_t love, int64_t thumbs)
{
    // The type is read as a number, so "1" and "1.0" both show the play mark, while "2" or an
    // empty text hides it. It is set both ways so that a reused tile drops the mark of an earlier
    // video.
    PlayImage->setHidden(integerValue(type) != 1);
    if (integerValue(type) == 1)
        media::preloadMovieCodecs(1.0); // a video in view: its movie is likely opened next
    userName->setText(name);
    contentLabel->setText(title);
    // Every bind sets the like state: anything but 2 shows the button unselected, so a reused
    // tile never keeps its last post's like.
    loveBtn->setSelected(love == 2);
    // A 64-bit count takes at most 20 characters with its sign, plus the closing zero, so 32 never
    // cuts it short.
    char count[32];
    std::snprintf(count, sizeof count, "%ld", static_cast<long>(thumbs));
    loveBtn->setTitle(count);
    layoutButtonTitleImageEdgeInsetsWithStyle(*loveBtn, 1, 5);
    setNeedsLayout();
}

// Hides the two mode buttons again, so a screen that wants one has to show it after each dequeue.
// `type`, the handlers and the kept posts carry over from the last use; texts and pictures change
// only with the next bind.
void FNPersonHomeCollectionCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    collectionButton->setHidden(true);
    deleteButton->setHidden(true);
}

void FNPersonHomeCollectionCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The cover takes what the fixed footer leaves: 270 of a 365 tile, 235 of a 330 one. The floor
    // of 0 keeps the height from going negative while the tile is lower than 95, as before it has
    // been given a size.
    const double coverHeight = std::max(0.0, h - footerHeight);
    coveImage->setFrame(ui::Rect(0, 0, w, coverHeight));
    PlayImage->setFrame(ui::Rect((w - 30) / 2, (coverHeight - 30) / 2, 30, 30));
    // Both buttons have the same frame, 6 in from the top and right edges, so a grid showing both
    // would stack them.
    collectionButton->setFrame(ui::Rect(w - 34, 6, 28, 28));
    deleteButton->setFrame(ui::Rect(w - 34, 6, 28, 28));
    contentLabel->setFrame(ui::Rect(8, coverHeight + 8, w - 16, 40));
    // The author row hangs from the tile's bottom, ending 10 above it, while the title hangs from
    // the cover. With the footer at 95 the row starts 61 below the cover and the title ends 48
    // below it, leaving 13 between them.
    userHead->setFrame(ui::Rect(8, h - 34, 24, 24));
    loveBtn->setFrame(ui::Rect(w - 78, h - 34, 70, 24));
    // The name runs from 38 to w - 82, stopping 4 short of the like button at w - 78. A tile 170
    // wide gives it 50; one narrower than 120 gives it no width.
    userName->setFrame(ui::Rect(38, h - 34, std::max(0.0, w - 38 - 82), 24));
}

// The tap changes nothing on the tile itself: the heart and the count follow with the next bind.
// With no handler set it does nothing.
void FNPersonHomeCollectionCell::loveButtonClickEvent(ui::Button&)
{
    if (loveButtonClick)
        loveButtonClick(type == 1 ? m_fModel.itemId : m_model.itemId);
}

void FNPersonHomeCollectionCell::deleteButtonClickEvent(ui::Button&)
{
    if (deleteButtonClick)
        deleteButtonClick(m_model);
}

void FNPersonHomeCollectionCell::collectionButtonClickEvent(ui::Button&)
{
    if (cancelCollectionClick)
        cancelCollectionClick(m_fModel);
}

// The text is compared as it stands, so just "2" gives 330; "1", an empty text or anything else
// gives 365.
double FNPostTileHeight(const std::string& type) { return type == "2" ? 330 : 365; }

std::shared_ptr<FNPersonHomeCollectionCell> FNDequeuePostTile(ui::CollectionView& grid, const ui::IndexPath& indexPath)
{
    return std::dynamic_pointer_cast<FNPersonHomeCollectionCell>(grid.dequeueReusableCell(FNPersonHomeCollectionCell::reuseIdentifier, indexPath));
}
