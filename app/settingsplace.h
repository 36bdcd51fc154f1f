// Where this build keeps its settings: the one thing the packaged build does
// otherwise. settingsplace.cpp is compiled once for each choice, and each
// program links exactly one of them (app/CMakeLists.txt).
#pragma once

#include <QString>

// Beside the executable, or, for an installed package, in the user's
// configuration folder (see SettingsFileIn). Needs the application's name, so
// call it after SetUpApplication.
QString SettingsFilePath();
