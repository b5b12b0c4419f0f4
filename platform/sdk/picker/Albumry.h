#pragma once

#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

namespace picker {

// The album picker that screens start on themselves and that answers once with the chosen
// picture. There is no album to browse here: the picture it answers with is the one chosen
// beforehand (the runner's `album FILE`, or a test); with none chosen it answers with an error.
// The answer comes on the main loop.
class Albumry {
public:
    using Completion = std::function<void(Albumry& picker, const std::optional<std::string>& error, ui::ImagePtr image)>;

    static Albumry& shared();
    void startWithVC(ui::ViewController& controller);
    void setPickerCompletion(Completion completion) { m_completion = std::move(completion); }

    // The picture the next pick returns (null: none, the pick fails).
    void setNextPicture(ui::ImagePtr image) { m_next = std::move(image); }
    void reset();

private:
    Completion m_completion;
    ui::ImagePtr m_next;
    bool m_started = false;
};

}
