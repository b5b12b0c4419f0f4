// firnaApp: the skier app on Linux.
#include "app/AppDelegate.h"

#include "ui/Application.h"

#include <memory>

int main(int, char**)
{
    return ui::Application::main(std::make_shared<AppDelegate>());
}
