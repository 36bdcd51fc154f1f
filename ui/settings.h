// The settings file's rules that stand apart from the window.
#pragma once

#include <QRect>
#include <QSize>
#include <array>

inline constexpr std::array<int, 10> HistFontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24};

// Pure placement rule: the saved bounds pulled onto the virtual desktop.
QRect PlaceOnDesktop(const QRect& saved, const QSize& minimum, const QRect& desktop);
// First start: the built-in size, shrunk to the available screen area (never
// below the minimum), centred and pulled fully onto it.
QRect FirstPlacement(const QSize& size, const QSize& minimum, const QRect& available);
