// Test access to the window's fields and components.
#pragma once

#include "window.h"

#include <optional>

struct TfrmCalcProbe : TfrmCalc {
    using TfrmCalc::TfrmCalc;

    using TfrmCalc::AddHistoryButton;
    using TfrmCalc::AddMenuItem;
    using TfrmCalc::FormClose;

    using TfrmCalc::FEngine;
    using TfrmCalc::FTheme;
    using TfrmCalc::FThemeIndex;
    using TfrmCalc::FShowHistory;
    using TfrmCalc::FShow00;
    using TfrmCalc::FShow000;
    using TfrmCalc::FHistFontSize;
    using TfrmCalc::FHistWidth;
    using TfrmCalc::FIniPath;
    using TfrmCalc::FWinLeft;
    using TfrmCalc::FWinTop;
    using TfrmCalc::FWinWidth;
    using TfrmCalc::FWinHeight;
    using TfrmCalc::FWinMaximized;
    using TfrmCalc::FHasPlacement;
    using TfrmCalc::FReady;
    using TfrmCalc::FPickMode;
    using TfrmCalc::FOutFile;

    using TfrmCalc::FMainPanel;
    using TfrmCalc::FDisplayPanel;
    using TfrmCalc::FInfoPanel;
    using TfrmCalc::FKeypadPanel;
    using TfrmCalc::FLastRow;
    using TfrmCalc::FHistoryPanel;
    using TfrmCalc::FHistoryTitlePanel;
    using TfrmCalc::FHistoryButtonsPanel;
    using TfrmCalc::FAcceptPanel;
    using TfrmCalc::FDisplayEdit;
    using TfrmCalc::FExprLabel;
    using TfrmCalc::FMemoryLabel;
    using TfrmCalc::FHistoryTitle;
    using TfrmCalc::FHistoryList;
    using TfrmCalc::FSplitter;
    using TfrmCalc::FMainMenu;
    using TfrmCalc::FMenuShowHistory;
    using TfrmCalc::FMenuReturnResult;
    using TfrmCalc::FMenuShow00;
    using TfrmCalc::FMenuShow000;
    using TfrmCalc::FMenuHistFont;
    using TfrmCalc::FMenuThemes;
    using TfrmCalc::FAcceptButton;
    using TfrmCalc::FHistoryModel;

    // A desktop rectangle in place of the real screens, for placement tests.
    std::optional<QRect> FakeDesktop;
    QRect VirtualDesktop() const override {
        return FakeDesktop ? *FakeDesktop : TfrmCalc::VirtualDesktop();
    }
};
