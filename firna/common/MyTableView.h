#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"

// A table that lets its pan run together with any other pan, for a table nested in another
// scroll view. Nothing in the app makes one.
class MyTableView : public ui::TableView, public ui::GestureRecognizerDelegate {
public:
    using ui::TableView::TableView;

    // YES only when both recognisers are pans.
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& gestureRecognizer,
        ui::GestureRecognizer& otherGestureRecognizer) override;
};
