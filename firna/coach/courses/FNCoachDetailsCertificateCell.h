#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/coach/courses/FNCoachDetailsModels.h"

#include <memory>

// The coach page's certificate card: name, description and a strip of the certificate's pictures.
class FNCoachDetailsCertificateCell : public FNBaseViewCell {
public:
    void setModel(const FNCoachCertificateInfoModel& certificate);
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    FNCoachCertificateInfoModel model;
    std::shared_ptr<ui::Label> titleLabel, contentLabel;
    std::shared_ptr<ui::View> picContentView;
};
