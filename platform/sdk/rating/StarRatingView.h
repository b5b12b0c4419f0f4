#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// A row of star pictures showing a score: the first `score` stars bright, the rest dark. It only
// displays, unless input is enabled: then a finger on the row (down or moving) sets the score to
// the stars up to and including the one under it, and `scoreChanged` hears each new score.
namespace rating {

class StarRatingView : public ui::View {
public:
    static std::shared_ptr<StarRatingView> create(std::string brightImage, std::string darkImage, long score, double spacing,
        double starSide, long starCount = 5);
    StarRatingView(std::string brightImage, std::string darkImage, long score, double spacing, double starSide, long starCount);

    long score() const { return m_score; }
    // The score is kept between 0 and the number of stars.
    void setScore(long score);
    // The width and height the stars take.
    ui::Size intrinsicSize() const;

    // The input mode (off by default).
    void setInputEnabled(bool enabled);
    bool inputEnabled() const { return m_input; }
    // The score as the form reads it back (a whole number of stars).
    double floatScore() const { return static_cast<double>(m_score); }
    std::function<void(double score)> scoreChanged;

    void touchesBegan(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch& touch) override;
    bool tracksDrags() const override { return m_input; }
    void touchesEnded(const ui::Touch& touch) override;

private:
    void rebuild();
    void touchedAt(const ui::Touch& touch);
    bool m_input = false;
    std::string m_bright, m_dark;
    long m_score = 0;
    double m_spacing = 0, m_side = 0;
    long m_count = 5;
};

}
