// Hostile input from outside the program: damaged or huge settings files, a
// huge clipboard, a huge start value, result paths that cannot be written.
// Each must end in the quiet fallback (defaults, ignored input) without a
// crash and without a message box.
#include "calcprobe.h"
#include "inidocument.h"
#include "run.h"
#include "testutil.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// No message box of any kind was left open.
bool NoMessageBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            return false;
    return true;
}

// The engine's display as Copy puts it on the clipboard.
QString DisplayOf(TfrmCalc& form) {
    form.CopyClick();
    return QGuiApplication::clipboard()->text();
}

// Start-up time is shown for reading by eye, never asserted.
void Report(const char* what, qint64 ms) {
    std::printf("  [%s: %lld ms]\n", what, (long long)ms);
}

struct TSettingsCase {
    const char* Name;
    QByteArray Bytes;
    int Theme;    // theme expected after loading
    bool Show00;  // "00" key expected after loading
    int FontSize; // history font size expected after loading
};

QByteArray Big(qsizetype size, char fill) {
    return QByteArray(size, fill);
}

// 50 MB of unknown sections and keys around the real ones.
QByteArray FiftyMegabytes() {
    QByteArray b = "[Opciones]\r\nTema=2\r\n";
    b.reserve(50 * 1024 * 1024 + 1024);
    int i = 0;
    while (b.size() < 50 * 1024 * 1024) {
        b += "[Otros" + QByteArray::number(i % 97) + "]\r\nClave" + QByteArray::number(i) + "=" +
             QByteArray(40, 'v') + "\r\n";
        ++i;
    }
    b += "[Historial]\r\nTamLetra=14\r\n";
    return b;
}

