/*
 * Checks TIniDocument through its exact output as well as its values. The first tests build or
 * parse a document in memory, read and write keys and, where form matters, compare ToBytes byte
 * for byte. The later ones use a temporary folder, where SavePrivateFile writes the bytes and Load
 * or ReadFileBytes takes them back. On Unix, one test kills a child process in the middle of
 * repeated saves, and another gives Load things that are not regular files.
 */
#include "coreutil.h"
#include "inidocument.h"
#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

TIniDocument Parsed(const QByteArray& bytes) {
    TIniDocument ini;
    ini.Parse(bytes);
    return ini;
}

} // namespace

// Sections keep the order of their first write. Historial=1 is written after the section Historial
// exists, yet it lands under Opciones, where it was asked for. Booleans are stored as 0 and 1, and
// a blank line separates sections without opening or closing the file.
TEST(IniDocument, NewDocumentGetsSectionsInWriteOrderWithCrLfAndNoBom) {
    TIniDocument ini;
    ini.WriteBool("Opciones", "Boton00", false);
    ini.WriteInteger("Opciones", "Tema", 3);
    ini.WriteInteger("Historial", "TamLetra", -12);
    ini.WriteBool("Opciones", "Historial", true);
    EXPECT_EQ(ini.ToBytes(), QByteArray("[Opciones]\r\nBoton00=0\r\nTema=3\r\nHistorial=1\r\n"
                                        "\r\n"
                                        "[Historial]\r\nTamLetra=-12\r\n"));
}

// A save normalises the layout and keeps the content: line ends become CR LF and the blank lines
// are replaced by one before each section, while the comment, the unknown keys and the byte E9
// come through unchanged.
TEST(IniDocument, HandEditedFileKeepsItsFormAndUnknownLines) {
    // LF-only lines, odd case, stray blank lines, a comment, an unknown
    // section and a byte that is not UTF-8.
    const QByteArray file = "; made by hand\n"
                            "[OPCIONES]\n"
                            "tema = 2\n"
                            "Extra=a=b\n"
                            "\n"
                            "\n"
                            "[Otros]\n"
                            "Clave=5\n"
                            "Nombre=Jos\xe9\n"
                            "Zeta=9\n"
                            "[ventana]\n"
                            "LEFT=1\n";
    TIniDocument ini = Parsed(file);
    // The key is matched whatever its case and its line is rebuilt in place: "tema = 2" becomes
    // "tema=4", with the file's spelling but without the blanks around the sign.
    ini.WriteInteger("Opciones", "Tema", 4);
    // A key the section lacks goes after that section's last line, here Extra, not at the end of
    // the file.
    ini.WriteBool("Opciones", "Boton00", true);
    ini.WriteInteger("Ventana", "Left", -7);
    ini.WriteInteger("Historial", "Ancho", 230);
    EXPECT_EQ(ini.ToBytes(), QByteArray("; made by hand\r\n"
                                        "\r\n"
                                        "[OPCIONES]\r\n"
                                        "tema=4\r\n"
                                        "Extra=a=b\r\n"
                                        "Boton00=1\r\n"
                                        "\r\n"
                                        "[Otros]\r\n"
                                        "Clave=5\r\n"
                                        "Nombre=Jos\xe9\r\n"
                                        "Zeta=9\r\n"
                                        "\r\n"
                                        "[ventana]\r\n"
                                        "LEFT=-7\r\n"
                                        "\r\n"
                                        "[Historial]\r\n"
                                        "Ancho=230\r\n"));
}

TEST(IniDocument, RepeatedSectionsSpacedKeysAndAppendedSections) {
    // A section that appears twice is read and written through its first
    // occurrence; the second one is kept as it was.
    const QByteArray file = "[A]\n"
                            "  Clave  =  v a l  \n"
                            "Vacia = \n"
                            ";Tema=3\n"
                            "#Tema=4\n"
                            "Extra = a=b\n"
                            "[B]\n"
                            "z=3\n"
                            "[a]\n"
                            "Clave=2\n"
                            "Solo=9\n";
    TIniDocument ini = Parsed(file);
    struct ReadCase {
        const char* section;
        const char* key;
        std::optional<QString> expected;
    };
    // An empty value differs from a missing key: Vacia gives an empty string, while Tema gives
    // nullopt because its two lines are comments. Extra is split at the first "=", which leaves
    // "a=b". Solo stands in the second [a], which a lookup does not reach.
    for (const ReadCase& c : {ReadCase{"A", "clave", "v a l"}, ReadCase{"a", "VACIA", ""},
                              ReadCase{"A", "Extra", "a=b"}, ReadCase{"A", "Tema", std::nullopt},
                              ReadCase{"b", "Z", "3"}, ReadCase{"A", "Solo", std::nullopt}})
        EXPECT_EQ(ini.ReadString(c.section, c.key), c.expected) << c.section << " " << c.key;

    // "a" is the exact spelling of the second section, but the first match regardless of case must
    // still win.
    ini.WriteInteger("a", "CLAVE", 5);
    // A key changed twice keeps the spelling of the file both times.
    ini.WriteInteger("A", "clave", 6);
    ini.WriteInteger("A", "Tema", 1);
    // A section made by the writer is found again under any case.
    ini.WriteInteger("Nueva", "x", 1);
    ini.WriteInteger("NUEVA", "y", 2);
    // Changes the x written above in its place, so x stays ahead of y.
    ini.WriteInteger("nueva", "X", 3);
    EXPECT_EQ(ini.ReadInteger("A", "Clave", 0), 6);
    EXPECT_EQ(ini.ReadInteger("nUEVA", "x", 0), 3);
    // Lines not written to keep their blanks, as "Vacia = " shows; the rewritten Clave loses its
    // indentation and the blanks around "=".
    EXPECT_EQ(ini.ToBytes(), QByteArray("[A]\r\n"
                                        "Clave=6\r\n"
                                        "Vacia = \r\n"
                                        ";Tema=3\r\n"
                                        "#Tema=4\r\n"
                                        "Extra = a=b\r\n"
                                        "Tema=1\r\n"
                                        "\r\n"
                                        "[B]\r\n"
                                        "z=3\r\n"
                                        "\r\n"
                                        "[a]\r\n"
                                        "Clave=2\r\n"
                                        "Solo=9\r\n"
                                        "\r\n"
                                        "[Nueva]\r\n"
                                        "x=3\r\n"
                                        "y=2\r\n"));
}

