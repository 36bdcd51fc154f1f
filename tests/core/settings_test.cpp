#include "calcprobe.h"
#include "testutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

void PrintTo(const TCalcOptions& o, std::ostream* os) {
    *os << "Tema=" << o.FThemeIndex << " Historial=" << o.FShowHistory << " Boton00=" << o.FShow00
        << " Boton000=" << o.FShow000 << " TamLetra=" << o.FHistFontSize
        << " Ancho=" << o.FHistWidth << " Ventana=";
    PrintTo(QRect(o.FWinLeft, o.FWinTop, o.FWinWidth, o.FWinHeight), os);
    *os << " Maximizada=" << o.FWinMaximized << " placement=" << o.FHasPlacement;
}

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FPath = FDir.filePath("calculadora.ini");
    }

    void WriteIni(const QByteArray& text) {
        QFile f(FPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // As std::string so that a failure prints the text.
    std::string ReadIni() const {
        QFile f(FPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>";
    }

    QTemporaryDir FDir;
    QString FPath;
};

::testing::AssertionResult Contains(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << part << "\" in:\n" << text;
}

const std::string FirstSave = "[Opciones]\r\n"
                              "Boton00=0\r\n"
                              "Boton000=0\r\n"
                              "Historial=1\r\n"
                              "Tema=0\r\n"
                              "\r\n"
                              "[Historial]\r\n"
                              "TamLetra=10\r\n"
                              "Ancho=230\r\n"
                              "\r\n"
                              "[Ventana]\r\n"
                              "Left=330\r\n"
                              "Top=172\r\n"
                              "Width=660\r\n"
                              "Height=480\r\n"
                              "Maximizada=0\r\n";

} // namespace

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

// Reading and writing the file alone, without a window.

TEST_F(Settings, ReadValues) {
    struct Case {
        const char* ini;
        TCalcOptions expected;
    };
    const Case cases[] = {
        {"[Opciones]\nBoton00=1\nBoton000=1", {.FShow00 = true, .FShow000 = true}},
        {"[Opciones]\nBoton00=true", {}},
        {"[Opciones]\nBoton00=yes", {}},
        {"[Opciones]\nBoton00=0", {}},
        {"[Opciones]\nBoton00=", {}},
        // An empty value keeps the default, which is true for the history.
        {"[Opciones]\nHistorial=", {}},
        {"[Opciones]\nHistorial=0", {.FShowHistory = false}},
        {"[Opciones]\nTema=5", {.FThemeIndex = 5}},
        {"[Opciones]\nTema=9", {}},
        {"[Opciones]\nTema=-1", {}},
        {"[Opciones]\nTema=abc", {}},
        // Names match whatever their case.
        {"[OPCIONES]\ntema=3\nBOTON00=1", {.FThemeIndex = 3, .FShow00 = true}},
        {"[Historial]\nTamLetra=2", {.FHistFontSize = 6}},
        {"[Historial]\nTamLetra=72", {.FHistFontSize = 48}},
        {"[Historial]\nTamLetra=14", {.FHistFontSize = 14}},
        {"[Historial]\nAncho=50", {.FHistWidth = 140}},
        {"[Historial]\nAncho=5000", {.FHistWidth = 800}},
        {"[Historial]\nAncho=900", {.FHistWidth = 800}},
        {"[Historial]\nAncho=zz", {}},
        // The key "Historial" and the section [Historial] do not meet.
        {"[Historial]\nHistorial=0\nAncho=300\n[Opciones]\nAncho=500", {.FHistWidth = 300}},
        {"[Ventana]\nLeft=5\nTop=6\nWidth=700\nHeight=500",
         {.FWinLeft = 5, .FWinTop = 6, .FWinWidth = 700, .FWinHeight = 500, .FHasPlacement = true}},
        {"[Ventana]\nLeft=-5000\nTop=-1\nWidth=1\nHeight=1\nMaximizada=1",
         {.FWinLeft = -5000,
          .FWinTop = -1,
          .FWinWidth = 1,
          .FWinHeight = 1,
          .FWinMaximized = true,
          .FHasPlacement = true}},
        // No usable placement: read, but not to be used.
        {"[Ventana]\nLeft=5\nTop=5\nWidth=0\nHeight=600\nMaximizada=1",
         {.FWinLeft = 5, .FWinTop = 5, .FWinHeight = 600, .FWinMaximized = true}},
        {"[Ventana]\nWidth=700\nHeight=abc", {.FWinWidth = 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        WriteIni(c.ini);
        TCalcOptions read;
        ReadSettings(FPath, read);
        EXPECT_EQ(read, c.expected);
    }
}

// What the file does not hold keeps the value the options had before.
TEST_F(Settings, ReadKeepsWhatTheFileLacks) {
    const TCalcOptions before{.FThemeIndex = 2, .FShowHistory = false, .FHistFontSize = 20};
    ASSERT_TRUE(QDir().mkpath(FDir.filePath("folder.ini")));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"no file", FDir.filePath("none.ini")},
        {"a folder in its place", FDir.filePath("folder.ini")},
        {"other keys only", FPath},
    };
    WriteIni("[Opciones]\nTema=9\nOtra=1\n[Historial]\nTamLetra=\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCalcOptions read = before;
        ReadSettings(c.path, read);
        EXPECT_EQ(read, before);
    }
}

TEST_F(Settings, WriteOfANewFile) {
    const std::string noPlacement = FirstSave.substr(0, FirstSave.find("\r\n\r\n[Ventana]") + 2);
    const struct {
        TCalcOptions options;
        std::string text;
    } cases[] = {
        {{.FWinLeft = 330,
          .FWinTop = 172,
          .FWinWidth = 660,
          .FWinHeight = 480,
          .FHasPlacement = true},
         FirstSave},
        // Bounds without a usable placement are not written.
        {{.FWinLeft = 330, .FWinTop = 172, .FWinWidth = 660, .FWinHeight = 480}, noPlacement},
    };
    for (const auto& c : cases) {
        QFile::remove(FPath);
        EXPECT_TRUE(WriteSettings(FPath, c.options));
        EXPECT_EQ(ReadIni(), c.text);
    }
}

TEST_F(Settings, WrittenValuesReadBackAsTheyWere) {
    const TCalcOptions written{.FThemeIndex = 4,
                               .FShowHistory = false,
                               .FShow00 = true,
                               .FShow000 = true,
                               .FHistFontSize = 16,
                               .FHistWidth = 900,
                               .FWinLeft = -100,
                               .FWinTop = 50,
                               .FWinWidth = 700,
                               .FWinHeight = 500,
                               .FWinMaximized = true,
                               .FHasPlacement = true};
    ASSERT_TRUE(WriteSettings(FPath, written));
    TCalcOptions read;
    ReadSettings(FPath, read);
    TCalcOptions expected = written;
    // Saved as it was, clamped at the next start.
    expected.FHistWidth = MaxHistWidth;
    EXPECT_EQ(read, expected);
}

TEST_F(Settings, HandEditedFileKeepsItsOwnLinesThroughAWrite) {
    WriteIni("[otros]\n"
             "Clave=5\n"
             "Zeta=1\n"
             "[OPCIONES]\n"
             "tema=3\n"
             "BOTON00=1\n"
             "Extra=x\n"
             "[ventana]\n"
             "width=0\n");
    TCalcOptions options;
    ReadSettings(FPath, options);
    options.FWinLeft = 10;
    options.FWinTop = 20;
    options.FWinWidth = 700;
    options.FWinHeight = 500;
    options.FHasPlacement = true;
    EXPECT_TRUE(WriteSettings(FPath, options));
    EXPECT_EQ(ReadIni(), std::string("[otros]\r\n"
                                     "Clave=5\r\n"
                                     "Zeta=1\r\n"
                                     "\r\n"
                                     "[OPCIONES]\r\n"
                                     "tema=3\r\n"
                                     "BOTON00=1\r\n"
                                     "Extra=x\r\n"
                                     "Boton000=0\r\n"
                                     "Historial=1\r\n"
                                     "\r\n"
                                     "[ventana]\r\n"
                                     "width=700\r\n"
                                     "Left=10\r\n"
                                     "Top=20\r\n"
                                     "Height=500\r\n"
                                     "Maximizada=0\r\n"
                                     "\r\n"
                                     "[Historial]\r\n"
                                     "TamLetra=10\r\n"
                                     "Ancho=230\r\n"));
}

// Nothing can be created where the folder is a file or the file a folder,
// whoever runs the program (permissions do not stop root).
TEST_F(Settings, WriteThatCannotHappenChangesNothing) {
    QFile blocker(FDir.filePath("folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir().mkpath(FDir.filePath("dir.ini")));
    for (const char* name : {"folder/calculadora.ini", "dir.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WriteSettings(FDir.filePath(name), TCalcOptions{.FShow00 = true}));
    }
    EXPECT_TRUE(QFileInfo(FDir.filePath("folder")).isFile());
    EXPECT_TRUE(QFileInfo(FDir.filePath("dir.ini")).isDir());
}

TEST(PlaceOnDesktop, KeepsTheWindowOnTheDesktop) {
    struct Case {
        QRect desktop;
        QRect saved;
        QRect expected;
    };
    const QSize minimum(440, 380);
    const QRect hd(0, 0, 1920, 1080);
    const Case cases[] = {
        {hd, {100, 50, 700, 500}, {100, 50, 700, 500}},
        {hd, {-5000, -5000, 700, 500}, {0, 0, 700, 500}},
        // Less than 100 px would show: centred on that axis.
        {hd, {5000, 50, 660, 480}, {630, 50, 660, 480}},
        {hd, {100, 1000, 660, 480}, {100, 300, 660, 480}},
        {hd, {1820, 980, 660, 480}, {1820, 980, 660, 480}},
        {hd, {1821, 981, 660, 480}, {630, 300, 660, 480}},
        {hd, {0, 0, 3000, 2000}, {0, 0, 1920, 1080}},
        {hd, {10, 10, 200, 100}, {10, 10, 440, 380}},
        // Larger than the desktop: shrunk to it and wholly on it.
        {{0, 0, 800, 600}, {100, 100, 3000, 3000}, {0, 0, 800, 600}},
        {{0, 0, 800, 600}, {100, 100, 3000, 500}, {0, 100, 800, 500}},
        // A second monitor left of the primary one.
        {{-1280, 0, 3200, 1080}, {-5000, 10, 700, 500}, {-1280, 10, 700, 500}},
        {{-1280, 0, 3200, 1080}, {1800, 10, 700, 500}, {1800, 10, 700, 500}},
        {{-1280, 0, 3200, 1080}, {1900, 10, 700, 500}, {-30, 10, 700, 500}},
        // No desktop known: only the minimum size applies.
        {{}, {5000, -5000, 200, 500}, {5000, -5000, 440, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "saved " << c.saved.x() << "," << c.saved.y() << " "
                                        << c.saved.width() << "x" << c.saved.height());
        EXPECT_EQ(PlaceOnDesktop(c.saved, minimum, c.desktop), c.expected);
    }
}

// The options reach the window as a start reads them.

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
        // Pulled onto the screens there are, at least the window's minimum size:
        // centred on the 800 x 800 test screen.
        {"[Ventana]\nLeft=5000\nTop=6\nWidth=200\nHeight=100",
         [](auto& w) {
             ASSERT_EQ(QGuiApplication::primaryScreen()->virtualGeometry(), QRect(0, 0, 800, 800));
             EXPECT_EQ(w.geometry(), QRect(180, 6, 440, 380));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        WriteIni(c.ini);
        TfrmCalcProbe w(nullptr, FPath);
        c.check(w);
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
