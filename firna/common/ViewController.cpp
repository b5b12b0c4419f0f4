/*
 * Adds nothing to its base: loading only runs the base's step.
 */
#include "firna/common/ViewController.h"

void ViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
}