TEST(HostileSettings, DamagedFilesGiveDefaultsOrTheirReadableKeys) {
    const TSettingsCase cases[] = {
        // Far larger than settings ever are: not read at all.
        {"50 MB", FiftyMegabytes(), 0, false, 10},
        {"NUL bytes",
         QByteArray("[Opciones]\r\nBoton00=1\r\n\0\0\0\r\nTe\0ma=4\r\nTema=3\r\n"
                    "[Historial]\r\nTamLetra=1\0002\r\n",
                    62),
         3, true, 10},
        {"a line of 10 MB", "[Opciones]\nX=" + Big(10 * 1024 * 1024, 'a') + "\nBoton00=1\nTema=5\n",
         0, false, 10},
        {"a line of 3 MB", "[Opciones]\nX=" + Big(3 * 1024 * 1024, 'a') + "\nBoton00=1\nTema=5\n",
         5, true, 10},
        {"a value of 10 MB digits", "[Opciones]\nTema=" + Big(10 * 1024 * 1024, '1') + "\n", 0,
         false, 10},
        {"10 MB without a line break", Big(10 * 1024 * 1024, '['), 0, false, 10},
        {"invalid UTF-8",
         "\xef\xbb\xbf[Opci\xf3nes]\nTema=4\n[Opciones]\n\xff\xfe=\xc3\x28\nTema=\xe2\x82\n"
         "Boton00=1\xff\n[Historial]\nTamLetra=\xc0\xb1\xc0\xb2\n",
         0, true, 10},
        {"only NUL bytes", QByteArray(4096, '\0'), 0, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString ini = dir.filePath("calculadora.ini");
        WriteBytes(ini, c.Bytes);
        QElapsedTimer t;
        t.start();
        TfrmCalcProbe form(nullptr, ini);
        Report(c.Name, t.elapsed());
        EXPECT_EQ(ThemeInForce(&form), c.Theme);
        EXPECT_EQ(KeyNamed(&form, QStringLiteral("Doble cero")) != nullptr, c.Show00);
        EXPECT_EQ(HistoryFontSize(&form), c.FontSize);
        EXPECT_TRUE(HistoryList(&form)->isVisibleTo(&form));
        TCalcOptions read;
        ReadSettings(ini, read);
        EXPECT_EQ(read.FHistWidth, 230);
        form.ExecuteCommand(7);
        EXPECT_EQ(DisplayOf(form), "7");
        EXPECT_TRUE(NoMessageBox());
        // What was not read is not replaced either: the user keeps the file.
        if (c.Bytes.size() > TIniDocument::MaxFileSize) {
            ChooseTheme(&form, 3);
            form.SaveSettings();
            EXPECT_TRUE(ReadBytes(ini) == c.Bytes) << "the file was rewritten";
        }
    }
}

TEST(HostileSettings, SavingKeepsForeignBytesAndReadsBackItsOwnValues) {
    const QByteArray foreign[] = {
        QByteArray("\xff\xfe=\xc3\x28"),
        QByteArray("Clave=\0\0\x01", 9),
        QByteArray("[Otros]") + "\r\nLarga=" + Big(2 * 1024 * 1024, 'z'),
    };
    QTemporaryDir dir;
    const QString ini = dir.filePath("calculadora.ini");
    QByteArray bytes = "[Opciones]\r\nTema=1\r\n";
    for (const auto& f : foreign)
        bytes += f + "\r\n";
    WriteBytes(ini, bytes);
    {
        TfrmCalcProbe form(nullptr, ini);
        ChooseTheme(&form, 4);
        ChooseHistoryFontSize(&form, 16);
        form.SaveSettings();
    }
    const QByteArray saved = ReadBytes(ini);
    for (const auto& f : foreign)
        EXPECT_TRUE(saved.contains(f)) << "lost: " << f.left(40).toHex().constData();
    TfrmCalcProbe again(nullptr, ini);
    EXPECT_EQ(ThemeInForce(&again), 4);
    EXPECT_EQ(HistoryFontSize(&again), 16);
}

// With a section or a key written twice, what a save writes is what the next
// start reads: the option the user chose does not come back changed.
TEST(HostileSettings, DuplicateSectionsAndKeysFollowTheLastSave) {
    const QByteArray files[] = {
        "[Opciones]\nTema=1\n[Opciones]\nTema=4\nBoton00=1\n[Historial]\nTamLetra=9\n[Historial]"
        "\nTamLetra=20\n",
        "[Opciones]\nTema=1\nTema=4\n[opciones]\nTEMA=2\n",
    };
    for (const auto& bytes : files) {
        QTemporaryDir dir;
        const QString ini = dir.filePath("calculadora.ini");
        WriteBytes(ini, bytes);
        {
            TfrmCalcProbe form(nullptr, ini);
            EXPECT_TRUE(ThemeInForce(&form) == 1 || ThemeInForce(&form) == 4 ||
                        ThemeInForce(&form) == 2);
            ChooseTheme(&form, 3);
            ChooseHistoryFontSize(&form, 12);
            form.SaveSettings();
        }
        TfrmCalcProbe again(nullptr, ini);
        EXPECT_EQ(ThemeInForce(&again), 3) << bytes.constData();
        EXPECT_EQ(HistoryFontSize(&again), 12) << bytes.constData();
    }
}

TEST(HostileSettings, SettingsPathThatIsADirectory) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("calculadora.ini");
    ASSERT_TRUE(QDir().mkpath(ini));
    TfrmCalcProbe form(nullptr, ini);
    EXPECT_EQ(ThemeInForce(&form), 0);
    ChooseTheme(&form, 2);
    form.SaveSettings();
    EXPECT_TRUE(QFileInfo(ini).isDir());
    EXPECT_TRUE(NoMessageBox());
}

