// The window's options: loaded at start, saved on every change and on close,
// and the placement restored onto the screens there are.
#include "settings.h"
#include "window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The rectangle enclosing all monitors.
QRect VirtualDesktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

} // namespace

void TfrmCalc::LoadSettings() {
    ReadSettings(FIniPath, FOptions);
}

void TfrmCalc::TrackHistoryWidth() {
    // A hidden panel keeps the width it had when it was last shown.
    if (FReady && FHistoryPanel->isVisible() && FHistoryPanel->width() >= 100)
        FOptions.FHistWidth = FHistoryPanel->width();
}

void TfrmCalc::SaveSettings() {
    // The live normal placement, under the same rule as a move or resize.
    FormChangeBounds();
    TrackHistoryWidth();
    // A window minimized from the maximized state carries both flags.
    const Qt::WindowStates state = windowState();
    FOptions.FWinMaximized =
        state.testFlag(Qt::WindowMaximized) && !state.testFlag(Qt::WindowMinimized);
    // Failures are dropped: the options stay in force and the next save retries.
    static_cast<void>(WriteSettings(FIniPath, FOptions));
}

void TfrmCalc::RestorePlacement() {
    if (!FOptions.FHasPlacement)
        return;
    const QRect saved(FOptions.FWinLeft, FOptions.FWinTop, FOptions.FWinWidth, FOptions.FWinHeight);
    setGeometry(PlaceOnDesktop(saved, minimumSize(), VirtualDesktop()));
    if (FOptions.FWinMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmCalc::FormClose() {
    if (!FPickMode)
        SaveSettings();
}

void TfrmCalc::closeEvent(QCloseEvent* event) {
    FormClose();
    QMainWindow::closeEvent(event);
}
