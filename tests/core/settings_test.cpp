// The settings file alone, without a window: the options it holds, how they
// are read and written, the placement rules and where the file lives.
#include "settingsfixture.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// A case names only the options that its text should change. The fields left out of the expected
// value keep TCalcOptions' own defaults, and the two structs are compared whole, so a line that
// changed some other option would fail too.
TEST_F(Settings, ReadValues) {
    struct Case {
        const char* ini;
        TCalcOptions expected;
    };
    // Bad values follow two rules. The font size and the width are clamped when they are numbers:
    // TamLetra=2 gives 6 and 72 gives 48, Ancho=50 gives 140 and 900 gives 800. The theme index
    // and the history maximum are dropped instead, so Tema=9 and Maximo=99 leave the default. The
    // switches tried here turn on with 1, while "true", "yes" and "si" leave them off. A size of 1
    // x 1 counts as a placement, a width of 0 does not.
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
        {"[Historial]\nCadaPaso=1", {.FEveryStep = true}},
        {"[Historial]\nCadaPaso=si", {}},
        {"[Ventana]\nSiempreVisible=1", {.FStayOnTop = true}},
        {"[Historial]\nConservar=1\nMaximo=100", {.FKeepHistory = true, .FHistoryMax = 100}},
        {"[Historial]\nMaximo=1000000", {.FHistoryMax = 1000000}},
        // Out of range or not a number: the default, not the nearest bound.
        {"[Historial]\nMaximo=99", {}},
        {"[Historial]\nMaximo=1000001", {}},
        {"[Historial]\nMaximo=mil", {}},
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
        // The cases share one file path, so a failure is told apart only by the ini text added
        // here.
        SCOPED_TRACE(c.ini);
        WriteIni(c.ini);
        // A new object for each case: ReadSettings leaves alone what the file lacks, so a reused
        // one would carry values from the case before.
        TCalcOptions read;
        ReadSettings(FPath, read);
        EXPECT_EQ(read, c.expected);
    }
}

// What the file does not hold keeps the value the options had before.
TEST_F(Settings, ReadKeepsWhatTheFileLacks) {
    // The hidden history and the size 20 differ from the defaults (shown, 10), so a read that
    // reset the options instead of leaving them alone would be noticed.
    const TCalcOptions before{.FThemeIndex = 2, .FShowHistory = false, .FHistFontSize = 20};
    // A folder with the name of an ini file: the path exists, yet there is no text to read from
    // it.
    ASSERT_TRUE(QDir().mkpath(FDir.filePath("folder.ini")));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"no file", FDir.filePath("none.ini")},
        {"a folder in its place", FDir.filePath("folder.ini")},
        {"other keys only", FPath},
    };
    // Three ways to hold nothing usable: a theme out of range, an unknown key and an empty value.
    // Written once, before the loop, since the loop only reads.
    WriteIni("[Opciones]\nTema=9\nOtra=1\n[Historial]\nTamLetra=\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCalcOptions read = before;
        ReadSettings(c.path, read);
        EXPECT_EQ(read, before);
    }
}

// The expected text without a placement is FirstSave cut at [Ventana] plus a short section of its
// own. That works as long as [Ventana] is the last section of FirstSave; a section added after it
// would be cut off too.
TEST_F(Settings, WriteOfANewFile) {
    // Without a placement, [Ventana] holds the one option that is no part of it.
    const std::string noPlacement =
        FirstSave.substr(0, FirstSave.find("[Ventana]")) + "[Ventana]\r\nSiempreVisible=0\r\n";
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
        // Without this the second case would write into the file of the first, and a write works
        // on the lines it finds there instead of starting afresh.
        QFile::remove(FPath);
        EXPECT_TRUE(WriteSettings(FPath, c.options));
        // The bytes are compared, so the order of the keys and the CRLF line ends are part of what
        // is checked.
        EXPECT_EQ(ReadIni(), c.text);
    }
}

TEST_F(Settings, WrittenValuesReadBackAsTheyWere) {
    // A new option belongs here with a value other than its default; with the default, a key that
    // is not written or not read would pass unnoticed. The folder has a blank and an "ñ" to test
    // the encoding both ways.
    const TCalcOptions written{.FThemeIndex = 4,
                               .FShowHistory = false,
                               .FShow00 = true,
                               .FShow000 = true,
                               .FHistFontSize = 16,
                               .FHistWidth = 900,
                               .FEveryStep = true,
                               .FStayOnTop = true,
                               .FWinLeft = -100,
                               .FWinTop = 50,
                               .FWinWidth = 700,
                               .FWinHeight = 500,
                               .FWinMaximized = true,
                               .FHasPlacement = true,
                               .FSaveFolder = QStringLiteral("/srv/caja/año 2026")};
    ASSERT_TRUE(WriteSettings(FPath, written));
    TCalcOptions read;
    ReadSettings(FPath, read);
    // One field alone may differ after the round trip: 900 is above the largest width, so it reads
    // back as MaxHistWidth, the 800 that ReadValues expects for Ancho=900.
    TCalcOptions expected = written;
    // Saved as it was, clamped at the next start.
    expected.FHistWidth = MaxHistWidth;
    EXPECT_EQ(read, expected);
}

