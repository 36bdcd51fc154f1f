// Test access to the window's state that nothing on screen shows.
#pragma once

#include "window.h"

struct TfrmCalcProbe : TfrmCalc {
    using TfrmCalc::TfrmCalc;

    // Whether the window has finished starting.
    using TfrmCalc::FReady;
};