TEST(IniDocument, ByteOrderMarkIsReadPastAndKept) {
    // The mark stands directly before "[". If it were not skipped, the first line would not look
    // like a section header and the read below would give the default 0.
    TIniDocument ini = Parsed("\xEF\xBB\xBF[Opciones]\r\nTema=5\r\n");
    EXPECT_EQ(ini.ReadInteger("opciones", "TEMA", 0), 5);
    EXPECT_EQ(ini.ToBytes(), QByteArray("\xEF\xBB\xBF[Opciones]\r\nTema=5\r\n"));
}

// Blank lines are not kept, so a mark after them would start the saved file:
// it is the file's own mark from the first reading on.
TEST(IniDocument, ByteOrderMarkAfterBlankLinesSettlesAtOnce) {
    for (const QByteArray& bytes :
         {QByteArray("\n\xEF\xBB\xBF"), QByteArray("\r\n \xEF\xBB\xBF[A]\nx=1\n")}) {
        // One round of parsing and writing has to reach the final form; a second round must then
        // give the same bytes.
        const QByteArray once = Parsed(bytes).ToBytes();
        EXPECT_TRUE(once.startsWith("\xEF\xBB\xBF")) << bytes.toHex().constData();
        EXPECT_EQ(Parsed(once).ToBytes(), once) << bytes.toHex().constData();
    }
}

TEST(IniDocument, ValueForms) {
    const TIniDocument ini = Parsed("[S]\n"
                                    "One=1\nTrue=true\nYes=yes\nZero=0\nEmpty=\nTen=10\n"
                                    "Neg=-1\nPadded=  42  \nLetters=abc\nMixed=12abc\nMinus=-\n"
                                    "Plus=+3\nHuge=99999999999\nMin=-2147483648\nFloat=1.5\n");
    struct BoolCase {
        const char* key;
        bool def;
        bool expected;
    };
    // Where the value is not empty, the default is the opposite of the expected result, so
    // returning the default by mistake fails the case. "true" and "yes" count as false, not as
    // missing; an empty value does give the default.
    for (const BoolCase& c : {BoolCase{"One", false, true}, BoolCase{"True", true, false},
                              BoolCase{"Yes", true, false}, BoolCase{"Zero", true, false},
                              BoolCase{"Ten", false, true}, BoolCase{"Empty", true, true},
                              BoolCase{"Empty", false, false}, BoolCase{"Missing", true, true}})
        EXPECT_EQ(ini.ReadBool("S", c.key, c.def), c.expected) << c.key << " def " << c.def;

    struct IntCase {
        const char* key;
        qint32 expected;
    };
    // None of these lines holds 77, so getting it back means the text was refused. The number must
    // fill the whole value apart from blanks around it: "12abc" is not cut down to 12. 99999999999
    // is refused as it exceeds the 32-bit limit of 2147483647.
    for (const IntCase& c :
         {IntCase{"Ten", 10}, IntCase{"Neg", -1}, IntCase{"Padded", 42}, IntCase{"Min", INT32_MIN},
          IntCase{"Letters", 77}, IntCase{"Mixed", 77}, IntCase{"Minus", 77}, IntCase{"Plus", 77},
          IntCase{"Huge", 77}, IntCase{"Float", 77}, IntCase{"Empty", 77}, IntCase{"Missing", 77}})
        EXPECT_EQ(ini.ReadInteger("S", c.key, 77), c.expected) << c.key;
    EXPECT_EQ(ini.ReadInteger("Nowhere", "Ten", 77), 77);
}

