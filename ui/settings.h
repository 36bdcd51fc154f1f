// The settings file's keys and the bounds of the options it holds.
#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <array>

class TfrmCalc;

// The history list's font sizes, in points: the bounds of every change and
// the sizes offered in the menu.
inline constexpr int MinHistFontSize = 6;
inline constexpr int MaxHistFontSize = 48;
inline constexpr std::array<int, 10> HistFontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24};

// The history panel's width, in pixels: its minimum, and the widest a start
// gives it back.
inline constexpr int MinHistWidth = 140;
inline constexpr int MaxHistWidth = 800;
// The panel itself may be narrower than a saved width: 440 - 300 - 5, so that
// it fits beside the narrowest main panel and the handle.
inline constexpr int MinHistPanelWidth = 135;

// One key of the settings file and the window field it holds.
struct TSettingKey {
    enum TRange {
        Any,        // taken as read
        Clamp,      // pulled into Lower..Upper
        KeepDefault // outside Lower..Upper the field keeps its default
    };
    const char* Section;
    const char* Key;
    bool TfrmCalc::*BoolField = nullptr;
    qint32 TfrmCalc::*IntField = nullptr;
    qint32 Default = 0;
    TRange Range = Any;
    qint32 Lower = 0;
    qint32 Upper = 0;
    // Written only once the window has a placement to remember.
    bool Placement = false;
};

// Pure placement rule: the saved bounds pulled onto the virtual desktop.
QRect PlaceOnDesktop(const QRect& saved, const QSize& minimum, const QRect& desktop);
// First start: the built-in size, shrunk to the available screen area (never
// below the minimum), centred and pulled fully onto it.
QRect FirstPlacement(const QSize& size, const QSize& minimum, const QRect& available);
