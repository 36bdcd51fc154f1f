// Test access to the window's state that nothing on screen shows.
#pragma once

#include "window.h"

#include <optional>

struct TfrmCalcProbe : TfrmCalc {
    using TfrmCalc::TfrmCalc;

    // The engine's values behind the display (the entry as a number, the
    // pending operator, the memory).
    using TfrmCalc::FEngine;
    // Where the settings go, and whether the window has finished starting.
    using TfrmCalc::FIniPath;
    using TfrmCalc::FReady;
    // The remembered placement, also before the window is shown.
    using TfrmCalc::FHasPlacement;
    using TfrmCalc::FWinHeight;
    using TfrmCalc::FWinLeft;
    using TfrmCalc::FWinTop;
    using TfrmCalc::FWinWidth;
    // The history width loaded from the settings, before a layout shows it.
    using TfrmCalc::FHistWidth;
    // The result file named on the command line.
    using TfrmCalc::FOutFile;

    // A desktop rectangle in place of the real screens, for placement tests.
    std::optional<QRect> FakeDesktop;
    QRect VirtualDesktop() const override {
        return FakeDesktop ? *FakeDesktop : TfrmCalc::VirtualDesktop();
    }
};
