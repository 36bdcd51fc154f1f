// The settings file beside the executable: options and window placement.
#include "settings.h"
#include "inidocument.h"
#include "themes.h"
#include "window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <span>

namespace {

const char* const SecOptions = "Opciones";
const char* const SecHistory = "Historial";
const char* const SecWindow = "Ventana";

} // namespace

QRect PlaceOnDesktop(const QRect& saved, const QSize& minimum, const QRect& desktop) {
    int l = saved.x();
    int t = saved.y();
    int w = std::max(saved.width(), minimum.width());
    int h = std::max(saved.height(), minimum.height());
    // Without a known desktop there is nothing to pull the window back onto.
    if (desktop.isEmpty())
        return QRect(l, t, w, h);
    const int dl = desktop.x();
    const int dt = desktop.y();
    const int dw = desktop.width();
    const int dh = desktop.height();
    // A window larger than the desktop is shrunk to it and then must lie
    // wholly on it, or its bottom keys would stay out of reach.
    const bool shrunkW = w > dw;
    const bool shrunkH = h > dh;
    w = std::min(w, dw);
    h = std::min(h, dh);
    l = std::max(l, dl);
    t = std::max(t, dt);
    // Less than 100 px of the window would show: centre it instead.
    if (l > dl + dw - 100)
        l = dl + (dw - w) / 2;
    if (t > dt + dh - 100)
        t = dt + (dh - h) / 2;
    if (shrunkW)
        l = dl;
    if (shrunkH)
        t = dt;
    return QRect(l, t, w, h);
}

QRect FirstPlacement(const QSize& size, const QSize& minimum, const QRect& available) {
    if (available.isEmpty())
        return QRect(QPoint(0, 0), size);
    const int w = std::max(std::min(size.width(), available.width()), minimum.width());
    const int h = std::max(std::min(size.height(), available.height()), minimum.height());
    // Centred; where even the minimum is larger than the screen, the top-left
    // corner (menu bar, first keys) stays on it.
    const int l = std::max(available.x() + (available.width() - w) / 2, available.x());
    const int t = std::max(available.y() + (available.height() - h) / 2, available.y());
    return QRect(l, t, w, h);
}

QRect TfrmCalc::VirtualDesktop() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

// In the order they are written: a new file holds [Opciones], [Historial]
// and [Ventana] in this order.
std::span<const TSettingKey> TfrmCalc::SettingKeys() {
    using K = TSettingKey;
    static const TSettingKey keys[] = {
        {SecOptions, "Boton00", &TfrmCalc::FShow00, nullptr, false},
        {SecOptions, "Boton000", &TfrmCalc::FShow000, nullptr, false},
        {SecOptions, "Historial", &TfrmCalc::FShowHistory, nullptr, true},
        {SecOptions, "Tema", nullptr, &TfrmCalc::FThemeIndex, 0, K::KeepDefault, 0, ThemeCount - 1},
        {SecHistory, "TamLetra", nullptr, &TfrmCalc::FHistFontSize, 10, K::Clamp, MinHistFontSize,
         MaxHistFontSize},
        {SecHistory, "Ancho", nullptr, &TfrmCalc::FHistWidth, 230, K::Clamp, MinHistWidth,
         MaxHistWidth},
        {SecWindow, "Left", nullptr, &TfrmCalc::FWinLeft, 0, K::Any, 0, 0, true},
        {SecWindow, "Top", nullptr, &TfrmCalc::FWinTop, 0, K::Any, 0, 0, true},
        {SecWindow, "Width", nullptr, &TfrmCalc::FWinWidth, 0, K::Any, 0, 0, true},
        {SecWindow, "Height", nullptr, &TfrmCalc::FWinHeight, 0, K::Any, 0, 0, true},
        {SecWindow, "Maximizada", &TfrmCalc::FWinMaximized, nullptr, false, K::Any, 0, 0, true},
    };
    return keys;
}

void TfrmCalc::SetDefaultSettings() {
    for (const TSettingKey& k : SettingKeys()) {
        if (k.BoolField)
            this->*k.BoolField = k.Default != 0;
        else
            this->*k.IntField = k.Default;
    }
}

void TfrmCalc::LoadSettings() {
    if (!QFileInfo::exists(FIniPath))
        return;
    TIniDocument ini;
    if (!ini.Load(FIniPath))
        return;

    for (const TSettingKey& k : SettingKeys()) {
        const QString section = QString::fromLatin1(k.Section);
        const QString key = QString::fromLatin1(k.Key);
        if (k.BoolField) {
            this->*k.BoolField = ini.ReadBool(section, key, this->*k.BoolField);
            continue;
        }
        const qint32 value = ini.ReadInteger(section, key, this->*k.IntField);
        switch (k.Range) {
        case TSettingKey::Any:
            this->*k.IntField = value;
            break;
        case TSettingKey::Clamp:
            this->*k.IntField = std::clamp(value, k.Lower, k.Upper);
            break;
        case TSettingKey::KeepDefault:
            if (value >= k.Lower && value <= k.Upper)
                this->*k.IntField = value;
            break;
        }
    }
    FHasPlacement = FWinWidth >= 1 && FWinHeight >= 1;
}

void TfrmCalc::TrackHistoryWidth() {
    // A hidden panel keeps the width it had when it was last shown.
    if (FReady && FHistoryPanel->isVisible() && FHistoryPanel->width() >= 100)
        FHistWidth = FHistoryPanel->width();
}

void TfrmCalc::SaveSettings() {
    // The live normal placement, under the same rule as a move or resize.
    FormChangeBounds();
    TrackHistoryWidth();
    // A window minimized from the maximized state carries both flags.
    const Qt::WindowStates state = windowState();
    FWinMaximized = state.testFlag(Qt::WindowMaximized) && !state.testFlag(Qt::WindowMinimized);

    TIniDocument ini;
    // An existing file that cannot be read is left alone rather than replaced
    // by one that has lost the user's other sections.
    if (!ini.Load(FIniPath))
        return;
    for (const TSettingKey& k : SettingKeys()) {
        if (k.Placement && !FHasPlacement)
            continue;
        const QString section = QString::fromLatin1(k.Section);
        const QString key = QString::fromLatin1(k.Key);
        if (k.BoolField)
            ini.WriteBool(section, key, this->*k.BoolField);
        else
            ini.WriteInteger(section, key, this->*k.IntField);
    }
    // Failures are dropped: the options stay in force and the next save retries.
    // A file in the user's configuration folder may be the first one there.
    QDir().mkpath(QFileInfo(FIniPath).absolutePath());
    static_cast<void>(ini.Save(FIniPath));
}

void TfrmCalc::RestorePlacement() {
    if (!FHasPlacement)
        return;
    const QRect saved(FWinLeft, FWinTop, FWinWidth, FWinHeight);
    setGeometry(PlaceOnDesktop(saved, minimumSize(), VirtualDesktop()));
    if (FWinMaximized)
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