// A folder name with a line break would end its line early: it is not kept.
TEST_F(Settings, ASaveFolderThatWouldBreakTheLineIsNotWritten) {
    // The part after the break looks like a section header, so it would change the meaning of the
    // lines below it. The write itself must still succeed: only this option is left out.
    ASSERT_TRUE(WriteSettings(FPath, {.FSaveFolder = QStringLiteral("/tmp/a\n[Opciones]")}));
    TCalcOptions read;
    ReadSettings(FPath, read);
    EXPECT_EQ(read.FSaveFolder, QString());
    // Not even an empty key may be left behind. The check above could not tell, as it only sees
    // that the folder reads back empty.
    EXPECT_EQ(ReadIni().find("Carpeta"), std::string::npos);
}

// The write merges into the text it finds. A known key keeps its place and spelling and gets the
// new value (width=0 becomes width=700), missing keys go to the end of their section, and a
// missing section goes to the end of the file. Unknown sections and keys stay, here [otros] and
// Extra.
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
    // The read must come first: it brings tema=3 and BOTON00=1 into the options. Writing plain
    // defaults would put other values over the user's lines.
    ReadSettings(FPath, options);
    options.FWinLeft = 10;
    options.FWinTop = 20;
    options.FWinWidth = 700;
    options.FWinHeight = 500;
    // The four bounds are written only with this flag set. The read left it off, because width=0
    // gives no usable placement.
    options.FHasPlacement = true;
    EXPECT_TRUE(WriteSettings(FPath, options));
    // Bare line feeds come out as CRLF and a blank line parts the sections. There is no Carpeta
    // line, since the save folder is empty.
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
                                     "SiempreVisible=0\r\n"
                                     "\r\n"
                                     "[Historial]\r\n"
                                     "TamLetra=10\r\n"
                                     "Ancho=230\r\n"
                                     "CadaPaso=0\r\n"
                                     "Conservar=0\r\n"
                                     "Maximo=1000\r\n"));
}

