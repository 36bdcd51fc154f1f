// The Windows writer of the result, settings and history files, on the paths
// and file states a caller or a user can give it. Two cases need a disk that
// a test cannot make, and run only when given one (as root on the Linux side
// under Wine: a small full tmpfs, a folder made immutable with chattr +i):
//   CALC_TEST_FULL_FILE    an existing file on a full disk;
//   CALC_TEST_CLOSED_FILE  a writable file in a folder that takes no new file.
#include "coreutil.h"
#include "savefile.h"
#include "winfilewriter.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>
#include <qt_windows.h>
#include <thread>
#include <utility>

namespace {

// No copy is made: the pointer is good only while the string lives. A temporary, as in
// Wide(Long(path)), lasts until the end of the full expression, so it may be passed straight to a
// call but not be kept.
const wchar_t* Wide(const QString& text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// The helpers take absolute Windows paths and reach them at any length
// themselves, apart from the writer's own path handling.
QString Long(const QString& path) {
    // With this prefix Windows takes the path literally: slashes are not turned round and ".." is
    // not resolved. A path passed in must therefore be clean already and not carry the prefix
    // itself.
    return QStringLiteral("\\\\?\\") + path;
}

// Nothing is returned when the file cannot be opened, and an empty array when it is empty, so a
// comparison with expected bytes also fails for a missing file.
std::optional<QByteArray> Content(const QString& path) {
    // Sharing everything lets this open beside other handles, but a handle that shares no reading
    // still keeps it out. Tests that hold a file so must let go before they look at it.
    const HANDLE file = ::CreateFileW(Wide(Long(path)), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    ::CloseHandle(file);
    return bytes;
}

// Replaces what the file held. A fatal check in a helper leaves only the helper: the test that
// called it goes on, with the failure recorded.
void Put(const QString& path, const QByteArray& bytes) {
    const HANDLE file = ::CreateFileW(Wide(Long(path)), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path.toStdString();
    DWORD n = 0;
    ASSERT_TRUE(::WriteFile(file, bytes.constData(), DWORD(bytes.size()), &n, nullptr));
    ::CloseHandle(file);
}

// Makes one level only, so nested folders have to be made from the outside in.
void MakeFolder(const QString& path) {
    ASSERT_TRUE(::CreateDirectoryW(Wide(Long(path)), nullptr)) << path.toStdString();
}

// A path that does not exist gives INVALID_FILE_ATTRIBUTES, in which all bits are set, so a test
// of one flag means something only once the file is known to be there.
DWORD Attributes(const QString& path) {
    return ::GetFileAttributesW(Wide(Long(path)));
}

// The names in a folder, in the file system's order.
QStringList Entries(const QString& folder) {
    QStringList names;
    WIN32_FIND_DATAW found;
    const HANDLE find = ::FindFirstFileW(Wide(Long(folder + QStringLiteral("\\*"))), &found);
    // A folder that cannot be listed looks the same as an empty one to the caller.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (name != u"." && name != u"..")
            names.append(name);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    // Sorted by character code, so that lists compare equal whatever order the file system gives.
    // Expected lists must be in that order too, with capitals before small letters.
    names.sort();
    return names;
}

// Looks at the prefix only, so a user's file whose name starts the same way counts as well.
bool HasTemporary(const QString& folder) {
    for (const QString& name : Entries(folder))
        if (name.startsWith(u".calc-tmp-"))
            return true;
    return false;
}

// A handle another program would hold.
class THeld {
public:
    // The share mode is what the others may do while this handle is open. The file must exist
    // already; a failed open is not reported here, so tests ask Ok() before they rely on the hold.
    THeld(const QString& path, DWORD share, DWORD access = GENERIC_READ)
        : FHandle(
              ::CreateFileW(Wide(Long(path)), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~THeld() { Release(); }
    // Two copies would close the same handle twice.
    THeld(const THeld&) = delete;
    THeld& operator=(const THeld&) = delete;

    bool Ok() const { return FHandle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return FHandle; }
    // May be called more than once: the member is made invalid as its handle is handed to
    // CloseHandle, so the destructor finds nothing to do after an early release.
    void Release() {
        if (FHandle != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(FHandle, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE FHandle;
};

// The same text that WindowsErrorText gives for ERROR_SHARING_VIOLATION.
const QString SharingText = QStringLiteral("Otro programa tiene el archivo abierto");

class WinWriter : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FTemp.isValid());
        // Qt gives the path with forward slashes, which the prefix added by Long() does not allow.
        FDir = QDir::toNativeSeparators(FTemp.path());
        wchar_t cwd[MAX_PATH];
        ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, cwd), 0u);
        // Kept because some tests change the current folder, which belongs to the whole process.
        FOldCwd = QString::fromWCharArray(cwd);
    }
    // Runs before FTemp is destroyed, and has to: Windows does not remove a folder that is some
    // process's current one. Only the entries directly in FDir get their attributes reset, so a
    // read-only file deeper down would stay behind.
    void TearDown() override {
        ::SetCurrentDirectoryW(Wide(FOldCwd));
        // Qt removes the folder; it does not take read-only files away.
        for (const QString& name : Entries(FDir))
            ::SetFileAttributesW(Wide(Long(FDir + u'\\' + name)), FILE_ATTRIBUTE_NORMAL);
    }
    QString Path(const QString& name) const { return FDir + u'\\' + name; }

    QTemporaryDir FTemp;
    QString FDir;
    QString FOldCwd;
};

// ----- Every kind of path the program is given ------------------------------

// The path given to the writer and the file it must reach.
struct TPlace {
    QString Given;
    QString File;
};

struct TPathCase {
    const char* Label;
    // A plain function pointer, so the lambdas in the table cannot capture. What they need comes
    // in as the test's own folder, which does not exist yet when the table is built.
    TPlace (*Make)(const QString& dir);
};

class PathKinds : public WinWriter, public testing::WithParamInterface<TPathCase> {};

const TPathCase PathCases[] = {
    {"Backslashes",
     [](const QString& dir) {
         return TPlace{dir + "\\r.txt", dir + "\\r.txt"};
     }},
    {"QtsSlashes",
     [](const QString& dir) {
         return TPlace{QDir::fromNativeSeparators(dir) + "/r.txt", dir + "\\r.txt"};
     }},
    {"RelativeToTheCurrentFolder",
     [](const QString& dir) {
         // From inside "sub" the path "..\r.txt" leads back to the test's folder. TearDown
         // restores the current folder.
         MakeFolder(dir + "\\sub");
         ::SetCurrentDirectoryW(Wide(dir + "\\sub"));
         return TPlace{"..\\r.txt", dir + "\\r.txt"};
     }},
    {"SpanishNamesWithBlanks",
     [](const QString& dir) {
         const QString folder = dir + QString::fromUtf8("\\Año fiscal\\Cañón y más");
         MakeFolder(dir + QString::fromUtf8("\\Año fiscal"));
         MakeFolder(folder);
         const QString file = folder + QString::fromUtf8("\\Resultado ñandú 1.txt");
         return TPlace{file, file};
     }},
    {"BeyondMaxPath",
     [](const QString& dir) {
         // Three names of 100 characters with their separators add 303 to the path, and
         // "\resultado.txt" adds 14. The whole goes past the 260 of MAX_PATH while no single name
         // comes near the 255 that a file system allows.
         QString folder = dir;
         for (const char c : {'a', 'b', 'c'}) {
             folder += u'\\' + QString(100, QLatin1Char(c));
             MakeFolder(folder);
         }
         const QString file = folder + "\\resultado.txt";
         return TPlace{file, file};
     }},
};

// The label becomes part of the test's name, so labels must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Windows, PathKinds, testing::ValuesIn(PathCases),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_P(PathKinds, WritesANewFileThenReplacesItWholeAndLeavesNothingBehind) {
    const TPlace place = GetParam().Make(FDir);
    // Taken from the file to be reached, not from the path given, which may be relative or have
    // forward slashes.
    const QString folder = place.File.left(place.File.lastIndexOf(u'\\'));
    const QString name = place.File.mid(folder.size() + 1);
    // Makes sure that the long case really is long, however short the temporary folder's own path
    // is.
    if (QStringLiteral("BeyondMaxPath") == GetParam().Label) {
        ASSERT_GT(place.File.size(), 300);
    }
    // Built before the save from what Make has laid out, such as "sub" in the relative case, plus
    // the one new name. The check at the end then finds a leftover temporary.
    QStringList after = Entries(folder) << name;
    after.sort();

    const TSaveResult first = SaveWholeFile(place.Given, "1234567890\r\n");
    ASSERT_TRUE(first.Ok()) << first.Error().toStdString();
    EXPECT_EQ(Content(place.File), QByteArray("1234567890\r\n"));

    // Shorter than the first content on purpose: written over the 12 old bytes without cutting the
    // file, these 6 would leave "7890\r\n" at the end.
    const TSaveResult second = SaveWholeFile(place.Given, "12.5\r\n");
    ASSERT_TRUE(second.Ok()) << second.Error().toStdString();
    EXPECT_EQ(Content(place.File), QByteArray("12.5\r\n"));
    EXPECT_EQ(Entries(folder), after);
}

TEST_F(WinWriter, AReplacedFileKeepsTheAttributesAUserSets) {
    const QString file = Path("r.txt");
    Put(file, "old");
    // A new file put in the place of the old one has attributes of its own, so the hidden flag
    // survives only if the save carries it over.
    ASSERT_TRUE(::SetFileAttributesW(Wide(Long(file)), FILE_ATTRIBUTE_HIDDEN));

    ASSERT_TRUE(SaveWholeFile(file, "new").Ok());
    EXPECT_EQ(Content(file), QByteArray("new"));
    EXPECT_TRUE(Attributes(file) & FILE_ATTRIBUTE_HIDDEN);
}

// ----- Paths the system reads its own way -----------------------------------

struct TLongPathCase {
    const char* Given;
    const char* Expected;
};

TEST(WindowsLongPath, IsAbsoluteAndPrefixedTheWayWin32TakesAnyLength) {
    // The prefix turns off the system's own reading of a path, so slashes, ".." and trailing dots
    // are dealt with before it is added. Network paths get the UNC form and device names the
    // "\\.\" one. A path that has the prefix already stays as it is, even its "..".
    const TLongPathCase cases[] = {
        {"C:\\Datos\\r.txt", "\\\\?\\C:\\Datos\\r.txt"},
        {"C:/Datos/r.txt", "\\\\?\\C:\\Datos\\r.txt"},
        {"C:\\Datos\\..\\Otros\\.\\r.txt", "\\\\?\\C:\\Otros\\r.txt"},
        // What CreateFileW would do to such a name: trailing dots and blanks go.
        {"C:\\Datos\\r.txt. .", "\\\\?\\C:\\Datos\\r.txt"},
        {"\\\\servidor\\caja\\r.txt", "\\\\?\\UNC\\servidor\\caja\\r.txt"},
        {"\\\\?\\C:\\Datos\\..\\r.txt", "\\\\?\\C:\\Datos\\..\\r.txt"},
        {"NUL", "\\\\.\\NUL"},
        {"C:\\Datos\\com1", "\\\\.\\com1"},
        {"\\\\.\\pipe\\caja", "\\\\.\\pipe\\caja"},
        {"", ""},
    };
    for (const TLongPathCase& c : cases)
        EXPECT_EQ(WindowsLongPath(QString::fromUtf8(c.Given)).toLower(),
                  QString::fromUtf8(c.Expected).toLower())
            << c.Given;
}

TEST_F(WinWriter, ARelativeTargetCountsFromTheFolderCurrentWhenItIsNamed) {
    MakeFolder(Path("antes"));
    MakeFolder(Path("despues"));
    ASSERT_TRUE(::SetCurrentDirectoryW(Wide(Path("antes"))));
    // The path is made absolute here, when the target is built. Were it resolved in Save, the file
    // would land in "despues".
    const TSaveTarget target(QStringLiteral("r.txt"));
    ASSERT_TRUE(::SetCurrentDirectoryW(Wide(Path("despues"))));

    ASSERT_TRUE(target.Save("12.5\r\n").Ok());
    EXPECT_EQ(Content(Path("antes\\r.txt")), QByteArray("12.5\r\n"));
    EXPECT_EQ(Entries(Path("despues")), QStringList());
}

// ----- A target that another program holds ---------------------------------

struct THoldCase {
    const char* Label;
    DWORD Share;
};

class HeldTarget : public WinWriter, public testing::WithParamInterface<THoldCase> {};

// None of them lets the file be deleted, so none lets it be replaced.
const THoldCase HoldCases[] = {
    {"ShareNone", 0},
    {"ReadersOnly", FILE_SHARE_READ},
    {"ReadersAndWriters", FILE_SHARE_READ | FILE_SHARE_WRITE},
};

INSTANTIATE_TEST_SUITE_P(Windows, HeldTarget, testing::ValuesIn(HoldCases),
                         [](const auto& info) { return std::string(info.param.Label); });

// The save has to run on this thread while another one lets the file go, since SaveWholeFile
// returns only when it has succeeded or given up.
TEST_P(HeldTarget, IsWaitedForAndThenReplacedWhole) {
    const QString file = Path("r.txt");
    Put(file, "old content\r\n");
    THeld held(file, GetParam().Share);
    ASSERT_TRUE(held.Ok());

    // Let go once the writer has had its temporary ready for a while, so that
    // its first attempts meet the held file.
    std::thread holder([&] {
        // An upper limit, so that a save that makes no temporary cannot leave the holder looping
        // and the join below waiting for good.
        const QDeadlineTimer deadline(10000);
        while (!HasTemporary(FDir) && !deadline.hasExpired())
            QThread::msleep(1);
        // The file stays held for up to 300 ms after the temporary shows up. The wait ends early
        // if the temporary goes away, as there is then no save left to wait for.
        const QDeadlineTimer waiting(300);
        while (!waiting.hasExpired() && HasTemporary(FDir))
            QThread::msleep(5);
        held.Release();
    });
    const TSaveResult saved = SaveWholeFile(file, "12.5\r\n");
    // Joined before the checks: a fatal one would leave the function, and destroying a thread that
    // is still joinable ends the program. From here on only this thread uses the handle.
    holder.join();

    ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
    EXPECT_EQ(Content(file), QByteArray("12.5\r\n"));
    EXPECT_EQ(Entries(FDir), QStringList{"r.txt"});
}

TEST_P(HeldTarget, HeldForGoodFailsInSpanishAfterABriefWaitAndKeepsTheOldContent) {
    const QString file = Path("r.txt");
    Put(file, "old content\r\n");
    THeld held(file, GetParam().Share);
    ASSERT_TRUE(held.Ok());

    QElapsedTimer clock;
    clock.start();
    const TSaveResult saved = SaveWholeFile(file, "12.5\r\n");
    const qint64 waited = clock.elapsed();

    EXPECT_FALSE(saved.Ok());
    EXPECT_EQ(saved.Error(), SharingText);
    // Wide bounds, to fit slow machines: at least a second shows that the save tried again, and
    // less than eight that it does not keep the user waiting.
    EXPECT_GE(waited, 1000);
    EXPECT_LT(waited, 8000);
    // Content() cannot open the file while a handle that shares nothing is open.
    held.Release();
    EXPECT_EQ(Content(file), QByteArray("old content\r\n"));
    EXPECT_EQ(Entries(FDir), QStringList{"r.txt"});
}

// ----- What is refused, and why ---------------------------------------------

TEST_F(WinWriter, AReadOnlyFileIsLeftAlone) {
    const QString file = Path("r.txt");
    Put(file, "old");
    // Such a file could still be replaced by way of its folder, so the refusal has to come from
    // respecting the flag. The checks below see that it is neither cleared nor lost.
    ASSERT_TRUE(::SetFileAttributesW(Wide(Long(file)), FILE_ATTRIBUTE_READONLY));

    const TSaveResult saved = SaveWholeFile(file, "new");
    EXPECT_FALSE(saved.Ok());
    EXPECT_EQ(saved.Error(), QStringLiteral("Permiso denegado"));
    EXPECT_EQ(Content(file), QByteArray("old"));
    EXPECT_TRUE(Attributes(file) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Entries(FDir), QStringList{"r.txt"});
}

struct TRefusalCase {
    const char* Label;
    // Lays the folder out and gives the path to save.
    QString (*Make)(const QString& dir);
    const char* Text;
};

class Refusals : public WinWriter, public testing::WithParamInterface<TRefusalCase> {};

// SaveWholeFile does not make missing folders, unlike SavePrivateFile further down. A trailing
// backslash names the folder itself, and an empty path gives the text for a missing file.
const TRefusalCase RefusalCases[] = {
    {"MissingFolder", [](const QString& dir) { return dir + "\\no existe\\r.txt"; },
     "No existe la carpeta"},
    {"MissingFolders", [](const QString& dir) { return dir + "\\a\\b\\r.txt"; },
     "No existe la carpeta"},
    {"AMissingDrive",
     [](const QString&) {
         // Bit 0 stands for A, so the search starts at bit 3, D. With C, D and E in use it passes
         // D and E and stops at F.
         const DWORD drives = ::GetLogicalDrives();
         char letter = 'D';
         while (letter < 'Z' && (drives & (1u << (letter - 'A'))))
             ++letter;
         return QStringLiteral("%1:\\r.txt").arg(QLatin1Char(letter));
     },
     "No existe la carpeta"},
    {"AFileWhereAFolderShouldBe",
     [](const QString& dir) {
         Put(dir + "\\datos", "x");
         return dir + "\\datos\\r.txt";
     },
     "Una parte de la ruta no es una carpeta"},
    {"AFolderInTheWay",
     [](const QString& dir) {
         MakeFolder(dir + "\\r.txt");
         return dir + "\\r.txt";
     },
     "Es una carpeta"},
    {"AFoldersOwnName",
     [](const QString& dir) {
         MakeFolder(dir + "\\datos");
         return dir + "\\datos\\";
     },
     "Es una carpeta"},
    {"AnInvalidName", [](const QString& dir) { return dir + "\\a<b>.txt"; },
     "Nombre de archivo no válido"},
    {"NoName", [](const QString&) { return QString(); }, "No existe el archivo"},
};

INSTANTIATE_TEST_SUITE_P(Windows, Refusals, testing::ValuesIn(RefusalCases),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_P(Refusals, SayWhyInSpanishAndChangeNothing) {
    const QString path = GetParam().Make(FDir);
    // Taken after Make, so that what the case itself laid out is not counted as a change.
    const QStringList before = Entries(FDir);

    const TSaveResult saved = SaveWholeFile(path, "12.5\r\n");
    EXPECT_FALSE(saved.Ok());
    EXPECT_EQ(saved.Error(), QString::fromUtf8(GetParam().Text));
    EXPECT_EQ(Entries(FDir), before);
}

// ----- The settings file: folders made on the way ---------------------------

TEST_F(WinWriter, APrivateFileGetsItsMissingFoldersAtAnyDepth) {
    // Three folders are missing, one inside the other. Both long names stay under the limit for a
    // single name, while the path as a whole goes past 260.
    const QString file = Path(QString::fromUtf8("Configuración\\") + QString(120, u'x') + u'\\' +
                              QString(120, u'y') + "\\calculadora.ini");
    ASSERT_GT(file.size(), 260);

    const TSaveResult saved = SavePrivateFile(file, "[Opciones]\r\n");
    ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
    EXPECT_EQ(Content(file), QByteArray("[Opciones]\r\n"));
}

TEST_F(WinWriter, APrivateFileBehindAFileFailsAndMakesNothing) {
    // A file stands where the first folder should be, so no folder can be made below it. It must
    // still be the only entry afterwards.
    Put(Path("datos"), "x");

    const TSaveResult saved = SavePrivateFile(Path("datos\\sub\\calculadora.ini"), "x");
    EXPECT_FALSE(saved.Ok());
    EXPECT_EQ(saved.Error(), QStringLiteral("Una parte de la ruta no es una carpeta"));
    EXPECT_EQ(Entries(FDir), QStringList{"datos"});
}

// ----- Devices and pipes: written, never replaced ---------------------------

TEST_F(WinWriter, TheNullDeviceTakesTheBytesUnderAnyFolder) {
    // If "NUL" were taken for an ordinary relative name, the file would now be made in the test's
    // folder, where the last check would find it.
    ASSERT_TRUE(::SetCurrentDirectoryW(Wide(FDir)));
    for (const QString& path : {QStringLiteral("NUL"), Path("nul")}) {
        const TSaveResult saved = SaveWholeFile(path, "12.5\r\n");
        EXPECT_TRUE(saved.Ok()) << path.toStdString() << ": " << saved.Error().toStdString();
    }
    EXPECT_EQ(Entries(FDir), QStringList());
}

TEST_F(WinWriter, APipeIsWrittenToItsReader) {
    // The process number keeps test runs at the same time from sharing a pipe.
    const QString name = QStringLiteral("\\\\.\\pipe\\calc-test-%1").arg(::GetCurrentProcessId());
    const HANDLE pipe = ::CreateNamedPipeW(Wide(name), PIPE_ACCESS_INBOUND,
                                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    QByteArray received;
    // The reader needs a thread of its own, because the save blocks this one. Its loop ends when
    // the writer closes its end and ReadFile fails; only after the join may the received bytes be
    // read here.
    std::thread reader([&] {
        ::ConnectNamedPipe(pipe, nullptr);
        char buffer[256];
        DWORD n = 0;
        while (::ReadFile(pipe, buffer, sizeof(buffer), &n, nullptr) && n > 0)
            received.append(buffer, n);
    });
    const TSaveResult saved = SaveWholeFile(name, "12.5\r\n");
    reader.join();
    ::CloseHandle(pipe);

    EXPECT_TRUE(saved.Ok()) << saved.Error().toStdString();
    EXPECT_EQ(received, QByteArray("12.5\r\n"));
}

// A reader that connects and then takes nothing: the write gives up after its
// bound, as a full pipe does on Unix, instead of hanging the confirm.
TEST(WindowsWriter, APipeWhoseReaderTakesNothingFailsAfterItsBound) {
    const QString name =
        QStringLiteral("\\\\.\\pipe\\calc-stalled-%1").arg(::GetCurrentProcessId());
    // The buffer asked for is 4096 bytes and the save sends 64 << 20, that is 67,108,864, so the
    // write cannot finish without a reader. Disconnecting comes before the join and the close,
    // once the save has returned.
    const HANDLE pipe = ::CreateNamedPipeW(Wide(name), PIPE_ACCESS_INBOUND,
                                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    std::thread reader([&] { ::ConnectNamedPipe(pipe, nullptr); });
    // Far more than any pipe buffers.
    const TSaveResult saved = SaveWholeFile(name, QByteArray(64 << 20, '7'));
    ::DisconnectNamedPipe(pipe);
    reader.join();
    ::CloseHandle(pipe);

    EXPECT_FALSE(saved.Ok());
    EXPECT_EQ(saved.Error(), QStringLiteral("El destino no ha aceptado los datos en 10 segundos"));
}

TEST(WindowsWriter, APipeWithoutAReaderFailsAtOnce) {
    QElapsedTimer clock;
    // The limit of one second shows that a missing pipe is not waited for, as a held file is.
    clock.start();
    const TSaveResult saved = SaveWholeFile(QStringLiteral("\\\\.\\pipe\\calc-nobody-reads"), "1");
    EXPECT_FALSE(saved.Ok());
    EXPECT_EQ(saved.Error(), QStringLiteral("No existe el archivo"));
    EXPECT_LT(clock.elapsed(), 1000);
}

// ----- Temporaries of killed saves -------------------------------------------

TEST_F(WinWriter, RemovesLeftoversThatNoRunningSaveHolds) {
    // The first two names have six letters or digits after the prefix, the third does not and must
    // stay although it starts the same way. Of the two, only the one without an open handle may
    // go.
    Put(Path(".calc-tmp-Ab12Cd"), "killed save");
    Put(Path(".calc-tmp-Zz99Yy"), "running save");
    Put(Path(".calc-tmp-notours.txt"), "someone else's");
    // A running save keeps its temporary open, readable and renamable.
    const THeld running(Path(".calc-tmp-Zz99Yy"), FILE_SHARE_READ | FILE_SHARE_DELETE,
                        GENERIC_WRITE);
    ASSERT_TRUE(running.Ok());

    // The cleaning is part of an ordinary save into the same folder; nothing else is called for
    // it.
    ASSERT_TRUE(SaveWholeFile(Path("r.txt"), "12.5\r\n").Ok());
    EXPECT_EQ(Entries(FDir), (QStringList{".calc-tmp-Zz99Yy", ".calc-tmp-notours.txt", "r.txt"}));
}

// ----- The texts ---------------------------------------------------------------

TEST(WindowsErrorText, TheErrorsAFileWriteMeetsAreSaidInSpanish) {
    // Several codes may share a text, as the two for a full disk do. WinErrorFolderInTheWay goes
    // through the same table, so a folder in the way is reported like a system error.
    const struct {
        DWORD Error;
        const char* Text;
    } cases[] = {
        {ERROR_ACCESS_DENIED, "Permiso denegado"},
        {ERROR_SHARING_VIOLATION, "Otro programa tiene el archivo abierto"},
        {ERROR_LOCK_VIOLATION, "Otro programa tiene el archivo bloqueado"},
        {ERROR_DISK_FULL, "No queda espacio en el disco"},
        {ERROR_HANDLE_DISK_FULL, "No queda espacio en el disco"},
        {ERROR_PATH_NOT_FOUND, "No existe la carpeta"},
        {ERROR_FILE_NOT_FOUND, "No existe el archivo"},
        {ERROR_DIRECTORY, "Una parte de la ruta no es una carpeta"},
        {WinErrorFolderInTheWay, "Es una carpeta"},
        {ERROR_FILENAME_EXCED_RANGE, "Nombre de archivo demasiado largo"},
        {ERROR_INVALID_NAME, "Nombre de archivo no válido"},
        {ERROR_WRITE_PROTECT, "El disco está protegido contra escritura"},
        {ERROR_NOT_READY, "El dispositivo no está listo"},
        {ERROR_BAD_NETPATH, "No se encuentra la ruta de red"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowsErrorText(c.Error), QString::fromUtf8(c.Text)) << c.Error;
}

TEST(WindowsErrorText, OtherErrorsGetTheSystemsMessageWithoutItsFullStop) {
    // A code outside the table above. The system ends its messages with a full stop and a line
    // break, and both must be gone for the text to fit beside the Spanish ones.
    const QString text = WindowsErrorText(ERROR_INVALID_FUNCTION);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(text, text.trimmed());
    EXPECT_FALSE(text.endsWith(u'.')) << text.toStdString();
    EXPECT_FALSE(WindowsErrorText(0xDEAD).isEmpty());
}

// ----- Disks a test cannot make --------------------------------------------------

TEST(WindowsWriter, AFullDiskFailsInSpanishAndKeepsTheOldFile) {
    const QString file = qEnvironmentVariable("CALC_TEST_FULL_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "CALC_TEST_FULL_FILE names no file on a full disk";
    // Makes the path absolute and takes the four characters of the prefix off again, so
    // "\\?\C:\x\r.txt" becomes "C:\x\r.txt". The helpers add the prefix themselves and would
    // otherwise double it.
    const QString path = WindowsLongPath(file).mid(4);
    const QString folder = path.left(path.lastIndexOf(u'\\'));
    const std::optional<QByteArray> old = Content(path);
    // Without an old content there would be nothing to compare at the end.
    ASSERT_TRUE(old);
    const QStringList before = Entries(folder);
    // One MiB, which must be more than the disk has left, or the saves would succeed.
    const QByteArray big(1 << 20, 'x');

    // Once over the existing file and once under a new name: the first must keep its content, the
    // second must leave no part of itself.
    for (const QString& target : {path, folder + "\\nuevo.txt"}) {
        const TSaveResult saved = SaveWholeFile(target, big);
        EXPECT_FALSE(saved.Ok()) << target.toStdString();
        EXPECT_EQ(saved.Error(), QStringLiteral("No queda espacio en el disco"));
    }
    EXPECT_EQ(Content(path), old);
    EXPECT_EQ(Entries(folder), before);
}

TEST(WindowsWriter, AFolderThatTakesNoNewFileHasItsFileWrittenInPlace) {
    const QString file = qEnvironmentVariable("CALC_TEST_CLOSED_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "CALC_TEST_CLOSED_FILE names no file in a closed folder";
    const QString path = WindowsLongPath(file).mid(4);
    const QString folder = path.left(path.lastIndexOf(u'\\'));
    const QStringList before = Entries(folder);

    // No temporary can be made in this folder, so the save has to fall back on writing into the
    // file itself.
    const TSaveResult saved = SaveWholeFile(path, "12.5\r\n");
    ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
    EXPECT_EQ(Content(path), QByteArray("12.5\r\n"));
    // Shorter again: without cutting the file, "1\r\n" over "12.5\r\n" would leave "5\r\n" behind
    // it.
    ASSERT_TRUE(SaveWholeFile(path, "1\r\n").Ok());
    EXPECT_EQ(Content(path), QByteArray("1\r\n"));

    // Locked by another program for good: a brief wait, then a Spanish text.
    {
        // Reading and writing are shared, so the save can open the file and it is the lock that
        // stops it. Sharing less would give the other text, the one for an open file.
        const THeld held(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
        OVERLAPPED whole{};
        // From offset 0 over the largest possible length, which covers the whole file. The call
        // fails at once instead of waiting, and the lock ends when the handle is closed at the end
        // of the block.
        ASSERT_TRUE(::LockFileEx(held.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                                 MAXDWORD, MAXDWORD, &whole));
        const TSaveResult locked = SaveWholeFile(path, "2\r\n");
        EXPECT_FALSE(locked.Ok());
        EXPECT_EQ(locked.Error(), QStringLiteral("Otro programa tiene el archivo bloqueado"));
    }
    EXPECT_EQ(Content(path), QByteArray("1\r\n"));

    // With no file there to write into, the fallback does not apply and the refusal to create one
    // is what the user is told.
    const TSaveResult refused = SaveWholeFile(folder + "\\nuevo.txt", "1\r\n");
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error(), QStringLiteral("Permiso denegado"));
    EXPECT_EQ(Entries(folder), before);
}

} // namespace
