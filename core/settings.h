// The settings file: the options and window placement it holds, how they are
// read and written, and where the file lives.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <array>

// The history list's font sizes, in points: the bounds of every change and
// the sizes offered in the menu.
inline constexpr int MinHistFontSize = 6;
inline constexpr int MaxHistFontSize = 48;
inline constexpr std::array<int, 10> HistFontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24};

// The history panel's width, in pixels: its minimum, and the widest a start
// gives it back.
inline constexpr int MinHistWidth = 140;
inline constexpr int MaxHistWidth = 800;

// How many lines the kept history holds, at most: its bounds and default.
inline constexpr int MinKeptLines = 100;
inline constexpr int MaxKeptLines = 1000000;
inline constexpr int DefaultKeptLines = 1000;

// The user's options and the remembered window placement, with their
// defaults: everything the settings file holds.
struct TCalcOptions {
    qint32 FThemeIndex = 0;
    bool FShowHistory = true;
    bool FShow00 = false;
    bool FShow000 = false;
    qint32 FHistFontSize = 10;
    qint32 FHistWidth = 230;
    // Chained operators and the memory keys write history lines too.
    bool FEveryStep = false;
    // The history lines are kept in a file beside the settings and read back
    // at the next start; the panel then holds the newest FHistoryMax lines.
    bool FKeepHistory = false;
    qint32 FHistoryMax = DefaultKeptLines;
    // The window stays above ordinary windows.
    bool FStayOnTop = false;
    // The last bounds in the normal state (neither maximized nor minimized).
    qint32 FWinLeft = 0;
    qint32 FWinTop = 0;
    qint32 FWinWidth = 0;
    qint32 FWinHeight = 0;
    bool FWinMaximized = false;
    // FWinLeft..FWinHeight hold a usable placement.
    bool FHasPlacement = false;
    // The folder the history was last saved in, offered by the next save
    // dialog; empty for none. Kept here, not in Qt's own settings.
    QString FSaveFolder{};

    bool operator==(const TCalcOptions&) const = default;
};

// Reads the file over the options: what the file lacks keeps its value, and
// a missing or unreadable file changes nothing.
void ReadSettings(const QString& path, TCalcOptions& options);
// Sets every key in the file, keeping the user's other lines; the placement
// only when there is one. False when the file could not be read or written.
// With since (the options as this window last read or saved them), only the
// keys whose option has changed since then, and those the file lacks, are
// set: what another window saved meanwhile stays.
bool WriteSettings(const QString& path, const TCalcOptions& options,
                   const TCalcOptions* since = nullptr);

// Pure placement rule: the window's bounds (its client area) moved, and
// shrunk if need be, so that its whole frame (bounds plus frame margins,
// title bar included) lies inside the available area of the screen holding
// the largest part of it; holding none, the first area (the primary
// screen's). Never below the minimum size: where even that does not fit, the
// frame's top-left corner stays on the screen. Without areas, only the
// minimum applies.
QRect PlaceOnScreens(const QRect& bounds, const QSize& minimum, const QList<QRect>& available,
                     const QMargins& frame);
// First start: the built-in size, shrunk to the available screen area (never
// below the minimum), centred and pulled fully onto it.
QRect FirstPlacement(const QSize& size, const QSize& minimum, const QRect& available);

// Where the settings file lives.
enum class TSettingsPlace {
    // Beside the executable, with its name and ".ini": a program run from the
    // folder it was copied into.
    BesideProgram,
    // In the user's configuration folder: an installed program may not write
    // its own folder (/usr/bin).
    UserFolder,
};
// The settings file's path at that place. Needs the application object, for
// the executable's path and the application's name.
QString SettingsFileIn(TSettingsPlace place);
// calculadora.ini in the user's configuration folder: $XDG_CONFIG_HOME when
// it is an absolute path, else ~/.config, with the home folder taken from the
// user database when HOME is unset or empty.
QString UserSettingsFilePath();