// Nothing can be created where the folder is a file or the file a folder,
// whoever runs the program (permissions do not stop root).
TEST_F(Settings, WriteThatCannotHappenChangesNothing) {
    // An empty file named like the folder that the first path needs, so that folder can be neither
    // opened nor made.
    QFile blocker(FDir.filePath("folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir().mkpath(FDir.filePath("dir.ini")));
    for (const char* name : {"folder/calculadora.ini", "dir.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WriteSettings(FDir.filePath(name), TCalcOptions{.FShow00 = true}));
    }
    // A failed write must not clear its own way by removing the file or the folder that blocks it.
    EXPECT_TRUE(QFileInfo(FDir.filePath("folder")).isFile());
    EXPECT_TRUE(QFileInfo(FDir.filePath("dir.ini")).isDir());
}

// The screen that holds most of the saved rectangle wins. At x=1700 a width of 660 has 220 columns
// on the first screen and 440 on the second, so it moves to 1920. At x=1500 it has 420 and 240, so
// it moves back to 1920 - 660 = 1260.
TEST(PlaceOnScreens, PutsTheWholeFrameOnOneScreen) {
    struct Case {
        const char* Name;
        QList<QRect> Available; // the primary screen's first
        // What the window manager adds around the window, as left, top, right and bottom. Saved
        // and Expected are both without it. With borders of 1 the right edge of a 660 wide window
        // may reach 1023, hence x = 1024 - 1 - 660 = 363 instead of 364.
        QMargins Frame;
        QRect Saved;
        QRect Expected;
    };
    // The minimum is stronger than the screen: on 400 x 300 the window still gets 440 x 380 and
    // runs over the right and bottom edges, with its top left corner kept in view.
    const QSize minimum(440, 380);
    const QRect xga(0, 0, 1024, 768);
    const QRect hd(0, 0, 1920, 1080);
    // A window manager's title bar and borders.
    const QMargins wm(1, 20, 1, 1);
    // A size too large shrinks to the screen less the frame: 1024 - 2 = 1022 by 738 - 21 = 717.
    // With an empty screen list the position stays as saved and only the minimum size is applied.
    const Case cases[] = {
        {"wholly inside", {xga}, {}, {100, 50, 700, 500}, {100, 50, 700, 500}},
        {"off right and bottom", {xga}, {}, {700, 500, 660, 480}, {364, 288, 660, 480}},
        {"off right and bottom, frame", {xga}, wm, {700, 500, 660, 480}, {363, 287, 660, 480}},
        {"off left and top", {xga}, {}, {-200, -100, 660, 480}, {0, 0, 660, 480}},
        {"title bar above the top", {xga}, wm, {0, 0, 660, 480}, {1, 20, 660, 480}},
        {"frame exactly fills the screen", {xga}, wm, {1, 20, 1022, 747}, {1, 20, 1022, 747}},
        {"larger than the screen, taskbar below",
         {{0, 0, 1024, 738}},
         wm,
         {0, 0, 3000, 2000},
         {1, 20, 1022, 717}},
        {"saved on a larger screen", {xga}, {}, {1200, 500, 700, 500}, {324, 268, 700, 500}},
        {"nothing on any screen: the primary",
         {xga},
         {},
         {1500, 900, 660, 480},
         {364, 288, 660, 480}},
        {"two screens, most on the second",
         {hd, {1920, 0, 1280, 1024}},
         {},
         {1700, 100, 660, 480},
         {1920, 100, 660, 480}},
        {"two screens, most on the primary",
         {hd, {1920, 0, 1280, 1024}},
         {},
         {1500, 100, 660, 480},
         {1260, 100, 660, 480}},
        {"the second screen's taskbar",
         {hd, {1920, 0, 1280, 994}},
         {},
         {2000, 800, 660, 480},
         {2000, 514, 660, 480}},
        {"left of a screen left of the primary",
         {hd, {-1280, 0, 1280, 1024}},
         {},
         {-5000, 10, 700, 500},
         {0, 10, 700, 500}},
        {"below the minimum size", {xga}, {}, {10, 10, 200, 100}, {10, 10, 440, 380}},
        {"screen smaller than the minimum",
         {{0, 0, 400, 300}},
         wm,
         {50, 50, 660, 480},
         {1, 20, 440, 380}},
        {"small second screen",
         {hd, {1920, 0, 400, 300}},
         {},
         {2000, 50, 660, 480},
         {1920, 0, 440, 380}},
        {"scale 1.5 on 1024 x 768",
         {{0, 0, 683, 512}},
         wm,
         {700, 500, 660, 480},
         {22, 31, 660, 480}},
        {"no screens known", {}, wm, {5000, -5000, 200, 500}, {5000, -5000, 440, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QRect placed = PlaceOnScreens(c.Saved, minimum, c.Available, c.Frame);
        EXPECT_EQ(placed, c.Expected);
        EXPECT_GE(placed.width(), minimum.width());
        EXPECT_GE(placed.height(), minimum.height());
    }
}

#ifdef Q_OS_UNIX
// The configuration folder of the packaged build, under the environments
// that callers start it with.
TEST(UserSettingsFilePath, FollowsTheXdgRulesAndTheUserDatabase) {
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    // qgetenv gives an empty array both for an unset variable and for an empty one, so the
    // difference has to be kept apart for the restoring at the end.
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const passwd* entry = ::getpwuid(::geteuid());
    // Checked before the environment is touched, as a fatal failure leaves the test at once and
    // would skip the restoring.
    ASSERT_NE(entry, nullptr);
    // Copied now: getpwuid returns a pointer to storage that a later call may overwrite.
    const QString database = QString::fromLocal8Bit(entry->pw_dir);
    // An XDG folder counts only if it is absolute; "conf" and an empty one fall back to .config
    // under the home folder. An unset or empty HOME is replaced by the folder in the user
    // database.
    const struct {
        const char* Home; // null: unset
        const char* Xdg;  // null: unset
        QString Expected;
    } cases[] = {
        {"/h", nullptr, "/h/.config/calculadora/calculadora.ini"},
        {"/h", "/x/conf", "/x/conf/calculadora/calculadora.ini"},
        {"/h", "conf", "/h/.config/calculadora/calculadora.ini"},
        {"/h", "", "/h/.config/calculadora/calculadora.ini"},
        {nullptr, nullptr, database + "/.config/calculadora/calculadora.ini"},
        {"", "relative", database + "/.config/calculadora/calculadora.ini"},
    };
    for (const auto& c : cases) {
        if (c.Home)
            qputenv("HOME", c.Home);
        else
            qunsetenv("HOME");
        if (c.Xdg)
            qputenv("XDG_CONFIG_HOME", c.Xdg);
        else
            qunsetenv("XDG_CONFIG_HOME");
        // A check that is not fatal, so a mismatch still lets the loop end and the environment be
        // put back.
        EXPECT_EQ(UserSettingsFilePath(), c.Expected)
            << (c.Home ? c.Home : "(unset)") << " " << (c.Xdg ? c.Xdg : "(unset)");
    }
    // The environment belongs to the whole process, so tests that run later would otherwise see
    // the last case's values.
    qputenv("HOME", savedHome);
    if (hadXdg)
        qputenv("XDG_CONFIG_HOME", savedXdg);
    else
        qunsetenv("XDG_CONFIG_HOME");
}
#endif

} // namespace
