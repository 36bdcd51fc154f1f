// The history text file: the lines as shown, CR LF after each, UTF-8 without
// a byte-order mark.
#include "coreutil.h"
#include "historyfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(HistoryFile, WritesCrLfLinesWithoutBom) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("h.txt");
    EXPECT_TRUE(WriteHistoryFile(path, {"1 + 1 = 2", "2 * 3 = 6"}).Ok());
    EXPECT_EQ(ReadFileBytes(path), QByteArray("1 + 1 = 2\r\n2 * 3 = 6\r\n"));
    // Replaces the whole file; text outside ASCII as UTF-8.
    EXPECT_TRUE(WriteHistoryFile(path, {QString::fromUtf8("1\u202f234 = 1\u202f234")}).Ok());
    EXPECT_EQ(ReadFileBytes(path), QByteArray("1\xe2\x80\xaf"
                                              "234 = 1\xe2\x80\xaf"
                                              "234\r\n"));
    // A folder in the way: the failure's text comes back, nothing is written.
    for (const QString& path : {dir.path(), dir.filePath("no/such/folder/h.txt")}) {
        const TSaveResult saved = WriteHistoryFile(path, {"x"});
        EXPECT_FALSE(saved.Ok());
        EXPECT_NE(saved.Error(), "");
    }
}

} // namespace

