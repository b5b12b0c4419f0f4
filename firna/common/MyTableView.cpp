/*
 * Decides by the recognisers' run-time types, so subclasses of the pan recogniser count as pans
 * too.
 */
#include "firna/common/MyTableView.h"

bool MyTableView::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& gestureRecognizer,
    ui::GestureRecognizer& otherGestureRecognizer)
{
    return dynamic_cast<ui::PanGestureRecognizer*>(&gestureRecognizer) != nullptr
        && dynamic_cast<ui::PanGestureRecognizer*>(&otherGestureRecognizer) != nullptr;
}
