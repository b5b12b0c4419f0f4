#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

// A row of star pictures showing a score: the first `score` stars bright, the rest dark. This
// one only displays (it takes no touches).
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

private:
    void rebuild();
    std::string m_bright, m_dark;
    long m_score = 0;
    double m_spacing = 0, m_side = 0;
    long m_count = 5;
};

}
