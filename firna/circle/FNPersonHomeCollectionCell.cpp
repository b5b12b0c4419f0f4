/*
 * Draws one post as a tile and reports taps on it without acting on them. The constructor builds
 * the subviews once, setFModel keeps a copy of the post and writes it into them, and
 * layoutSubviews places them from the tile's current size. A tap goes through a private action to
 * the callback the screen has set, carrying data from the kept copy, so setFModel has to run
 * before the buttons mean anything. prepareForReuse hides the two corner buttons again between
 * posts.
 */
#include "firna/circle/FNPersonHomeCollectionCell.h"

#include "firna/common/ColorCategory.h"

#include <algorithm>
#include <cstdio>

namespace {

// Adds up as an 8-point gap, 40 for the title, 13 of space, then the 24-point author row with 10
// below it.
constexpr double footerHeight = 95; // title and author below the cover

}

FNPersonHomeCollectionCell::FNPersonHomeCollectionCell()
{
    setBackgroundColor(ui::Color::whiteColor());
    layer().cornerRadius = 8;
    setClipsToBounds(true);

    coverImageView = ui::ImageView::create();
    coverImageView->setIdentifier("coverImageView");
    coverImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    coverImageView->setClipsToBounds(true);
    contentView().addSubview(coverImageView);

    playImageView = ui::ImageView::create(ui::Image::named("circle_video_play"));
    playImageView->setIdentifier("playImageView");
    playImageView->setHidden(true);
    contentView().addSubview(playImageView);

    titleLabel = ui::Label::create();
    titleLabel->setIdentifier("titleLabel");
    titleLabel->setFont(ui::Font::system(14, ui::FontWeight::Medium));
    titleLabel->setTextColor(colorWithHexString("#1D253D"));
    titleLabel->setNumberOfLines(2);
    contentView().addSubview(titleLabel);

    avatarImageView = ui::ImageView::create();
    avatarImageView->setIdentifier("avatarImageView");
    avatarImageView->layer().cornerRadius = 12;
    avatarImageView->setClipsToBounds(true);
    contentView().addSubview(avatarImageView);

    nameLabel = ui::Label::create();
    nameLabel->setIdentifier("nameLabel");
    nameLabel->setFont(ui::Font::system(12));
    nameLabel->setTextColor(colorWithHexString("#787C8B"));
    contentView().addSubview(nameLabel);

    loveButton = ui::Button::create();
    loveButton->setIdentifier("loveButton");
    loveButton->setImage(ui::Image::named("circle_love_normal"), ui::ControlState::Normal);
    loveButton->setImage(ui::Image::named("circle_love_selected"), ui::ControlState::Selected);
    loveButton->setTitleColor(colorWithHexString("#787C8B"));
    loveButton->titleLabel().setFont(ui::Font::system(12));
    loveButton->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    loveButton->addTarget(this, &FNPersonHomeCollectionCell::loveButtonAction, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(loveButton);

    collectionButton = ui::Button::create();
    collectionButton->setIdentifier("collectionButton");
    collectionButton->setImage(ui::Image::named("circle_collection_cancel"));
    collectionButton->setHidden(true);
    collectionButton->addTarget(this, &FNPersonHomeCollectionCell::collectionButtonClick, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(collectionButton);

    deleteButton = ui::Button::create();
    deleteButton->setIdentifier("deleteButton");
    deleteButton->setImage(ui::Image::named("circle_post_delete"));
    deleteButton->setHidden(true);
    deleteButton->addTarget(this, &FNPersonHomeCollectionCell::deleteButtonAction, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(deleteButton);
}

// The play mark and the heart are written in both directions, on and off, so a recycled tile does
// not keep them from its last post.
void FNPersonHomeCollectionCell::setFModel(const FNCircleOneModel& model)
{
    m_fModel = model;
    coverImageView->setImageWithURL(model.cover);
    playImageView->setHidden(model.type != "1");
    avatarImageView->setImageWithURL(model.userUrl, ui::Image::named("DefaultAvatar"));
    nameLabel->setText(model.userName);
    titleLabel->setText(model.title);
    char count[32];
    std::snprintf(count, sizeof count, "%ld", static_cast<long>(model.thumbs));
    loveButton->setTitle(count);
    loveButton->setSelected(model.love == 2);
    setNeedsLayout();
}

// The callbacks and `type` are not reset here and carry over from the last use; a screen that
// wants a corner button has to show it again after each dequeue.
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
    // A tile 245 high gets a cover of 150; one lower than 95 gets a cover of zero height, not a
    // negative one.
    const double coverHeight = std::max(0.0, h - footerHeight);
    coverImageView->setFrame(ui::Rect(0, 0, w, coverHeight));
    playImageView->setFrame(ui::Rect((w - 30) / 2, (coverHeight - 30) / 2, 30, 30));
    collectionButton->setFrame(ui::Rect(w - 34, 6, 28, 28));
    // Same frame as collectionButton, so showing both would stack them, delete on top.
    deleteButton->setFrame(ui::Rect(w - 34, 6, 28, 28));
    titleLabel->setFrame(ui::Rect(8, coverHeight + 8, w - 16, 40));
    avatarImageView->setFrame(ui::Rect(8, h - 34, 24, 24));
    loveButton->setFrame(ui::Rect(w - 78, h - 34, 70, 24));
    // Ends 4 points before loveButton: at a width of 170 the name runs from 38 to 88 and the
    // button starts at 92. Below a width of 120 the name gets no room.
    nameLabel->setFrame(ui::Rect(38, h - 34, std::max(0.0, w - 38 - 82), 24));
}

void FNPersonHomeCollectionCell::collectionButtonClick(ui::Button&)
{
    if (cancelCollectionClick)
        cancelCollectionClick(m_fModel);
}

// The heart and the count are not changed here; they follow when the screen calls setFModel with
// the updated post.
void FNPersonHomeCollectionCell::loveButtonAction(ui::Button&)
{
    if (loveButtonClick)
        loveButtonClick(m_fModel.itemId);
}

void FNPersonHomeCollectionCell::deleteButtonAction(ui::Button&)
{
    if (deleteButtonClick)
        deleteButtonClick(m_fModel);
}
