// The settings file beside the executable: options and window placement.
#include "inidocument.h"
#include "ucalcform.h"

#include <QCloseEvent>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>

#include <algorithm>

namespace {

const QString SecOptions = QStringLiteral("Opciones");
const QString SecHistory = QStringLiteral("Historial");
const QString SecWindow = QStringLiteral("Ventana");

// The history panel's width as the user left it. While the panel is hidden
// QSplitter shrinks its geometry to the minimum, but remembers the width it
// will give back: that one is in the splitter's saved state. -1: unknown.
int HistoryPanelWidth(const QSplitter* splitter, const QWidget* panel) {
    const int index = splitter ? splitter->indexOf(const_cast<QWidget*>(panel)) : -1;
    if (panel->isVisible() || index < 0)
        return panel->width();
    QDataStream stream(splitter->saveState());
    qint32 marker = 0;
    qint32 version = 0;
    QList<int> sizes;
    stream >> marker >> version >> sizes;
    if (stream.status() != QDataStream::Ok || index >= sizes.size())
        return -1;
    return sizes[index];
}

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
    w = std::min(w, dw);
    h = std::min(h, dh);
    l = std::max(l, dl);
    t = std::max(t, dt);
    // Less than 100 px of the window would show: centre it instead.
    if (l > dl + dw - 100)
        l = dl + (dw - w) / 2;
    if (t > dt + dh - 100)
        t = dt + (dh - h) / 2;
    return QRect(l, t, w, h);
}

QRect TfrmCalc::VirtualDesktop() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

void TfrmCalc::LoadSettings() {
    if (!QFileInfo::exists(FIniPath))
        return;
    TIniDocument ini;
    if (!ini.Load(FIniPath))
        return;

    FShow00 = ini.ReadBool(SecOptions, QStringLiteral("Boton00"), FShow00);
    FShow000 = ini.ReadBool(SecOptions, QStringLiteral("Boton000"), FShow000);
    FShowHistory = ini.ReadBool(SecOptions, QStringLiteral("Historial"), FShowHistory);
    const qint32 theme = ini.ReadInteger(SecOptions, QStringLiteral("Tema"), FThemeIndex);
    if (theme >= 0 && theme <= 5)
        FThemeIndex = theme;

    FWinWidth = ini.ReadInteger(SecWindow, QStringLiteral("Width"), 0);
    FWinHeight = ini.ReadInteger(SecWindow, QStringLiteral("Height"), 0);
    FWinLeft = ini.ReadInteger(SecWindow, QStringLiteral("Left"), 0);
    FWinTop = ini.ReadInteger(SecWindow, QStringLiteral("Top"), 0);
    FWinMaximized = ini.ReadBool(SecWindow, QStringLiteral("Maximizada"), false);
    FHasPlacement = FWinWidth >= 1 && FWinHeight >= 1;

    FHistFontSize =
        std::clamp(ini.ReadInteger(SecHistory, QStringLiteral("TamLetra"), FHistFontSize), 6, 48);
    FHistWidth =
        std::clamp(ini.ReadInteger(SecHistory, QStringLiteral("Ancho"), FHistWidth), 140, 800);
}

void TfrmCalc::SaveSettings() {
    // The live normal placement, under the same rule as a move or resize.
    FormChangeBounds();
    // A hidden panel keeps the width it had when it was last shown.
    if (FReady && FHistoryPanel) {
        const int width = HistoryPanelWidth(FSplitter, FHistoryPanel);
        if (width >= 100)
            FHistWidth = width;
    }

    TIniDocument ini;
    // An existing file that cannot be read is left alone rather than replaced
    // by one that has lost the user's other sections.
    if (!ini.Load(FIniPath))
        return;
    ini.WriteBool(SecOptions, QStringLiteral("Boton00"), FShow00);
    ini.WriteBool(SecOptions, QStringLiteral("Boton000"), FShow000);
    ini.WriteBool(SecOptions, QStringLiteral("Historial"), FShowHistory);
    ini.WriteInteger(SecOptions, QStringLiteral("Tema"), FThemeIndex);
    ini.WriteInteger(SecHistory, QStringLiteral("TamLetra"), FHistFontSize);
    ini.WriteInteger(SecHistory, QStringLiteral("Ancho"), FHistWidth);
    if (FHasPlacement) {
        ini.WriteInteger(SecWindow, QStringLiteral("Left"), FWinLeft);
        ini.WriteInteger(SecWindow, QStringLiteral("Top"), FWinTop);
        ini.WriteInteger(SecWindow, QStringLiteral("Width"), FWinWidth);
        ini.WriteInteger(SecWindow, QStringLiteral("Height"), FWinHeight);
        // A window minimized from the maximized state carries both flags.
        const Qt::WindowStates state = windowState();
        ini.WriteBool(SecWindow, QStringLiteral("Maximizada"),
                      state.testFlag(Qt::WindowMaximized) && !state.testFlag(Qt::WindowMinimized));
    }
    // Failures are dropped: the options stay in force and the next save retries.
    // A file in the user's configuration folder may be the first one there.
    QDir().mkpath(QFileInfo(FIniPath).absolutePath());
    ini.Save(FIniPath);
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
