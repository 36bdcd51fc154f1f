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
    FSettingsRead = FOptions;
}

void TfrmCalc::TrackHistoryWidth() {
    // A hidden panel keeps the width it had when it was last shown.
    if (!FReady || !FHistoryPanel->isVisible() || FHistoryPanel->width() < 100)
        return;
    // A window too small for the panel's width squeezes it; the width the
    // user gave it is what the panel takes back when the window grows.
    const bool squeezed = FMainPanel->width() <= FMainPanel->minimumWidth() &&
                          FHistoryPanel->width() < FOptions.FHistWidth;
    if (!squeezed)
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
    // Only this window's changes: another window may have saved its own.
    if (WriteSettings(FIniPath, FOptions, &FSettingsRead))
        FSettingsRead = FOptions;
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
