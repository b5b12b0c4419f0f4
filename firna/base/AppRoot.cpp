/*
 * Finds the application's root by casting the application delegate to AppRoot.
 */
#include "firna/base/AppRoot.h"

#include "platform/ui/Application.h"

AppRoot* AppRoot::shared()
{
    return dynamic_cast<AppRoot*>(ui::Application::shared().delegate().get());
}
