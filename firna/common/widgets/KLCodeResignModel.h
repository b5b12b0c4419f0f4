#pragma once

#include <string>
#include <string_view>
#include <vector>

// The editing rules of KLCodeResignView without its views: which place holds what, how many
// places are filled, and which handler hears of an edit. The view feeds every proposed change
// of its hidden field through shouldChange() and mirrors the places on screen.
class KLCodeResignModel {
public:
    enum class Report {
        None, // no handler hears of this edit
        Completed, // the last place was filled: the completed handler (else the incomplete one)
        UnCompleted, // the code is still incomplete: the incomplete handler
    };

    struct Change {
        bool allowed = false; // whether the field takes the edit
        bool resignsKeyboard = false; // the Done key: the field gives up the keyboard
        Report report = Report::None;
        std::string code; // what the handler receives
    };

    // A place count of 0 or less becomes 4.
    explicit KLCodeResignModel(int codeBits = 4);

    int codeBits() const { return m_codeBits; }
    int currIndex() const { return m_currIndex; }
    // What place i was last given to show (empty when cleared).
    const std::string& place(int index) const;

    // A proposed replacement of the hidden field whose text is `fieldText` before the edit.
    Change shouldChange(std::string_view fieldText, std::string_view replacement);

    // True when the whole text is one integer: an optional sign followed by digits.
    static bool judgePureInt(std::string_view text);

private:
    int m_codeBits;
    int m_currIndex = 0;
    std::vector<std::string> m_places;
};
