#pragma once

// The composition root's services: the one Api over HTTP, with the domain clients made on it that
// it hands to the screens (ApiClients), and the feedback the floors below the screens show
// (UserFeedback). The app owns them; install() hands them to the screens and the floors. Runs before main in every program that
// links the app (StartAppServices.cpp); tests run it again to put back what they replaced.
namespace app_services {

void install();

}