TEST(IniDocument, SaveReplacesTheFileAndFailureLeavesItAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("calc.ini");
    TIniDocument ini;
    ini.WriteInteger("Opciones", "Tema", 1);
    // Written the way the settings are.
    ASSERT_TRUE(SavePrivateFile(path, ini.ToBytes()));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[Opciones]\r\nTema=1\r\n"));

    TIniDocument loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.ReadInteger("Opciones", "Tema", 0), 1);
    // A file that does not exist counts as a successful load, unlike the folder below, which
    // exists but cannot be read.
    EXPECT_TRUE(TIniDocument().Load(dir.filePath("missing.ini")));

    // A folder in place of the file: it can be neither read nor replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    EXPECT_FALSE(TIniDocument().Load(dir.filePath("folder.ini")));
    EXPECT_FALSE(SavePrivateFile(dir.filePath("folder.ini"), ini.ToBytes()));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.ini")).isDir());
}

#ifdef Q_OS_UNIX
// A child saves two documents to one path in turn until the parent kills it. Whenever the kill
// lands, the path must hold one of the two complete texts, not a mix or a part.
TEST(IniDocument, KilledInTheMiddleOfSavesLeavesAWholeFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("calc.ini");
    // Two large documents so that a kill is likely to land inside a write.
    QByteArray textA = "[A]\r\n";
    QByteArray textB = "[B]\r\n";
    // The lines differ from the second key on, as in Key7=7 against Key7=-7. B is therefore 49999
    // bytes longer, and the size printed on failure helps to tell them apart.
    for (int i = 0; i < 50000; ++i) {
        textA += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
        textB += "Key" + QByteArray::number(i) + "=" + QByteArray::number(-i) + "\r\n";
    }
    const TIniDocument a = Parsed(textA);
    const TIniDocument b = Parsed(textB);
    const QByteArray bytesA = a.ToBytes();
    const QByteArray bytesB = b.ToBytes();
    ASSERT_TRUE(SavePrivateFile(path, bytesA));

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // The child reports each completed save with one byte on the pipe.
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child must not return into the test runner. It loops until it is killed or leaves
        // through _exit, which skips the exit handlers and buffered output copied from the parent.
        if (child == 0) {
            close(pipeFds[0]);
            for (;;) {
                for (const QByteArray* bytes : {&bytesA, &bytesB})
                    if (SavePrivateFile(path, *bytes) && write(pipeFds[1], "s", 1) != 1)
                        _exit(1);
            }
        }
        // If the parent kept its write end open, a child that died early would not show as end of
        // file, and the first readSaves would wait its whole minute.
        close(pipeFds[1]);
        // Killed only after its first save, at a different point of the
        // following ones each round: otherwise the kill may land before the
        // child wrote anything, and the file checked is the parent's.
        auto readSaves = [&](int timeoutMs) {
            pollfd ready{pipeFds[0], POLLIN, 0};
            char bytes[64];
            // A byte read stands for one save. A timeout, an error and end of file come back alike
            // as 0.
            const ssize_t n =
                poll(&ready, 1, timeoutMs) > 0 ? read(pipeFds[0], bytes, sizeof bytes) : 0;
            return n > 0 ? int(n) : 0;
        };
        int saves = readSaves(60000);
        usleep(useconds_t(round) * 13000);
        kill(child, SIGKILL);
        int status = 0;
        // The child has to be gone before the pipe is drained and the file read, or it could still
        // save in between.
        waitpid(child, &status, 0);
        // Collects the remaining reports without waiting, 64 at most per call: 150 bytes take
        // reads of 64, 64 and 22, then a 0 ends the loop.
        for (int more; (more = readSaves(0)) > 0;)
            saves += more;
        close(pipeFds[0]);
        EXPECT_GT(saves, 0) << "killed before any save";
        const QByteArray now = ReadFileBytes(path);
        EXPECT_TRUE(now == bytesA || now == bytesB) << now.size() << " bytes";
    }
}

TEST(IniDocumentLoad, SpecialFilesAreNotRead) {
    QTemporaryDir dir;
    TIniDocument ini;
    const QString fifo = dir.filePath("fifo.ini");
    // A plain open of a FIFO for reading blocks until a writer appears, and none does here, so
    // Load would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(ini.Load(fifo)) << "returns at once, without a writer";

    const QString zero = dir.filePath("zero.ini");
    // Reading this device to its end would not finish, so Load has to go by what the link leads
    // to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    EXPECT_FALSE(ini.Load(zero));
}
#endif

TEST(IniDocumentLoad, OnlyFilesOfSaneSizeAreRead) {
    QTemporaryDir dir;
    TIniDocument ini;
    const QString big = dir.filePath("big.ini");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(TIniDocument::MaxFileSize + 1));
    }
    EXPECT_FALSE(ini.Load(big));
    {
        QFile f(big);
        // Shrinks the same file by one byte, by name, as it is not open here. It holds just zero
        // bytes, so success does not depend on finding a section.
        ASSERT_TRUE(f.resize(TIniDocument::MaxFileSize));
    }
    EXPECT_TRUE(ini.Load(big)) << "the bound itself is fine";

    EXPECT_TRUE(ini.Load(dir.filePath("missing.ini")));
}
