// The window's options: what a start reads from the settings file, and what
// option changes, moves and closing write there.
#include "calcprobe.h"
#include "settingsfixture.h"
#include "testutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

TEST_F(Settings, FirstCloseWritesTheWholeFile) {
    TfrmCalcProbe w(nullptr, FPath);
    EXPECT_FALSE(QFile::exists(FPath));
    w.setGeometry(QRect(QPoint(330, 172), w.geometry().size()));
    w.close();
    EXPECT_EQ(ReadIni(), FirstSave);
}

TEST_F(Settings, ClosingInPickModeLeavesTheFileButOptionChangesSave) {
    TfrmCalcProbe w(nullptr, FPath);
    w.SetPickMode(true);
    w.close();
    EXPECT_FALSE(QFile::exists(FPath));
    w.FontBiggerClick();
    EXPECT_TRUE(Contains(ReadIni(), "TamLetra=11\r\n"));
}

TEST_F(Settings, TwoWindowsKeepEachOthersChanges) {
    WriteIni("[Opciones]\r\nHistorial=1\r\nTema=0\r\n\r\n[Otros]\r\nClave=5\r\n");
    TfrmCalcProbe first(nullptr, FPath);
    TfrmCalcProbe second(nullptr, FPath);
    second.ShowHistoryClick();
    ChooseTheme(&first, 3);
    first.close();
    const std::string ini = ReadIni();
    EXPECT_TRUE(Contains(ini, "Historial=0\r\n")) << "the history the second window hid";
    EXPECT_TRUE(Contains(ini, "Tema=3\r\n")) << "the theme the first window chose";
    EXPECT_TRUE(Contains(ini, "[Otros]\r\nClave=5\r\n"));
    // A window that changes an option back writes it, whatever the file holds.
    second.ShowHistoryClick();
    EXPECT_TRUE(Contains(ReadIni(), "Historial=1\r\n"));
}

TEST_F(Settings, LoadedOptionsReachTheWindow) {
    struct Case {
        const char* ini;
        std::function<void(TfrmCalcProbe&)> check;
    };
    const Case cases[] = {
        {"[Opciones]\nBoton00=1\nBoton000=1",
         [](auto& w) {
             EXPECT_NE(KeyNamed(&w, QStringLiteral("Doble cero")), nullptr);
             EXPECT_NE(KeyNamed(&w, QStringLiteral("Triple cero")), nullptr);
         }},
        {"[Opciones]\nBoton00=0",
         [](auto& w) { EXPECT_EQ(KeyNamed(&w, QStringLiteral("Doble cero")), nullptr); }},
        {"[Opciones]\nHistorial=", [](auto& w) { EXPECT_TRUE(HistoryList(&w)->isVisibleTo(&w)); }},
        {"[Opciones]\nHistorial=0",
         [](auto& w) { EXPECT_FALSE(HistoryList(&w)->isVisibleTo(&w)); }},
        {"[Opciones]\nTema=5", [](auto& w) { EXPECT_EQ(ThemeInForce(&w), 5); }},
        {"[Historial]\nTamLetra=14", [](auto& w) { EXPECT_EQ(HistoryFontSize(&w), 14); }},
        {"[Historial]\nAncho=300",
         [](auto& w) {
             w.show();
             QApplication::processEvents();
             EXPECT_EQ(Part(&w, QStringLiteral("historyPanel"))->width(), 300);
         }},
        // No usable placement: the built-in size, not maximized.
        {"[Ventana]\nLeft=5\nTop=5\nWidth=0\nHeight=600\nMaximizada=1",
         [](auto& w) {
             EXPECT_EQ(w.geometry().size(), QSize(660, 480));
             EXPECT_FALSE(w.isMaximized());
         }},
        {"[Ventana]\nLeft=5\nTop=5\nWidth=700\nMaximizada=1",
         [](auto& w) { EXPECT_FALSE(w.isMaximized()); }},
        {"[Ventana]\nLeft=5\nTop=6\nWidth=700\nHeight=500",
         [](auto& w) { EXPECT_EQ(w.geometry(), QRect(5, 6, 700, 500)); }},
        // Pulled onto the screen, at least the window's minimum size, its right
        // edge at the screen's.
        {"[Ventana]\nLeft=5000\nTop=6\nWidth=200\nHeight=100",
         [](auto& w) {
             const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
             ASSERT_LE(screen.top(), 6);
             EXPECT_EQ(w.geometry(), QRect(screen.right() + 1 - 440, 6, 440, 380));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        WriteIni(c.ini);
        TfrmCalcProbe w(nullptr, FPath);
        c.check(w);
    }
}

// Once the window is on the screen its whole frame lies on it, whatever
// the file held, and a maximized window stays maximized.
TEST_F(Settings, ShownWindowsFrameLiesOnTheScreen) {
    struct Case {
        const char* Ini;
        bool Maximized;
    };
    const Case cases[] = {
        {"[Ventana]\nLeft=700\nTop=500\nWidth=660\nHeight=480", false},
        {"[Ventana]\nLeft=-50\nTop=-50\nWidth=3000\nHeight=2000", false},
        {"[Opciones]\nTema=0", false},
        {"[Ventana]\nLeft=700\nTop=500\nWidth=660\nHeight=480\nMaximizada=1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ini);
        WriteIni(c.Ini);
        TfrmCalcProbe w(nullptr, FPath);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QRect screen = w.screen()->availableGeometry();
        // A maximized window's frame is the system's: Windows lets its borders
        // hang over the screen's edges.
        if (!c.Maximized) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(w.frameGeometry()); }))
                << testing::PrintToString(w.frameGeometry()) << " on "
                << testing::PrintToString(screen);
        }
        EXPECT_GE(w.width(), 440);
        EXPECT_GE(w.height(), 380);
        EXPECT_EQ(w.isMaximized(), c.Maximized);
    }
}

