/*
 * CALC_USER_SETTINGS decides at compile time which place SettingsFileIn is given.
 */
#include "settingsplace.h"
#include "settings.h"

QString SettingsFilePath() {
#ifdef CALC_USER_SETTINGS
    return SettingsFileIn(TSettingsPlace::UserFolder);
#else
    return SettingsFileIn(TSettingsPlace::BesideProgram);
#endif
}
