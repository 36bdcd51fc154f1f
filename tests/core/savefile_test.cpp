// The Unix writer of the result, settings and history files, on the file
// kinds and names that reach them from outside: a save by path (history) and
// a save into a folder found beforehand (the result file) run the same table.
// Cases that need a second user run here as root, and end to end as a normal
// user (tests/e2e/callers_test.sh).
#include "coreutil.h"
#include "nativepath.h"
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
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

// Goes through stat, so a link reports the mode of the file it names. A path that can't be
// examined gives 0, which none of the modes expected in these tests equals, so a missing file
// shows up as a failed comparison.
mode_t ModeOf(const QByteArray& path) {
    struct stat st {};
    // 07777 drops the file type but keeps the setuid, setgid and sticky bits: a regular file's
    // 0100644 comes out as 0644.
    return ::stat(path.constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The names in a folder as the file system spells them.
QList<QByteArray> RawNames(const QByteArray& folder) {
    QList<QByteArray> names;
    // A folder that can't be opened yields an empty list, so the caller's comparison fails instead
    // of readdir running on a null pointer.
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(dir)) {
            // Copied out of the entry at once, since the next readdir may reuse the memory behind
            // d_name.
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    // readdir promises no order, and the result is compared as a whole list.
    std::sort(names.begin(), names.end());
    return names;
}

// Names on Unix are bytes, not text, so decoding must lose nothing: each malformed sequence below
// has to come back byte for byte, or a save would land under another name than the one given.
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
    for (const QByteArray& name : names) {
        // The message shows the name in hex, as most of these bytes would not print.
        EXPECT_EQ(EncodeNativePath(DecodeNativePath(name)), name) << name.toHex().constData();
    }
    EXPECT_EQ(DecodeNativePath("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
    // The byte 0xE9 becomes 0xDC00 + 0xE9, a lone low surrogate. Valid UTF-8 never decodes to one,
    // so the encoder can tell such a unit from real text and restore the byte. That is also why
    // the encoded surrogate above must be treated as stray bytes and not accepted as a character.
    EXPECT_EQ(DecodeNativePath("r\xe9"), QStringLiteral("r\xDCE9"));
}

TEST(SaveWholeFile, WritesUnderTheExactRawName) {
    QTemporaryDir dir;
    // The folder is taken as bytes so that the Latin-1 name can be joined to it unchanged; the
    // joined path then passes through DecodeNativePath, the form SaveWholeFile takes.
    const QByteArray folder = QFile::encodeName(dir.path());
    const TSaveResult saved = SaveWholeFile(DecodeNativePath(folder + "/r\xe9.txt"), "7\r\n");
    ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
    // Read with readdir and not through QDir, whose own decoding could change or drop the
    // malformed name. The list holding one entry also shows that no temporary stayed behind.
    EXPECT_EQ(RawNames(folder), QList<QByteArray>{"r\xe9.txt"});
}

using TWriter = TSaveResult (*)(const QString&, const QByteArray&);

// Both ways to save are reduced to one function signature, so that a test written once against
// EitherSave runs for each of them. Name becomes the suffix of the test's name, for which
// GoogleTest takes unique names of letters, digits and underscores.
struct TWriterCase {
    const char* Name;
    TWriter Write;
};

class EitherSave : public ::testing::TestWithParam<TWriterCase> {
protected:
    TSaveResult Save(const QString& path, const QByteArray& bytes) {
        return GetParam().Write(path, bytes);
    }
};

// The result file's folder is found when the run starts; here just before
// the save.
TSaveResult SaveToTarget(const QString& path, const QByteArray& bytes) {
    // The temporary target lives until the end of the full expression, so it still holds what its
    // constructor found while Save runs.
    return TSaveTarget(path).Save(bytes);
}

INSTANTIATE_TEST_SUITE_P(Writers, EitherSave,
                         ::testing::Values(TWriterCase{"ByPath", SaveWholeFile},
                                           TWriterCase{"IntoFolderFoundBefore", SaveToTarget}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A file under dir whose name, or whole path, is as long as the system takes.
QString LongName(const QString& dir) {
    // 251 letters and ".txt" make 255 bytes, the longest name the common Linux file systems take.
    // A temporary named by adding a suffix to this name would not fit, so the writer can't depend
    // on one.
    return dir + QLatin1Char('/') + QString(251, QLatin1Char('n')) + QStringLiteral(".txt");
}

// Builds the folders and returns a path of exactly 4,095 characters, which are as many bytes while
// dir is ASCII. With a dir of 20 characters, 19 rounds of 201 reach 3,839, which leaves 4095 -
// 3839 - 1 = 255 for the file's name. A round runs only while more than 255 are left, so after it
// at least 55 remain.
QString LongPath(const QString& dir) {
    QString folder = dir;
    // Until the last name fits in 255 bytes, whatever the length of dir.
    while (4095 - folder.size() - 1 > 255)
        folder += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function returning
    // QString can't do.
    EXPECT_TRUE(QDir().mkpath(folder));
    // 4,095 bytes: PATH_MAX with its terminating zero.
    return folder + QLatin1Char('/') + QString(4095 - folder.size() - 1, QLatin1Char('f'));
}

// Make turns a fresh scratch folder into the path to save to and may create folders on the way, as
// LongPath does; it does not create the file itself. The test does that from Before.
struct TTargetCase {
    const char* What;
    std::function<QString(const QString& dir)> Make;
    const char* Before; // the file's earlier content; null: no file yet
};

// Each of the three path shapes appears once as a new file and once with earlier content. That
// content is longer than the six bytes saved over it, so a write in place without cutting the file
// would leave a visible tail.
const TTargetCase Targets[] = {
    {"a new file", [](const QString& d) { return d + QStringLiteral("/r.txt"); }, nullptr},
    {"an existing file", [](const QString& d) { return d + QStringLiteral("/r.txt"); },
     "a much longer earlier result\r\n"},
    {"a new name of 255 bytes", LongName, nullptr},
    {"an existing name of 255 bytes", LongName, "a much longer earlier result\r\n"},
    {"a new path of 4,095 bytes", LongPath, nullptr},
    {"an existing path of 4,095 bytes", LongPath, "a much longer earlier result\r\n"},
};

TEST_P(EitherSave, WritesWholeFilesWhateverTheNameLengthAndLeavesNothingBehind) {
    for (const TTargetCase& target : Targets) {
        SCOPED_TRACE(target.What);
        QTemporaryDir dir;
        const QString path = target.Make(dir.path());
        // Checks the test's own premise: a longer path would be refused by the system and say
        // nothing about the writer.
        ASSERT_LE(QFile::encodeName(path).size(), 4095);
        if (target.Before) {
            // The file lives in this block so that it is flushed and closed before the save
            // starts.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(target.Before);
        }
        const TSaveResult saved = Save(path, "12.5\r\n");
        ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
        EXPECT_EQ(ReadFileBytes(path), "12.5\r\n");
        const QString folder = QFileInfo(path).path();
        // Hidden is needed to see a leftover whose name starts with a dot, which a plain listing
        // would miss.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QFileInfo(path).fileName()});
    }
}

TEST_P(EitherSave, KeepsModeAndFollowsLinks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.txt");
    const QByteArray native = QFile::encodeName(path);

    ASSERT_TRUE(Save(path, "1").Ok());
    // The umask can be read only by setting it, so it is put to 0 for a moment and restored on the
    // next line. It belongs to the whole process, so nothing may create files in between.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The owner's own read and write whatever the umask.
    EXPECT_EQ(ModeOf(native), (0644 & ~mask) | 0600) << "a new file gets the usual mode";

    // 0640 differs from what a new file gets under umask 022, so a writer that swapped in a new
    // file without carrying the mode over would be noticed.
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    ASSERT_TRUE(Save(path, "2").Ok());
    EXPECT_EQ(ModeOf(native), mode_t(0640));
    EXPECT_EQ(ReadFileBytes(path), "2");

    // Saving through a link replaces the file it names; the link stays. A
    // relative link counts from its own folder.
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const QString relative = dir.filePath("sub/rel.txt");
    // Two links in a row: sub/rel.txt leads to ../link.txt, which leads to r.txt. The first target
    // makes sense only when counted from sub; counted from the working folder it would name
    // something else.
    ASSERT_EQ(::symlink("../link.txt", QFile::encodeName(relative).constData()), 0);
    ASSERT_TRUE(Save(link, "3").Ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadFileBytes(path), "3");
    ASSERT_TRUE(Save(relative, "4").Ok());
    EXPECT_TRUE(QFileInfo(relative).isSymLink());
    EXPECT_EQ(ReadFileBytes(path), "4");
    // The two entries are r.txt and link.txt. The folder sub is not listed by these filters, and
    // rel.txt lies inside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 2);
}

TEST_P(EitherSave, AFifoIsWrittenToItsReaderAndStaysAFifo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fifo");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    // The reader is there before the save, as a caller's must be.
    const int reader = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the read end open without a writer; a blocking open would wait here for
    // good, since the save comes later on the same thread.
    ASSERT_GE(reader, 0);
    const TSaveResult saved = Save(path, "12.5\r\n");
    EXPECT_TRUE(saved.Ok()) << saved.Error().toStdString();
    QByteArray received(64, '\0');
    // read gives -1 when nothing is waiting, and max turns that into 0, so a save that delivered
    // nothing leaves an empty array and a plain mismatch below.
    received.truncate(std::max<ssize_t>(::read(reader, received.data(), 64), 0));
    ::close(reader);
    EXPECT_EQ(received, "12.5\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    // A writer that renamed a temporary over the path would leave a regular file here, and the
    // waiting reader would get nothing.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Four causes: no path at all, a folder in place of a file, a missing folder, and a name of 256
// bytes, one more than fits.
TEST_P(EitherSave, FailuresSayWhyAndCreateNothing) {
    QTemporaryDir dir;
    const QString tooLong = dir.path() + QLatin1Char('/') + QString(256, QLatin1Char('n'));
    for (const QString& path :
         {QString(), dir.path(), dir.filePath("no/such/folder/r.txt"), tooLong}) {
        const TSaveResult saved = Save(path, "x");
        EXPECT_FALSE(saved.Ok()) << path.toStdString();
        EXPECT_FALSE(saved.Error().isEmpty()) << path.toStdString();
    }
    // Covers folders as well as files: the failed save must not have made "no/such/folder" on its
    // way, nor left a temporary.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
    // The counterpart of the loop: a successful save carries no error text.
    EXPECT_TRUE(Save(dir.filePath("r.txt"), "x").Error().isEmpty());
}

TEST(SaveWholeFile, SaysTheCauseInSpanish) {
    QTemporaryDir dir;
    // Needed only as an existing entry that is not a folder, for the last case; opening it for
    // writing creates it.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    const struct {
        QString Path;
        const char* Text;
    } cases[] = {
        {dir.path() + QLatin1Char('/') + QString(256, QLatin1Char('n')),
         "Nombre de archivo demasiado largo"},
        {dir.filePath("no/r.txt"), "No existe el archivo o la carpeta"},
        {dir.path(), "Es una carpeta"},
        {dir.filePath("plain/r.txt"), "Una parte de la ruta no es una carpeta"},
    };
    // The paths stand for ENAMETOOLONG, ENOENT, EISDIR and ENOTDIR, in that order. The texts are
    // what the user gets to read, so they are compared word for word.
    for (const auto& c : cases)
        EXPECT_EQ(SaveWholeFile(c.Path, "x").Error().toStdString(), c.Text) << c.Path.toStdString();
    // A cause without a text of its own keeps the system's.
    EXPECT_EQ(FileErrorText(EHOSTDOWN), qt_error_string(EHOSTDOWN));
}

// Another uid, without an account, for the entries that root plants below.
constexpr uid_t OtherUser = 47311;

// The effective user decides what the process may do to files, so it is the one asked, not the
// real user.
bool IsRoot() {
    return ::geteuid() == 0;
}

// A save clears up after killed ones, and this lays out every kind of name it may meet. To go, an
// entry must have a name the writer makes, belong to this user and be free of a lock; each kept
// temporary breaks one of these or belongs to another file.
TEST(SaveWholeFile, RemovesOnlyThisUsersLeftoversThatNoSaveHolds) {
    QTemporaryDir dir;
    const QString path = dir.filePath("calculadora.ini");
    // Leaves an empty file owned by the running user. It is closed when the lambda returns, so the
    // one descriptor that holds a lock later is the one opened for that purpose.
    const auto touch = [&](const char* name) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(".calc-tmp-a1B2c3");                  // a killed save of any file here
    touch("calculadora.ini.calc-tmp-a1B2c3");   // of this file, by an earlier version
    touch("calculadora.ini.calc-tmp-zzzzzz");   // held by a save in progress
    touch("calculadora.ini.calc-tmp-toolong1"); // not a name the writer makes
    touch("otro.ini.calc-tmp-a1B2c3");          // of another file, by an earlier version
    touch("calculadora.ini.bak");
    touch(".calc-tmp-ajeno1");
    // What should be left afterwards, with calculadora.ini made by the save itself. The two names
    // ending in a1B2c3 that concern this file or folder are missing on purpose. ".calc-tmp-ajeno1"
    // is added only for root: without the chown it is this user's own leftover and has to go.
    QStringList kept = {"calculadora.ini", "calculadora.ini.bak",
                        "calculadora.ini.calc-tmp-toolong1", "calculadora.ini.calc-tmp-zzzzzz",
                        "otro.ini.calc-tmp-a1B2c3"};
    if (IsRoot()) {
        // Another user's, in a folder where root could remove it.
        ASSERT_EQ(
            ::chown(QFile::encodeName(dir.filePath(".calc-tmp-ajeno1")), OtherUser, OtherUser), 0);
        kept.append(".calc-tmp-ajeno1");
    }
    const int held =
        ::open(QFile::encodeName(dir.filePath("calculadora.ini.calc-tmp-zzzzzz")), O_RDWR);
    ASSERT_GE(held, 0);
    // flock ties the lock to this open of the file, not to the process, so the writer's own
    // attempt on a second descriptor is refused just as if another program were saving.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(SaveWholeFile(path, "[Opciones]\r\n").Ok());
    ::close(held);
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // Both lists get the same plain order, since QDir sorts by rules of its own.
    names.sort();
    kept.sort();
    EXPECT_EQ(names, kept);
}

// Root stands in for the running user; OtherUser owns what was planted.
struct TSharedCase {
    const char* What;
    // Set exactly by chmod. The sticky bit (01000) means that only the owner of an entry, the
    // owner of the folder or root may rename or remove it.
    mode_t FolderMode;
    // The owner of a folder can change its entries whatever the group and other bits say, so
    // ownership counts as write access for others.
    bool FolderOfOther;
    // What stands at r.txt before the save. A Link leads to secret.txt, outside the shared folder.
    enum { None, File, Link } Entry;
    // Has no effect when Entry is None, as nothing is planted then.
    bool EntryOfOther;
    // For a Link, true means the bytes reach the file it leads to.
    bool Written;
};

class SharedFolder : public ::testing::TestWithParam<TSharedCase> {};

TEST_P(SharedFolder, WritesOrFollowsOnlyWhatOthersCannotHaveLaidOut) {
    if (!IsRoot())
        GTEST_SKIP() << "planting another user's files needs root";
    const TSharedCase& c = GetParam();
    QTemporaryDir dir;
    // Only root may write this one: the file a link might lead to.
    const QString secret = dir.filePath("secret.txt");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("secreto\r\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(secret), 0600), 0);
    const QString folder = dir.filePath("spool");
    const QByteArray nativeFolder = QFile::encodeName(folder);
    ASSERT_TRUE(QDir().mkdir(folder));
    // mkdir's mode is narrowed by the umask, so the wanted bits are set afterwards.
    ASSERT_EQ(::chmod(nativeFolder, c.FolderMode), 0);
    if (c.FolderOfOther) {
        ASSERT_EQ(::chown(nativeFolder, OtherUser, OtherUser), 0);
    }
    const QString path = folder + QStringLiteral("/r.txt");
    const QByteArray native = QFile::encodeName(path);
    const uid_t owner = c.EntryOfOther ? OtherUser : 0;
    if (c.Entry == TSharedCase::File) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("41\r\n");
        // The file's own mode lets others write, so a refusal has to come from the folder and the
        // owners and not from a missing write permission.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                         QFileDevice::WriteOther);
        ASSERT_EQ(::chown(native, owner, owner), 0);
    } else if (c.Entry == TSharedCase::Link) {
        ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), native.constData()), 0);
        // lchown changes the link itself; chown would follow it and give away secret.txt.
        ASSERT_EQ(::lchown(native, owner, owner), 0);
    }

    const TSaveResult saved = SaveWholeFile(path, "7\r\n");
    EXPECT_EQ(saved.Ok(), c.Written) << saved.Error().toStdString();
    const QString written = c.Entry == TSharedCase::Link ? secret : path;
    // After a refusal the earlier bytes must still be there. No case joins None with a refusal, so
    // "41" is expected only where that file was planted.
    const QByteArray before = c.Entry == TSharedCase::Link ? "secreto\r\n" : "41\r\n";
    EXPECT_EQ(ReadFileBytes(written), c.Written ? "7\r\n" : before);
    if (c.Written && c.Entry == TSharedCase::File) {
        struct stat st {};
        ASSERT_EQ(::stat(native, &st), 0);
        // In "OpenOthersFile" root writes a file of OtherUser; a replacement left owned by root
        // would take the file away from its owner.
        EXPECT_EQ(st.st_uid, owner) << "the file stays its owner's";
    }
    // One entry is the file or the link itself, which System lists too; secret.txt lies outside
    // this folder and is not counted.
    EXPECT_EQ(QDir(folder)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .size(),
              c.Entry == TSharedCase::None && !c.Written ? 0 : 1)
        << "no temporary left";
}

// "StickyOthersFile" and "OpenOthersFile" differ in the sticky bit alone, 01777 against 0777, and
// the outcome flips from refused to written. The link cases turn on who could have put the link
// there: the user's own is followed even in a sticky folder, another user's only where nobody else
// can write.
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedFolder,
    ::testing::Values(
        // A sticky folder that everyone writes, such as /tmp.
        TSharedCase{"StickyOthersFile", 01777, false, TSharedCase::File, true, false},
        TSharedCase{"StickyOthersLink", 01777, false, TSharedCase::Link, true, false},
        TSharedCase{"StickyOwnFile", 01777, false, TSharedCase::File, false, true},
        TSharedCase{"StickyOwnLink", 01777, false, TSharedCase::Link, false, true},
        TSharedCase{"StickyNewFile", 01777, false, TSharedCase::None, false, true},
        TSharedCase{"StickyGroupOthersFile", 01770, false, TSharedCase::File, true, false},
        // Others can write the folder, or own it: their links are not followed.
        TSharedCase{"OpenOthersLink", 0777, false, TSharedCase::Link, true, false},
        TSharedCase{"FolderOfOtherOthersLink", 0755, true, TSharedCase::Link, true, false},
        TSharedCase{"OpenOthersFile", 0777, false, TSharedCase::File, true, true},
        // Only this user writes the folder: whoever owns the link, it stays.
        TSharedCase{"PrivateOthersLink", 0755, false, TSharedCase::Link, true, true}),
    [](const auto& info) { return std::string(info.param.What); });

// A scratch tree of folders, files and links, laid out by path relative to
// its root; "%R" in a link's target stands for the root. Entries of OtherUser
// need root.
class TTree {
public:
    // QTemporaryDir makes its folder with mode 0700. 0755 lets others pass through while the owner
    // alone can write, which the owner rule needs at the root of each tree.
    TTree() : Root(QFile::encodeName(FDir.path())) { ::chmod(Root.constData(), 0755); }
    QByteArray At(const QByteArray& rel) const { return Root + '/' + rel; }
    // The mode is set by chmod because mkdir narrows it by the umask and need not honour a setgid
    // bit such as in 02775. The owner is changed only when it differs, so a normal user can lay
    // out their own entries. A failed ASSERT leaves just this helper; the caller has to check for
    // it.
    void Folder(const char* rel, mode_t mode = 0755, uid_t owner = ::geteuid()) {
        ASSERT_EQ(::mkdir(At(rel).constData(), 0700), 0) << rel;
        ASSERT_EQ(::chmod(At(rel).constData(), mode), 0) << rel;
        if (owner != ::geteuid()) {
            ASSERT_EQ(::chown(At(rel).constData(), owner, owner), 0) << rel;
        }
    }
    // The target is stored as written apart from "%R", and nothing checks that it exists, so
    // dangling links and loops can be laid out too.
    void Link(const char* rel, const char* target, uid_t owner = ::geteuid()) {
        const QByteArray to = QByteArray(target).replace("%R", Root);
        ASSERT_EQ(::symlink(to.constData(), At(rel).constData()), 0) << rel;
        if (owner != ::geteuid()) {
            ASSERT_EQ(::lchown(At(rel).constData(), owner, owner), 0) << rel;
        }
    }
    // The mode comes last, after closing, so that a read-only one such as 0444 doesn't get in the
    // way of writing the content. An existing file is emptied and rewritten, not replaced, and so
    // keeps its inode.
    void File(const char* rel, const QByteArray& bytes, mode_t mode = 0644) {
        QFile f(QFile::decodeName(At(rel)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << rel;
        f.write(bytes);
        f.close();
        ASSERT_EQ(::chmod(At(rel).constData(), mode), 0) << rel;
    }
    // Every file under the root that holds bytes, relative to it.
    QList<QByteArray> Holding(const QByteArray& bytes) const {
        // The whole content has to match, so a file written halfway or appended to is not found.
        // The order is that of readdir, which does no harm while the tests expect at most one
        // name.
        QList<QByteArray> found;
        Visit(Root, [&](const QByteArray& path) {
            QFile f(QFile::decodeName(path));
            if (f.open(QIODevice::ReadOnly) && f.readAll() == bytes)
                found.append(path.mid(Root.size() + 1));
        });
        return found;
    }

    // Must stay above Root, which is built from its path: members are initialised in order of
    // declaration. Its destructor removes the tree.
    QTemporaryDir FDir;
    const QByteArray Root;

private:
    // Walks depth first and looks with lstat, so links are passed over. Each file is thus reported
    // under its real place, a link to itself can't cause endless recursion, and FIFOs are left
    // out, which would block when opened.
    template <class F> static void Visit(const QByteArray& folder, const F& each) {
        DIR* dir = ::opendir(folder.constData());
        if (!dir)
            return;
        while (const dirent* e = ::readdir(dir)) {
            const QByteArray name(e->d_name);
            if (name == "." || name == "..")
                continue;
            const QByteArray path = folder + '/' + name;
            struct stat st {};
            if (::lstat(path.constData(), &st) != 0)
                continue;
            if (S_ISDIR(st.st_mode))
                Visit(path, each);
            else if (S_ISREG(st.st_mode))
                each(path);
        }
        ::closedir(dir);
    }
};

// Lay builds the entries in an empty tree, the test saves to Path, and the outcome is judged by
// where the bytes turn up, not by the result alone.
struct TWalkCase {
    const char* What;
    bool NeedsRoot;
    std::function<void(TTree&)> Lay;
    const char* Path;    // relative to the root
    const char* Written; // where the bytes must land; null: refused
    QString Error;       // the refusal's text; empty: any
};

// Written where the case says, so no refusal.
const QString Written;
// Compared word for word, which tells a refusal by the link rule from any other failure. Objects
// at file level are built from top to bottom, so this text must stand above the table that copies
// it.
const QString ForeignLink =
    QStringLiteral("El enlace es de otro usuario en una carpeta que otros pueden modificar");

// For 3 links: l0 leads to l1, l1 to l2, and l2 to the folder real. Going through l0 therefore
// follows exactly as many links as asked for, which puts the cases of 40 and 41 on either side of
// the limit.
void LinkChain(TTree& t, int links) {
    t.Folder("real");
    for (int i = 0; i < links; ++i) {
        const QByteArray next = i + 1 < links ? "l" + QByteArray::number(i + 1) : "real";
        t.Link(("l" + QByteArray::number(i)).constData(), next.constData());
    }
}

// The first cases pin down how links are resolved, the next ones which error a bad path gives, and
// the last ones whose links may be followed. A row with a null Written expects that the bytes land
// nowhere in the tree.
const TWalkCase WalkCases[] = {
    {"the user's own link as a folder part", false,
     [](TTree& t) {
         t.Folder("real");
         t.Link("via", "real");
     },
     "via/r.txt", "real/r.txt", Written},
    {"an absolute target", false,
     [](TTree& t) {
         t.Folder("real");
         t.Link("abs", "%R/real");
     },
     "abs/r.txt", "real/r.txt", Written},
    {"a relative target counts from the link's folder", false,
     [](TTree& t) {
         t.Folder("a");
         t.Folder("real");
         // Counted from a, "../real" is the folder beside it; counted from the working folder it
         // would miss.
         t.Link("a/up", "../real");
     },
     "a/up/r.txt", "real/r.txt", Written},
    {"'..' after a link is the parent of its target", false,
     [](TTree& t) {
         t.Folder("real");
         t.Folder("real/in");
         // Shortening the path as text would turn "l/../r.txt" into r.txt at the root. Following
         // the link first leads to real/in, and its parent is real.
         t.Link("l", "real/in");
     },
     "l/../r.txt", "real/r.txt", Written},
    {"a dangling link's target through a link of its own", false,
     [](TTree& t) {
         t.Folder("real");
         t.Link("via", "real");
         // Two links are needed to reach a file that doesn't exist yet: d names via/new.txt, and
         // via names real. The new file belongs there, and d must not be replaced by it.
         t.Link("d", "via/new.txt");
     },
     "d", "real/new.txt", Written},
    {"40 links on the way", false, [](TTree& t) { LinkChain(t, 40); }, "l0/r.txt", "real/r.txt",
     Written},
    {"41 links on the way", false, [](TTree& t) { LinkChain(t, 41); }, "l0/r.txt", nullptr,
     FileErrorText(ELOOP)},
    {"a link to itself", false, [](TTree& t) { t.Link("loop", "loop"); }, "loop/r.txt", nullptr,
     FileErrorText(ELOOP)},
    {"a file as a folder part", false, [](TTree& t) { t.File("f", "x"); }, "f/r.txt", nullptr,
     FileErrorText(ENOTDIR)},
    {"a link to a folder as the last part", false,
     [](TTree& t) {
         t.Folder("real");
         // The link must not be replaced by a file just because its target can't be written as
         // one.
         t.Link("lf", "real");
     },
     "lf", nullptr, FileErrorText(EISDIR)},
    {"a link to a folder with a slash", false,
     [](TTree& t) {
         t.Folder("real");
         t.Link("lf", "real/");
     },
     "lf", nullptr, FileErrorText(EISDIR)},
    {"a path ending in '.'", false, [](TTree& t) { t.Folder("real"); }, "real/.", nullptr,
     FileErrorText(EISDIR)},
    {"a missing folder part behind a link", false, [](TTree& t) { t.Link("gone", "nowhere"); },
     "gone/r.txt", nullptr, FileErrorText(ENOENT)},
    {"a second name of the user's own link where others write", false,
     [](TTree& t) {
         t.Folder("private", 0700);
         t.Folder("drop", 0777);
         t.Link("mine", "%R/private");
         // With flags 0, linkat gives the link itself a second name instead of following it. The
         // entry in drop still belongs to this user although anyone who can write there might have
         // made it, so the owner alone proves nothing. The next case, a link with a single name,
         // is followed.
         ASSERT_EQ(::linkat(AT_FDCWD, t.At("mine").constData(), AT_FDCWD,
                            t.At("drop/caja").constData(), 0),
                   0);
     },
     "drop/caja/r.txt", nullptr, ForeignLink},
    {"the user's own link where others write", false,
     [](TTree& t) {
         t.Folder("private", 0700);
         t.Folder("drop", 0777);
         t.Link("drop/caja", "%R/private");
     },
     "drop/caja/r.txt", "private/r.txt", Written},
    {"another user's link as a folder part where others write", true,
     [](TTree& t) {
         t.Folder("private", 0700);
         t.Folder("drop", 0777);
         t.Link("drop/caja", "%R/private", OtherUser);
     },
     "drop/caja/r.txt", nullptr, ForeignLink},
    {"another user's link in a group's folder", true,
     [](TTree& t) {
         t.Folder("private", 0700);
         // Writable by the group but not by everyone: that is enough for the folder to count as
         // one that others can change.
         t.Folder("grp", 02775);
         t.Link("grp/turno2", "%R/private", OtherUser);
     },
     "grp/turno2/r.txt", nullptr, ForeignLink},
    {"another user's link in a folder of theirs", true,
     [](TTree& t) {
         t.Folder("private", 0700);
         // Mode 0755 shuts out everybody but the owner, yet here the owner is the other user.
         t.Folder("theirs", 0755, OtherUser);
         t.Link("theirs/t", "%R/private", OtherUser);
     },
     "theirs/t/r.txt", nullptr, ForeignLink},
    {"another user's link deeper in a link's target", true,
     [](TTree& t) {
         t.Folder("private", 0700);
         t.Folder("drop", 0777);
         t.Link("drop/sub", "%R/private", OtherUser);
         // The last part is the user's own link and may be followed; the refusal has to come from
         // sub, met only while walking its target. A check of the given path alone would miss it.
         t.Link("drop/out.txt", "sub/out.txt");
     },
     "drop/out.txt", nullptr, ForeignLink},
    {"another user's link where only the user writes", true,
     [](TTree& t) {
         t.Folder("real");
         // The root of the tree is the user's with mode 0755, so nobody else could have put the
         // link there now, and its owner doesn't matter.
         t.Link("t", "real", OtherUser);
     },
     "t/r.txt", "real/r.txt", Written},
};

TEST(PathWalk, FollowsOnlyTheLinksTheOwnerRuleAllowsInEveryPart) {
    for (const TWalkCase& c : WalkCases) {
        SCOPED_TRACE(c.What);
        // Skips the single case and not the test, so the rest of the table still runs for a normal
        // user.
        if (c.NeedsRoot && !IsRoot())
            continue;
        TTree tree;
        c.Lay(tree);
        // An ASSERT that fails inside Lay returns only from the helper, so without this the save
        // would run on a half-built tree.
        if (::testing::Test::HasFatalFailure())
            return;
        const TSaveResult saved = SaveWholeFile(QFile::decodeName(tree.At(c.Path)), "7\r\n");
        EXPECT_EQ(saved.Ok(), c.Written != nullptr) << saved.Error().toStdString();
        if (!c.Error.isEmpty()) {
            EXPECT_EQ(saved.Error(), c.Error);
        }
        // An exact list: a success must leave the bytes in one place, a refusal in none.
        const QList<QByteArray> expected =
            c.Written ? QList<QByteArray>{c.Written} : QList<QByteArray>{};
        EXPECT_EQ(tree.Holding("7\r\n"), expected);
    }
}

// The ways into the same path through /proc are walked like the path itself:
// the link rule holds for each of them.
TEST(PathWalk, PathsThroughProcAreWalkedLikeAnyOther) {
    // %P: the plain path; the working folder is drop.
    const QByteArray ways[] = {"%P", "/proc/self/root%P", "/proc/..%P",
                               "/proc/self/cwd/caja/r.txt"};
    // Both owners are tried, so a way through /proc must neither get round the link rule nor be
    // refused where the plain path would be accepted.
    for (const bool theirs : {false, true}) {
        if (theirs && !IsRoot())
            continue;
        for (const QByteArray& way : ways) {
            SCOPED_TRACE(way.toStdString() + (theirs ? ", another user's link" : ", own link"));
            TTree tree;
            tree.Folder("private", 0700);
            tree.Folder("drop", 0777);
            if (theirs)
                tree.Link("drop/caja", "%R/private", OtherUser);
            else
                tree.Link("drop/caja", "%R/private");
            // The first three forms put the tree's absolute path in place of %P; the last has no
            // %P and reaches the same file from the working folder.
            const QByteArray path = QByteArray(way).replace("%P", tree.At("drop/caja/r.txt"));
            const QByteArray oldCwd = QDir::currentPath().toLocal8Bit();
            // The working folder belongs to the whole process. It is changed just around the save
            // and restored before the results are checked, so that the tree can be removed and
            // later tests start where they expect.
            ASSERT_EQ(::chdir(tree.At("drop").constData()), 0);
            const TSaveResult saved = SaveWholeFile(QFile::decodeName(path), "7\r\n");
            ASSERT_EQ(::chdir(oldCwd.constData()), 0);
            if (theirs) {
                EXPECT_EQ(saved.Error(), ForeignLink);
                EXPECT_TRUE(tree.Holding("7\r\n").isEmpty());
            } else {
                EXPECT_TRUE(saved.Ok()) << saved.Error().toStdString();
                EXPECT_EQ(tree.Holding("7\r\n"), QList<QByteArray>{"private/r.txt"});
            }
        }
    }
}

// A name of the caller's own descriptor is written through that descriptor,
// at its offset and with its O_APPEND; the program's own (close-on-exec)
// descriptors are names like any other.
TEST(SaveWholeFile, WritesThroughTheCallersDescriptorOnly) {
    TTree tree;
    tree.File("log", "antes\n");
    // Opened without O_CLOEXEC, the mark by which the writer takes a descriptor for the caller's;
    // the one further down has the flag and is treated as the program's own.
    const int inherited = ::open(tree.At("log").constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(inherited, 0);
    for (const QByteArray& name : {"/dev/fd/" + QByteArray::number(inherited),
                                   "/proc/self/fd/" + QByteArray::number(inherited)}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(SaveWholeFile(QFile::decodeName(name), "7\r\n").Ok());
    }
    ::close(inherited);
    QFile log(QFile::decodeName(tree.At("log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Both saves were added behind "antes". Replacing the file would have left a single "7", and
    // writing from offset 0 would have overwritten the first line.
    EXPECT_EQ(log.readAll(), QByteArray("antes\n7\r\n7\r\n"));
    log.close();

    // Its own: the file behind it is replaced whole, as by its own name.
    const int own = ::open(tree.At("log").constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(own, 0);
    EXPECT_TRUE(SaveWholeFile(QStringLiteral("/dev/fd/%1").arg(own), "8\r\n").Ok());
    ::close(own);
    // Opened anew by name, since the descriptor closed above may have been left pointing at a file
    // that was replaced.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // O_APPEND on the program's own descriptor has no say: none of the earlier lines remain.
    EXPECT_EQ(log.readAll(), QByteArray("8\r\n"));
}

// The mode of a new file and of the folders made for it under a umask.
class ScopedUmask {
public:
    // Setting the umask returns the one before, which the destructor puts back on every way out,
    // including the early return of a failed ASSERT. Copying is ruled out because a copy would
    // restore the mask a second time.
    explicit ScopedUmask(mode_t mask) : FOld(::umask(mask)) {}
    ~ScopedUmask() { ::umask(FOld); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t FOld;
};

TEST(SaveWholeFile, ANewFileIsTheOwnersToReadAndWriteWhateverTheUmask) {
    const struct {
        mode_t Umask;
        // (0644 & ~Umask) | 0600: 027 gives 0640 and 077 gives 0600. For 0777 the first part is 0,
        // and without the added 0600 the owner couldn't open their own file.
        mode_t Shared;
    } cases[] = {{0, 0644}, {022, 0644}, {027, 0640}, {077, 0600}, {0777, 0600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Umask);
        TTree tree;
        // Declared after the tree, so the tree is made before the mask applies and removed after
        // it is lifted; under 0777 new folders would get no permissions at all.
        const ScopedUmask mask(c.Umask);
        ASSERT_TRUE(SaveWholeFile(QFile::decodeName(tree.At("r.txt")), "1").Ok());
        EXPECT_EQ(ModeOf(tree.At("r.txt")), c.Shared);
        // Unlike SaveWholeFile, which fails on a missing folder, this one makes cfg and cfg/app,
        // and all it makes is the owner's alone under each of the masks.
        ASSERT_TRUE(SavePrivateFile(QFile::decodeName(tree.At("cfg/app/a.ini")), "1").Ok());
        EXPECT_EQ(ModeOf(tree.At("cfg")), mode_t(0700));
        EXPECT_EQ(ModeOf(tree.At("cfg/app")), mode_t(0700));
        EXPECT_EQ(ModeOf(tree.At("cfg/app/a.ini")), mode_t(0600));
        // The kept history beside it follows the settings' rules.
        ASSERT_TRUE(AppendPrivateLines(QFile::decodeName(tree.At("new/app/h.txt")), "1\n").Ok());
        EXPECT_EQ(ModeOf(tree.At("new")), mode_t(0700));
        EXPECT_EQ(ModeOf(tree.At("new/app/h.txt")), mode_t(0600));
    }
}

// 0 stands for a path that can't be examined. Equal numbers before and after a write mean that the
// file was changed in place.
ino_t InodeOf(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? st.st_ino : 0;
}

TEST(AppendPrivateLines, AddsAtTheEndOfTheSameFileAndCutsATornLastLineFirst) {
    TTree tree;
    const QString path = QFile::decodeName(tree.At("h.txt"));
    // A line counts as complete only with its LF, so "b" and a lone CR are cut as well, back to
    // the end of "a\r\n". In "torn" there is no line end at all, and the whole content goes. A
    // tail of 10,000 bytes makes the search for the last line end go on past one block.
    const struct {
        QByteArray Before;
        QByteArray After;
    } cases[] = {
        {"", "n\r\n"},
        {"a\r\n", "a\r\nn\r\n"},
        // A write killed halfway: the torn line goes, never joined to the new one.
        {"a\r\nhal", "a\r\nn\r\n"},
        {"a\r\nb\r", "a\r\nn\r\n"},
        {"torn", "n\r\n"},
        // Longer than the block read back at a time.
        {"a\r\n" + QByteArray(10000, 'x'), "a\r\nn\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Before.left(20).toStdString());
        // 0640 is not the 0600 that a new file gets here, so the check of the mode below can tell
        // the two apart.
        tree.File("h.txt", c.Before, 0640);
        const ino_t inode = InodeOf(tree.At("h.txt"));
        ASSERT_TRUE(AppendPrivateLines(path, "n\r\n").Ok());
        EXPECT_EQ(ReadFileBytes(path), c.After);
        EXPECT_EQ(InodeOf(tree.At("h.txt")), inode) << "appended, not replaced";
        EXPECT_EQ(ModeOf(tree.At("h.txt")), mode_t(0640)) << "an existing file keeps its mode";
    }
    // Neither a folder nor a FIFO is taken for the file.
    tree.Folder("dir.txt");
    EXPECT_FALSE(AppendPrivateLines(QFile::decodeName(tree.At("dir.txt")), "n\r\n").Ok());
    ASSERT_EQ(::mkfifo(tree.At("fifo.txt").constData(), 0600), 0);
    // The FIFO has no reader, so a plain blocking open for writing would hang the test instead of
    // failing.
    EXPECT_FALSE(AppendPrivateLines(QFile::decodeName(tree.At("fifo.txt")), "n\r\n").Ok());
}

TEST(SavePrivateFile, MakesFoldersOnlyWhereTheLinkRuleAllows) {
    TTree tree;
    tree.Folder("real");
    // The link's target doesn't exist yet. mkdir on the link itself would fail because the name is
    // taken, so the folders have to be made where it leads: real/made, then app inside it.
    tree.Link("cfg", "real/made");
    ASSERT_TRUE(SavePrivateFile(QFile::decodeName(tree.At("cfg/app/a.ini")), "1").Ok());
    EXPECT_EQ(tree.Holding("1"), QList<QByteArray>{"real/made/app/a.ini"});
    if (!IsRoot())
        return;
    tree.Folder("private", 0700);
    tree.Folder("drop", 0777);
    // The same layout with another user's link in a folder that everyone can write: no folder may
    // be made through it either.
    tree.Link("drop/cfg", "%R/private", OtherUser);
    EXPECT_FALSE(SavePrivateFile(QFile::decodeName(tree.At("drop/cfg/app/a.ini")), "2").Ok());
    EXPECT_EQ(QDir(QFile::decodeName(tree.At("private"))).entryList(QDir::NoDotAndDotDot),
              QStringList{});
}

// The system would let root write here, so the refusal must come from the writer's own check of
// the folder's owner. The four attempts cover a new and an existing file and both private writers,
// with the folder there or still to be made.
TEST(SavePrivateFile, RootWritesNothingInAFolderOfAnotherUser) {
    if (!IsRoot())
        GTEST_SKIP() << "a folder of another user needs root";
    TTree tree;
    tree.Folder("home", 0755, OtherUser);
    tree.Folder("home/.config", 0755, OtherUser);
    tree.File("home/.config/own.ini", "[Opciones]\r\n");
    ASSERT_EQ(::chown(tree.At("home/.config/own.ini").constData(), OtherUser, OtherUser), 0);
    EXPECT_FALSE(
        SavePrivateFile(QFile::decodeName(tree.At("home/.config/calculadora/c.ini")), "1").Ok());
    EXPECT_FALSE(SavePrivateFile(QFile::decodeName(tree.At("home/.config/own.ini")), "1").Ok());
    EXPECT_FALSE(AppendPrivateLines(QFile::decodeName(tree.At("home/.config/h.txt")), "1\n").Ok());
    EXPECT_FALSE(
        AppendPrivateLines(QFile::decodeName(tree.At("home/.config/calculadora/h.txt")), "1\n")
            .Ok());
    // The refusal has to come before any folder is made, or one owned by root would stay among the
    // other user's files.
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(tree.At("home/.config/calculadora"))));
    EXPECT_EQ(tree.Holding("1"), QList<QByteArray>{});
    // Its own folders, as before.
    EXPECT_TRUE(SavePrivateFile(QFile::decodeName(tree.At("mine/c.ini")), "1").Ok());
    // The shared writer still writes where the caller points it.
    EXPECT_TRUE(SaveWholeFile(QFile::decodeName(tree.At("home/r.txt")), "2").Ok());
}

TEST(SaveWholeFile, LeavesAFileWithoutWritePermissionAlone) {
    TTree tree;
    tree.File("locked.ini", "[Opciones]\r\n", 0444);
    const TSaveResult saved = SaveWholeFile(QFile::decodeName(tree.At("locked.ini")), "x");
    // Renaming a new file over the old one needs no permission on the old one, and root may write
    // it in any case. For root, then, this error can only come from looking at the file's mode
    // bits.
    EXPECT_EQ(saved.Error(), FileErrorText(EACCES));
    EXPECT_EQ(ReadFileBytes(QFile::decodeName(tree.At("locked.ini"))), "[Opciones]\r\n");
    EXPECT_EQ(ModeOf(tree.At("locked.ini")), mode_t(0444));
}

TEST(SaveWholeFile, AFifoWithoutAReaderFailsAtOnce) {
    TTree tree;
    ASSERT_EQ(::mkfifo(tree.At("fifo").constData(), 0600), 0);
    const TSaveResult saved = SaveWholeFile(QFile::decodeName(tree.At("fifo")), "7\r\n");
    // ENXIO is what a non-blocking open for writing gives on a FIFO that nobody reads; a blocking
    // one would wait for a reader.
    EXPECT_EQ(saved.Error(), FileErrorText(ENXIO));
    struct stat st {};
    ASSERT_EQ(::lstat(tree.At("fifo").constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The number of the system call a thread of this process is blocked in, or
// -1 while it runs.
long BlockedIn(pid_t thread) {
    // For a blocked thread the file starts with the number of its system call; for one that runs
    // it holds the word "running", which toLong rejects, and so -1 comes back.
    QFile f(QStringLiteral("/proc/self/task/%1/syscall").arg(thread));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const long number = f.readAll().split(' ').value(0).toLong(&ok);
    return ok ? number : -1;
}

// Blocked waiting to write: in the write itself, or in the wait for room.
bool WaitingToWrite(long call) {
#ifdef SYS_poll
    // Some architectures, such as arm64, have no poll call but only ppoll, so the constant may be
    // missing.
    if (call == SYS_poll)
        return true;
#endif
    return call == SYS_write || call == SYS_ppoll;
}

TEST(SaveWholeFile, AReaderThatGoesAwayFailsTheWriteAndNotTheProgram) {
    TTree tree;
    const QByteArray fifo = tree.At("fifo");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Full, so that the save waits in its write until the reader goes.
    const int filler = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    const QByteArray block(4096, 'x');
    // With O_NONBLOCK the write fails once there is no room, which ends the loop. Blocks of 4,096
    // bytes go into a Linux pipe whole or not at all.
    while (::write(filler, block.constData(), size_t(block.size())) > 0) {
    }
    std::atomic<pid_t> writer{0};
    // Starts as a success, so a save that left no result behind would fail the check for EPIPE.
    TSaveResult saved = TSaveResult::Success();
    std::thread save([&] {
        // Published before the save starts, so that the main thread knows which thread to watch; 0
        // means not started yet.
        writer = ::gettid();
        saved = SaveWholeFile(QFile::decodeName(fifo), "7\r\n");
    });
    // The reader must not go before the save waits on the full pipe: if it went earlier, the open
    // would fail with ENXIO and the broken pipe would not be tested.
    while (writer == 0 || !WaitingToWrite(BlockedIn(writer)))
        std::this_thread::yield();
    ::close(filler);
    ::close(reader);
    // saved is a plain variable written by the other thread, so it may be read only after the
    // join. Reaching this line at all shows that SIGPIPE, which by default ends the process, was
    // kept from doing so.
    save.join();
    EXPECT_EQ(saved.Error(), FileErrorText(EPIPE));
}

// A reader that stays but never reads (the pipe full) is waited for as long
// as a lock is, then the save fails; nothing reaches the pipe.
TEST(SaveWholeFile, AReaderThatNeverReadsFailsTheWrite) {
    TTree tree;
    const QByteArray fifo = tree.At("fifo");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int filler = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    const QByteArray block(4096, 'x');
    qsizetype filled = 0;
    // Counts the bytes that fit, as the size of a pipe depends on the system; the total is
    // compared at the end.
    for (ssize_t n; (n = ::write(filler, block.constData(), size_t(block.size()))) > 0;)
        filled += n;
    // No thread is needed here: the writer gives up by itself, and this call takes the ten seconds
    // named in the message.
    const TSaveResult saved = SaveWholeFile(QFile::decodeName(fifo), "7\r\n");
    EXPECT_EQ(saved.Error(), QStringLiteral("El destino no ha aceptado los datos en 10 segundos"));
    int queued = 0;
    ASSERT_EQ(::ioctl(reader, FIONREAD, &queued), 0);
    // FIONREAD counts the bytes waiting in the pipe. The total still being the filler's shows that
    // no part of the three bytes got in, so a reader that woke up later would not find a result
    // reported as failed.
    EXPECT_EQ(queued, filled);
    ::close(filler);
    ::close(reader);
}

} // namespace

#endif
