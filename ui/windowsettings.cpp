// The window's options: loaded at start, saved on every change and on close,
// and the placement restored onto the screens there are.
#include "settings.h"
#include "window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <functional>

#ifdef Q_OS_WIN
#include <dwmapi.h>
#include <qt_windows.h>
#endif

namespace {

// The screens' areas that windows may take (taskbars and panels left out),
// the primary screen's first.
QList<QRect> AvailableAreas() {
    QList<QRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.append(screen->availableGeometry());
    }
    return areas;
}

// Wayland leaves a window's position to the compositor.
bool WindowsPlaceThemselves() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Calls back on every expose of one window: on X11 the first one comes once
// the window manager has framed and mapped the window.
class TExposeWatch : public QObject {
public:
    TExposeWatch(QWindow* window, std::function<void()> onExpose)
        : QObject(window), FOnExpose(std::move(onExpose)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose)
            FOnExpose();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FOnExpose;
};

// The window's frame, title bar and borders, in the window's own pixels.
QMargins FrameOf(const QWindow* window) {
#ifdef Q_OS_WIN
    // Qt takes the borders of Windows 10 for invisible resize handles and
    // leaves them out by a fixed guess; where they are drawn (Wine, classic
    // themes) the frame would overhang the screen. The compositor's bounds
    // are the frame as drawn, in device pixels like the client's.
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    RECT outer{};
    if (FAILED(DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &outer, sizeof outer)) &&
        !GetWindowRect(hwnd, &outer))
        return window->frameMargins();
    RECT client{};
    POINT origin{0, 0};
    if (!GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin))
        return window->frameMargins();
    // A part of a device pixel counts as a whole one.
    const qreal ratio = window->devicePixelRatio();
    const auto logical = [ratio](LONG device) {
        return device > 0 ? int(std::ceil(device / ratio)) : 0;
    };
    return QMargins(logical(origin.x - outer.left), logical(origin.y - outer.top),
                    logical(outer.right - (origin.x + client.right)),
                    logical(outer.bottom - (origin.y + client.bottom)));
#else
    return window->frameMargins();
#endif
}

} // namespace

bool CanStayOnTop() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void TfrmCalc::ApplyStayOnTop() {
    if (!CanStayOnTop() || FOptions.FStayOnTop == bool(windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, FOptions.FStayOnTop);
    // A window on the screen is told directly: setWindowFlags would make it
    // anew, hidden, under another native window.
    if (QWindow* handle = windowHandle()) {
        overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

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
    // The frame is not known before the window is on the screen; FitOnScreen
    // counts it then.
    ApplyPlacement(PlaceOnScreens(saved, minimumSize(), AvailableAreas(), QMargins()));
    if (FOptions.FWinMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmCalc::ApplyPlacement(const QRect& bounds) {
    if (WindowsPlaceThemselves()) {
        if (bounds != geometry())
            setGeometry(bounds);
    } else if (bounds.size() != size()) {
        resize(bounds.size());
    }
}

void TfrmCalc::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (FFitPending && !FExposeWatch && windowHandle())
        FExposeWatch = new TExposeWatch(windowHandle(), [this] { QueueFitOnScreen(); });
}

void TfrmCalc::QueueFitOnScreen() {
    if (!FFitPending || FFitQueued)
        return;
    FFitQueued = true;
    // After the event at hand: the window is not moved from inside its own
    // expose, move or resize handling.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FFitQueued = false;
            FitOnScreen();
        },
        Qt::QueuedConnection);
}

void TfrmCalc::FitOnScreen() {
    const QWindow* handle = windowHandle();
    if (!FFitPending || !handle || !handle->isExposed())
        return;
    // Shown maximized: the normal bounds set before the show stay as they are.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        FFitPending = false;
        delete FExposeWatch;
        return;
    }
    const QMargins frame = FrameOf(handle);
    if (FFittedFrame == frame)
        return;
    FFittedFrame = frame;
    // Without a window manager the frame stays empty and the window may still
    // get one later; once it has one, the start's placement is done.
    if (!frame.isNull()) {
        FFitPending = false;
        delete FExposeWatch;
    }
    // A fractional scale rounds the screen, the window's position and each
    // margin to whole device pixels, either way: a logical pixel more on each
    // side keeps the frame on the screen all the same.
    const qreal ratio = handle->devicePixelRatio();
    const QMargins slack = ratio == std::floor(ratio) ? QMargins() : QMargins(1, 1, 1, 1);
    ApplyPlacement(PlaceOnScreens(geometry(), minimumSize(), AvailableAreas(), frame + slack));
}

void TfrmCalc::FormClose() {
    if (!FPickMode)
        SaveSettings();
}

void TfrmCalc::closeEvent(QCloseEvent* event) {
    FormClose();
    QMainWindow::closeEvent(event);
}
