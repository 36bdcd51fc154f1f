// The one writer of the result, settings and history files, on the file
// kinds and names that reach it from outside. Permission cases need another
// user and run end to end (tests/e2e/filefaults_test.sh).
#include "inidocument.h"
#include "savefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace {

// A file that cannot be opened gives "<missing>" rather than an empty array, so a comparison tells
// a file that is gone from one that is merely empty.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// stat follows links, so a link reports its target's mode. The mask drops the file-type bits and
// keeps the permissions with the setuid, setgid and sticky bits; 0 stands for a failed stat.
mode_t ModeOf(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The names in a folder as the file system spells them.
QList<QByteArray> RawNames(const QByteArray& folder) {
    // Read with readdir rather than QDir, which would decode the names and hide the very bytes
    // under test. A folder that cannot be opened gives an empty list.
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(dir)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    // readdir promises no order, so the names are sorted to compare the same way on every run.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(NativePath, BytesThatAreNotUtf8SurviveTheRoundTrip) {
    const QByteArray names[] = {
        "r\xe9.txt",                                 // Latin-1
        "\xc0\xaf",                                  // overlong "/"
        "\xed\xa0\x80",                              // an encoded surrogate
        "\xe2\x82",                                  // cut short
        "\xf4\x90\x80\x80",                          // beyond U+10FFFF
        "\xff\xfe",                                  // never in UTF-8
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", // valid UTF-8 stays text
    };
    // The failure message shows the name in hex, since most of these bytes cannot be printed.
    for (const QByteArray& name : names) {
        EXPECT_EQ(EncodeNativePath(DecodeNativePath(name)), name) << name.toHex().constData();
    }
    EXPECT_EQ(DecodeNativePath("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
    // A byte outside valid UTF-8 becomes a lone low surrogate, 0xDC00 plus the byte: 0xE9 gives
    // U+DCE9. Valid UTF-8 cannot decode to a surrogate, so encoding can tell such a unit from real
    // text and put the byte back.
    EXPECT_EQ(DecodeNativePath("r\xe9"), QStringLiteral("r\xDCE9"));
}

TEST(SaveWholeFile, WritesUnderTheExactRawName) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // The path is joined as bytes and then decoded, so the name holds an escaped 0xE9 by the time
    // the writer sees it.
    const TSaveResult saved = SaveWholeFile(DecodeNativePath(folder + "/r\xe9.txt"), "7\r\n");
    ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
    // Comparing the whole listing also shows that the save left no temporary beside the file.
    EXPECT_EQ(RawNames(folder), QList<QByteArray>{"r\xe9.txt"});
}

TEST(SaveWholeFile, KeepsModeAndFollowsLinks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.txt");
    const QByteArray native = QFile::encodeName(path);

    ASSERT_TRUE(SaveWholeFile(path, "1").Ok());
    // umask can be read only by setting it, so it is zeroed and put back at once. With a mask of
    // 022 the new file should have 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(native), 0666 & ~mask) << "a new file gets the usual mode";

    // 0640 differs from the 0644 a new file gets under a mask of 022, so a replacement that did
    // not take over the old mode would show.
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    ASSERT_TRUE(SaveWholeFile(path, "2").Ok());
    EXPECT_EQ(ModeOf(native), mode_t(0640));
    EXPECT_EQ(ReadAll(path), "2");

    // Saving through a link replaces the file it names; the link stays.
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(SaveWholeFile(link, "3").Ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(path), "3");
    // Just r.txt and link.txt. System and Hidden bring special files, broken links and dot files
    // into the count, so a leftover temporary of any such kind would raise it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 2);
}

TEST(SaveWholeFile, AFifoIsWrittenToItsReaderAndStaysAFifo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fifo");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    QByteArray received;
    // Opening a FIFO for writing normally waits for a reader, so the reader needs a thread of its
    // own. Its readAll ends once the writer closes.
    std::thread reader([&] {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            received = f.readAll();
    });
    const TSaveResult saved = SaveWholeFile(path, "12.5\r\n");
    // The join must come before received is read: it waits for the end of the data and makes the
    // thread's write visible here.
    reader.join();
    EXPECT_TRUE(saved.Ok()) << saved.Error().toStdString();
    EXPECT_EQ(received, "12.5\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    // A writer that renamed a temporary over the path would have left a regular file here.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SaveWholeFile, LeftoversOfKilledSavesGoUnlessASaveHoldsThem) {
    QTemporaryDir dir;
    const QString path = dir.filePath("calculadora.ini");
    const auto touch = [&](const char* name) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // Six characters follow the marker, as in the names the writer makes, and nobody holds a lock
    // on this one, so it is the single file the save should remove.
    touch("calculadora.ini.calc-tmp-a1B2c3");
    touch("calculadora.ini.calc-tmp-zzzzzz");
    touch("calculadora.ini.calc-tmp-toolong1"); // not a name the writer makes
    touch("otro.ini.calc-tmp-a1B2c3");          // of another file
    touch("calculadora.ini.bak");
    // A save in progress elsewhere holds its temporary locked.
    const int held =
        ::open(QFile::encodeName(dir.filePath("calculadora.ini.calc-tmp-zzzzzz")), O_RDWR);
    ASSERT_GE(held, 0);
    // An flock lock belongs to the open file, not to the process, so a second open within this
    // same process meets it just as another program would. The descriptor stays open until the
    // save has returned, because closing it drops the lock.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(SaveWholeFile(path, "[Opciones]\r\n").Ok());
    ::close(held);
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, QStringList({"calculadora.ini", "calculadora.ini.bak",
                                  "calculadora.ini.calc-tmp-toolong1",
                                  "calculadora.ini.calc-tmp-zzzzzz", "otro.ini.calc-tmp-a1B2c3"}));
}

TEST(SaveWholeFile, FailuresSayWhy) {
    QTemporaryDir dir;
    // An empty path, a path that is a folder, and a file whose parent folders do not exist.
    for (const QString& path : {QString(), dir.path(), dir.filePath("no/such/folder/r.txt")}) {
        const TSaveResult saved = SaveWholeFile(path, "x");
        EXPECT_FALSE(saved.Ok()) << path.toStdString();
        EXPECT_FALSE(saved.Error().isEmpty()) << path.toStdString();
    }
    EXPECT_TRUE(SaveWholeFile(dir.filePath("r.txt"), "x").Error().isEmpty());
}

TEST(IniDocumentLoad, OnlyRegularFilesOfSaneSizeAreRead) {
    QTemporaryDir dir;
    TIniDocument ini;
    const QString fifo = dir.filePath("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A plain open of a FIFO for reading waits for a writer, and there is none here, so a Load
    // that opened it that way would hang the test.
    EXPECT_FALSE(ini.Load(fifo)) << "returns at once, without a writer";

    const QString zero = dir.filePath("zero.ini");
    // The link leads to a device whose data never ends, so the kind of file must be judged by the
    // link's target.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    EXPECT_FALSE(ini.Load(zero));

    const QString big = dir.filePath("big.ini");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Growing the file by resize gives it a length one byte over the bound without writing the
        // content.
        ASSERT_TRUE(f.resize(TIniDocument::MaxFileSize + 1));
    }
    EXPECT_FALSE(ini.Load(big));
    {
        QFile f(big);
        ASSERT_TRUE(f.resize(TIniDocument::MaxFileSize));
    }
    EXPECT_TRUE(ini.Load(big)) << "the bound itself is fine";

    // A missing file counts as a successful load, unlike one that is there but refused.
    EXPECT_TRUE(ini.Load(dir.filePath("missing.ini")));
}

} // namespace

#endif