TEST_F(Settings, MaximizedWindowKeepsItsNormalPlacementInTheFile) {
    WriteIni("[Ventana]\nLeft=40\nTop=30\nWidth=500\nHeight=400\nMaximizada=1\n");
    TfrmCalcProbe w(nullptr, FPath);
    EXPECT_EQ(w.normalGeometry(), QRect(40, 30, 500, 400));
    w.show();
    EXPECT_TRUE(w.isMaximized());
    QApplication::processEvents();
    w.close();
    EXPECT_TRUE(Contains(ReadIni(), "Left=40\r\nTop=30\r\nWidth=500\r\nHeight=400\r\n"
                                    "Maximizada=1\r\n"));

    w.showMinimized();
    QApplication::processEvents();
    w.SaveSettings();
    EXPECT_TRUE(Contains(ReadIni(), "Left=40\r\nTop=30\r\nWidth=500\r\nHeight=400\r\n"
                                    "Maximizada=0\r\n"));
}

TEST_F(Settings, HistoryWidthIsTakenFromThePanelAlsoWhileHidden) {
    TfrmCalcProbe w(nullptr, FPath);
    w.resize(1400, 600);
    w.show();
    Splitter(&w)->setSizes({495, 900});
    QApplication::processEvents();
    ASSERT_EQ(Part(&w, QStringLiteral("historyPanel"))->width(), 900);
    w.SaveSettings();
    EXPECT_TRUE(Contains(ReadIni(), "Ancho=900\r\n"));

    w.ShowHistoryClick();
    EXPECT_FALSE(Part(&w, QStringLiteral("historyPanel"))->isVisible());
    w.SaveSettings();
    EXPECT_TRUE(Contains(ReadIni(), "Historial=0\r\n"));
    EXPECT_TRUE(Contains(ReadIni(), "Ancho=900\r\n"));

    TCalcOptions next;
    ReadSettings(FPath, next);
    EXPECT_EQ(next.FHistWidth, 800);
}

// Where no panel has been laid out to take a width from, the loaded one is written back.
TEST_F(Settings, SavesWithoutAPanelWidthKeepTheLoadedWidth) {
    struct Case {
        const char* Name;
        const char* Ini;
        std::function<void(TfrmCalc&)> Save;
    };
    const Case cases[] = {
        {"panel hidden from the start", "[Opciones]\nHistorial=0\n[Historial]\nAncho=300\n",
         [](TfrmCalc& w) {
             w.show();
             QApplication::processEvents();
             w.SaveSettings();
         }},
        {"window not shown yet", "[Historial]\nAncho=300\n",
         [](TfrmCalc& w) {
             w.SetPickMode(true);
             w.FontBiggerClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteIni(c.Ini);
        TfrmCalc w(nullptr, FPath);
        c.Save(w);
        EXPECT_TRUE(Contains(ReadIni(), "Ancho=300\r\n"));
    }
}

// The folder of the settings file is in fact a file: nothing can be created
// there, whoever runs the program (permissions do not stop root).
TEST_F(Settings, UnwritableFolderChangesOptionsSilently) {
    QFile blocker(FDir.filePath("folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ModalDriver watch;
    TfrmCalcProbe w(nullptr, FDir.filePath("folder/calculadora.ini"));
    w.FontBiggerClick();
    w.Show00Click();
    EXPECT_EQ(HistoryFontSize(&w), 11);
    EXPECT_NE(KeyNamed(&w, QStringLiteral("Doble cero")), nullptr);
    w.close();
    EXPECT_EQ(watch.Unexpected, 0);
    EXPECT_TRUE(QFileInfo(FDir.filePath("folder")).isFile());
}

#ifdef Q_OS_UNIX
// A full disk, simulated with a file-size limit: the write fails part way and
// the old file must stay exactly as it was.
TEST_F(Settings, FailedWriteLeavesTheOldFileWhole) {
    const std::string old = "[Otros]\r\nClave=" + std::string(400, 'x') + "\r\n";
    WriteIni(QByteArray::fromStdString(old));
    ModalDriver watch;
    TfrmCalcProbe w(nullptr, FPath);

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    w.FontBiggerClick();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(HistoryFontSize(&w), 11);
    EXPECT_EQ(ReadIni(), old);
    EXPECT_EQ(watch.Unexpected, 0);
    // The next save tries again and succeeds.
    w.FontBiggerClick();
    EXPECT_EQ(ReadIni().substr(0, old.size()), old);
    EXPECT_TRUE(Contains(ReadIni(), "TamLetra=12\r\n"));
}
#endif

} // namespace