namespace {

QByteArray Numbered(int from, int to, const char* tag = "") {
    QByteArray bytes;
    for (int i = from; i <= to; ++i)
        bytes += QByteArray(tag) + QByteArray::number(i) + " + 1 = " + QByteArray::number(i + 1) +
                 "\r\n";
    return bytes;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class KeptHistory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QTemporaryDir FDir;
    QString FIni = FDir.filePath("calc.ini");
    TKeptHistory FKept{FIni};
};

TEST_F(KeptHistory, LivesBesideTheSettings) {
    EXPECT_EQ(FKept.Path(), FDir.filePath("calculadora-historial.txt"));
}

TEST_F(KeptHistory, ReadsTheNewestWholeLinesFromTheEnd) {
    const struct {
        const char* Name;
        QByteArray Bytes;
        qsizetype Count;
        QStringList Lines;
        bool Overfull;
    } cases[] = {
        {"no file", QByteArray(), 5, {}, false},
        {"fewer than asked", "a\r\nb\r\n", 5, {"a", "b"}, false},
        {"the newest", "a\r\nb\r\nc\r\n", 2, {"b", "c"}, false},
        {"a torn last line is left out", "a\r\nb\r\nc = 1", 5, {"a", "b"}, false},
        {"only a torn line", "c = 1", 5, {}, false},
        {"a bare LF ends a line too", "a\nb\n", 5, {"a", "b"}, false},
        {"exactly twice is not overfull", "1\r\n2\r\n3\r\n4\r\n", 2, {"3", "4"}, false},
        {"more than twice", "1\r\n2\r\n3\r\n4\r\n5\r\n", 2, {"4", "5"}, true},
        {"UTF-8", "ra\xc3\xadz(9) = 3\r\n", 5, {QString::fromUtf8("raíz(9) = 3")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(FKept.Path());
        if (!c.Bytes.isNull())
            WriteBytes(FKept.Path(), c.Bytes);
        const TKeptLines kept = FKept.ReadNewest(c.Count);
        EXPECT_EQ(kept.Lines, c.Lines);
        EXPECT_EQ(kept.Overfull, c.Overfull);
    }
}

TEST_F(KeptHistory, ABigFileIsReadFromItsEndAcrossBlocks) {
    // Lines across the 64 KiB blocks the file is read back in, and a torn
    // line longer than one block.
    WriteBytes(FKept.Path(), Numbered(1, 100000) + QByteArray(70000, 'x'));
    const TKeptLines kept = FKept.ReadNewest(1000);
    ASSERT_EQ(kept.Lines.size(), 1000);
    EXPECT_EQ(kept.Lines.first(), "99001 + 1 = 99002");
    EXPECT_EQ(kept.Lines.last(), "100000 + 1 = 100001");
    EXPECT_TRUE(kept.Overfull);

    // The last block holds exactly twice the count and one line end more
    // (the 201 newest of 300 lines of 327 bytes): the line begun before the
    // block makes the file overfull too.
    const QByteArray line = QByteArray(325, 'x') + "\r\n";
    WriteBytes(FKept.Path(), line.repeated(300));
    ASSERT_EQ(line.repeated(300).right(64 * 1024).count('\n'), 201);
    EXPECT_TRUE(FKept.ReadNewest(100).Overfull);
    EXPECT_EQ(FKept.ReadNewest(100).Lines.size(), 100);
    WriteBytes(FKept.Path(), line.repeated(200));
    EXPECT_FALSE(FKept.ReadNewest(100).Overfull);
}

TEST_F(KeptHistory, CutsToTheNewestAndTakesAndGivesBack) {
    WriteBytes(FKept.Path(), Numbered(1, 10) + "torn");
    ASSERT_TRUE(FKept.CutToNewest(3));
    EXPECT_EQ(ReadFileBytes(FKept.Path()), Numbered(8, 10));

    const std::optional<QByteArray> taken = FKept.TakeAll();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, Numbered(8, 10));
    EXPECT_EQ(ReadFileBytes(FKept.Path()), QByteArray());
    // Another window appended meanwhile: its line stays, after the ones given back.
    ASSERT_TRUE(FKept.Append({"11 + 1 = 12"}).Ok());
    ASSERT_TRUE(FKept.GiveBack(*taken));
    EXPECT_EQ(ReadFileBytes(FKept.Path()), Numbered(8, 11));
}

// Two writers append while a third keeps cutting the file (here to a count
// it never exceeds): each append takes the settings lock around its open and
// write, so none lands in a file that a replace is about to drop.
TEST_F(KeptHistory, AppendsMeetingCutsAreNeverLost) {
    constexpr int Each = 200;
    std::atomic<int> running{2};
    auto writer = [&](const char* tag) {
        const TKeptHistory kept(FIni);
        for (int i = 1; i <= Each; ++i)
            EXPECT_TRUE(kept.Append({QString::fromLatin1(tag) + QString::number(i)}).Ok());
        --running;
    };
    std::thread a(writer, "a"), b(writer, "b");
    while (running > 0)
        EXPECT_TRUE(FKept.CutToNewest(10 * Each));
    a.join();
    b.join();
    const QStringList lines = FKept.ReadNewest(10 * Each).Lines;
    EXPECT_EQ(lines.size(), 2 * Each);
    for (const char* tag : {"a", "b"}) {
        // Each writer's lines all there, in its own order.
        QStringList own;
        for (const QString& line : lines)
            if (line.startsWith(QLatin1String(tag)))
                own.append(line);
        ASSERT_EQ(own.size(), Each);
        for (int i = 0; i < Each; ++i)
            EXPECT_EQ(own[i], QString::fromLatin1(tag) + QString::number(i + 1));
    }
}

// A line as the history shows it, under the regional separators in force.
QString Shown(const TCalcStep& step, const TNumberFormat& format) {
    return GroupNumbersInText(
        QString::fromStdString(FormatStep(step, format.Decimal.toStdString())), format);
}

TDecimal D(const char* text) {
    return TDecimal::FromString(text);
}

TEST(StepFromHistoryLine, GivesTheStepEveryLineFormShows) {
    const struct {
        const char* Decimal;
        const char* Thousands;
    } formats[] = {{",", "."}, {".", ","}, {",", "\u202f"}};
    const TCalcStep steps[] = {
        {skOperation, opAdd, D("3.95"), D("12.5"), D("16.45")},
        {skOperation, opSubtract, D("-2"), D("-3"), D("1")},
        {skOperation, opMultiply, D("1234567.5"), D("2"), D("2469135")},
        {skOperation, opDivide, D("1"), D("3"), D("0.333333333333333")},
        {skOperation, opMultiply, D("1e20"), D("15"), D("1.5e21")},
        {skPercent, opNone, {}, D("10"), D("20")},
        {skSquareRoot, opNone, {}, D("9"), D("3")},
        {skSquare, opNone, {}, D("-1.5"), D("2.25")},
        {skReciprocal, opNone, {}, D("4"), D("0.25")},
        {skMemoryStore, opNone, {}, D("12.5"), D("12.5")},
        {skMemoryAdd, opNone, {}, D("12.5"), D("30.45")},
        {skMemorySubtract, opNone, {}, D("3"), D("27.45")},
        {skMemoryClear, opNone, {}, {}, D("0")},
    };
    for (const auto& f : formats) {
        const ScopedNumberFormat scoped(QString::fromUtf8(f.Decimal),
                                        QString::fromUtf8(f.Thousands));
        const TNumberFormat format = TNumberFormat::Current();
        for (const TCalcStep& step : steps) {
            const QString line = Shown(step, format);
            SCOPED_TRACE(line.toStdString());
            const std::optional<TCalcStep> read = StepFromHistoryLine(line);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->Kind, step.Kind);
            // The line it gives is the line read, and its result (the memory
            // after a memory key) the number shown.
            EXPECT_EQ(Shown(*read, format), line);
            EXPECT_EQ(Shown({skMemoryClear, opNone, {}, {}, read->Result}, format),
                      Shown({skMemoryClear, opNone, {}, {}, step.Result}, format));
        }
    }
}

TEST(StepFromHistoryLine, RefusesWhatNoStepIsWrittenAs) {
    const ScopedNumberFormat scoped(",", ".");
    for (const char* line :
         {"", "hola", "1 + 1 = ", "1 + 1 = dos", "1 ^ 2 = 1", "= 5", "MX 1 (memoria 1)",
          "M+ 1 (memoria 1", "1 + 1 = 2 extra", "1,2,3 + 1 = 2"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(StepFromHistoryLine(QString::fromUtf8(line)));
    }
    // A step whose result was an error reads back, recalling nothing.
    const std::optional<TCalcStep> error = StepFromHistoryLine("1 / 0 = Error");
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->Result.IsFinite());
}

} // namespace
