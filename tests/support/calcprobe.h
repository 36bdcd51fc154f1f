// Test access to the window's state that nothing on screen shows. The one
// friend of the window: tests and benchmarks read its fields through here.
#pragma once

#include "window.h"

class TfrmCalcProbe : public TfrmCalc {
public:
    using TfrmCalc::TfrmCalc;

    // Whether the window has finished starting.
    using TfrmCalc::FReady;
    // The history list and the lines behind it.
    using TfrmCalc::FHistoryList;
    using TfrmCalc::FHistoryModel;
};
