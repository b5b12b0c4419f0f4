#pragma once

// The app's settings (docs/settings.md): the build-time values of its FIRNA_* names, and the
// platform configured from them. The platform names none of them: each stand-in is handed a
// source that reads the app's setting whenever the stand-in needs it, so a value set at run time
// (the runner, a test, the embedded server's address) takes effect where it is next read.

namespace platform_settings {

// Installs the build-time values as core::Settings' defaults and hands every stand-in its
// sources. Runs before main in every program that links the app (StartPlatformSettings.cpp);
// running it again changes nothing.
void install();

}
