#pragma once

#include "platform/ui/DelegateRef.h"

class HBLockSliderView;

// What a slide-to-unlock bar (HBLockSliderView) tells the screen that holds it.
class HBLockSliderDelegate : public ui::DelegateProtocol {
public:
    // The slider moved under the finger.
    virtual void sliderValueChanging(HBLockSliderView&) { }
    // The finger was lifted; `value` is as it stood at the release.
    virtual void sliderEndValueChanged(HBLockSliderView&) { }
};