// No number is that long: the text is not even read through.
TEST(HostileClipboard, TenMegabytesOfTextAreIgnoredQuietly) {
    const qsizetype ten = 10 * 1024 * 1024;
    const struct {
        const char* Name;
        QString Text;
        QString Display; // expected afterwards; "5" means unchanged
    } cases[] = {
        {"letters", QString(ten, QLatin1Char('x')), "5"},
        {"digits beyond the double range", QString(ten, QLatin1Char('9')), "5"},
        {"grouped digits",
         QString(ten / 2, QLatin1Char('1')).replace(QLatin1String("1"), QLatin1String("1,")), "5"},
        {"blanks around a number",
         QString(ten / 2, QLatin1Char(' ')) + "42" + QString(ten / 2, QLatin1Char('\n')), "5"},
        {"leading zeros", QString(ten, QLatin1Char('0')) + "7", "5"},
        {"NUL characters", QString(ten, QChar(0)), "5"},
    };
    ScopedNumberFormat english(".", ",");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        TfrmCalcProbe form(nullptr, dir.filePath("calculadora.ini"));
        form.ExecuteCommand(5);
        QGuiApplication::clipboard()->setText(c.Text);
        QElapsedTimer t;
        t.start();
        form.PasteClick();
        Report(c.Name, t.elapsed());
        EXPECT_EQ(DisplayOf(form), c.Display);
        EXPECT_TRUE(form.HistoryLines().isEmpty());
        EXPECT_TRUE(NoMessageBox());
    }
}

TEST(HostileCommandLine, HugeStartValueIsRefusedQuietly) {
    ScopedNumberFormat english(".", ",");
    const qsizetype mb = 1024 * 1024;
    const struct {
        const char* Name;
        QString Value;
        QString Display;
    } cases[] = {
        {"1 MB of letters", QString(mb, QLatin1Char('a')), "0"},
        {"1 MB of digits", QString(mb, QLatin1Char('9')), "0"},
        {"1 MB exponent", "1E" + QString(mb, QLatin1Char('9')), "0"},
        {"1 MB of zeros before 5", QString(mb, QLatin1Char('0')) + "5", "5"},
        {"1 MB of blanks around 7",
         QString(mb / 2, QLatin1Char(' ')) + "7" + QString(mb / 2, QLatin1Char(' ')), "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        QElapsedTimer t;
        t.start();
        const auto run =
            StartCalculator({"calculadora", "--value=" + c.Value}, dir.filePath("calculadora.ini"));
        Report(c.Name, t.elapsed());
        EXPECT_EQ(DisplayOf(*run->Window), c.Display);
    }
}

// Confirming in pick mode with a result path that cannot be written says so,
// and when the user gives up closes the window having written nothing.
TEST(HostileCommandLine, UnwritableResultPathsAreToldAndWriteNothing) {
    QTemporaryDir dir;
    const QString asDir = dir.filePath("ya-es-carpeta");
    ASSERT_TRUE(QDir().mkpath(asDir));
    WriteBytes(asDir + "/dentro.txt", "intacto");
    const QString paths[] = {
        asDir,
        dir.filePath("no-existe/r.txt"),
        dir.filePath(QString(1024 * 1024, QLatin1Char('r'))),
        asDir + "/",
    };
    for (const auto& out : paths) {
        SCOPED_TRACE(out.left(80).toStdString());
        const auto run = StartCalculator({"calculadora", "--pick", "--out=" + out, "--value=12"},
                                         dir.filePath("calculadora.ini"));
        run->Window->show();
        QString told;
        ModalDriver driver{AnswerResultBox(false, &told)};
        run->Window->ReturnResult();
        EXPECT_TRUE(driver.Done());
        EXPECT_FALSE(run->Window->isVisible());
        EXPECT_TRUE(NoMessageBox());
        // A path no one could read in a box is shortened in its middle.
        EXPECT_LE(told.size(), 600);
        EXPECT_TRUE(told.endsWith(QLatin1Char('.')));
    }
    EXPECT_TRUE(QFileInfo(asDir).isDir());
    EXPECT_EQ(ReadBytes(asDir + "/dentro.txt"), "intacto");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList({"ya-es-carpeta"}));
}

} // namespace
