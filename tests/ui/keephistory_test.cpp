// Ver > Conservar historial: the lines kept in a file beside the settings,
// read back at the next start, capped, emptied by Limpiar and given back by
// Deshacer.
#include "commandcodes.h"
#include "decimaltext.h"
#include "testutil.h"
#include "window.h"

#include <QAction>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class KeepHistory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString IniPath() const { return FDir.filePath("calculadora.ini"); }
    QString KeptPath() const { return FDir.filePath("calculadora-historial.txt"); }
    void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void Keep(int max = 1000, bool everyStep = false) {
        WriteFile(IniPath(), "[Historial]\r\nConservar=1\r\nMaximo=" + QByteArray::number(max) +
                                 "\r\nCadaPaso=" + (everyStep ? "1" : "0") + "\r\n");
    }
    QByteArray Kept() const { return ReadFileBytes(KeptPath()); }
    static void Type(TfrmCalc& w, std::initializer_list<int> commands) {
        for (int c : commands)
            w.ExecuteCommand(c);
    }
    static void Recall(TfrmCalc& w, int row) {
        HistoryList(&w)->setCurrentIndex(HistoryList(&w)->model()->index(row, 0));
        w.HistoryListDoubleClick();
    }
    QTemporaryDir FDir;
};

QByteArray Numbered(int from, int to) {
    QByteArray bytes;
    for (int i = from; i <= to; ++i)
        bytes += QByteArray::number(i) + " + 1 = " + QByteArray::number(i + 1) + "\r\n";
    return bytes;
}

QStringList NumberedLines(int from, int to) {
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines.append(QStringLiteral("%1 + 1 = %2").arg(i).arg(i + 1));
    return lines;
}

TEST_F(KeepHistory, LinesAreAppendedAtOnceAndComeBackRecallingWhatTheyShow) {
    ScopedNumberFormat format(",", ".");
    Keep(1000, true);
    QStringList written;
    {
        TfrmCalc w(nullptr, IniPath());
        Type(w, {3, cmdDecimal, 9, 5, cmdAdd,    1,           2,        cmdDecimal, 5, cmdAdd,
                 0, cmdDecimal, 9, 9, cmdEquals, cmdMemStore, 1,        0,          0, cmdDivide,
                 3, cmdEquals,  1, 2, 3,         4,           cmdMemAdd});
        written = w.HistoryLines();
        // Each line is in the file as soon as it is written, before any close.
        EXPECT_EQ(QString::fromUtf8(Kept()), written.join("\r\n") + "\r\n");
    }
    ASSERT_EQ(written, QStringList({"3,95 + 12,5 = 16,45", "16,45 + 0,99 = 17,44",
                                    "MS 17,44 (memoria 17,44)", "100 / 3 = 33,3333333333333",
                                    "M+ 1.234 (memoria 1.251,44)"}));
    TfrmCalc again(nullptr, IniPath());
    EXPECT_EQ(again.HistoryLines(), written);
    EXPECT_EQ(HistoryList(&again)->currentIndex().row(), written.size() - 1);
    const struct {
        int Row;
        QString Shown;
    } recalls[] = {{1, "17,44"}, {3, "33,3333333333333"}, {4, "1.251,44"}};
    for (const auto& r : recalls) {
        Recall(again, r.Row);
        EXPECT_EQ(DisplayText(&again), r.Shown);
    }
}

TEST_F(KeepHistory, OffTheFileIsNeitherReadNorWritten) {
    WriteFile(KeptPath(), Numbered(1, 3));
    TfrmCalc w(nullptr, IniPath());
    EXPECT_TRUE(w.HistoryLines().isEmpty());
    Type(w, {2, cmdAdd, 2, cmdEquals});
    EXPECT_EQ(Kept(), Numbered(1, 3));
    // And no cap: today's panel.
    for (int i = 0; i < 150; ++i)
        w.AddHistory(OpStep("1", opAdd, "1", "2"));
    EXPECT_EQ(w.HistoryLines().size(), 151);
}

TEST_F(KeepHistory, TheItemStartsTheFileWithThePanelsLinesAndIsSaved) {
    TfrmCalc w(nullptr, IniPath());
    QAction* item = MenuItem(&w, QStringLiteral("Conser&var historial"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    Type(w, {1, cmdAdd, 1, cmdEquals, 2, cmdAdd, 2, cmdEquals});
    EXPECT_FALSE(QFile::exists(KeptPath()));

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(ReadFileBytes(IniPath()).contains("Conservar=1\r\n"));
    EXPECT_EQ(Kept(), "1 + 1 = 2\r\n2 + 2 = 4\r\n");
    Type(w, {3, cmdAdd, 3, cmdEquals});
    EXPECT_EQ(Kept(), "1 + 1 = 2\r\n2 + 2 = 4\r\n3 + 3 = 6\r\n");

    // Off: the file stays as it is and takes no more lines.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(ReadFileBytes(IniPath()).contains("Conservar=0\r\n"));
    Type(w, {4, cmdAdd, 4, cmdEquals});
    EXPECT_EQ(Kept(), "1 + 1 = 2\r\n2 + 2 = 4\r\n3 + 3 = 6\r\n");
}

TEST_F(KeepHistory, ThePanelShowsTheNewestMaximoLinesAndAnOverfullFileIsCut) {
    const struct {
        const char* Name;
        int InFile;
        QByteArray FileAfterStart;
    } cases[] = {
        // Up to twice the cap the file is left as it is...
        {"full", 200, Numbered(1, 200)},
        // ...beyond it, it is cut down to the lines shown.
        {"overfull", 201, Numbered(102, 201)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Keep(100);
        WriteFile(KeptPath(), Numbered(1, c.InFile));
        TfrmCalc w(nullptr, IniPath());
        EXPECT_EQ(w.HistoryLines(), NumberedLines(c.InFile - 99, c.InFile));
        EXPECT_EQ(Kept(), c.FileAfterStart);
        // A new line drops the oldest from the panel; the file only grows.
        w.AddHistory(OpStep("1", opAdd, "1", "2"));
        EXPECT_EQ(w.HistoryLines().size(), 100);
        EXPECT_EQ(w.HistoryLines().first(), NumberedLines(c.InFile - 98, c.InFile - 98).first());
        EXPECT_EQ(Kept(), c.FileAfterStart + "1 + 1 = 2\r\n");
    }
}

TEST_F(KeepHistory, ATornLineAndLinesOfNoKnownFormAreNotShown) {
    Keep();
    WriteFile(KeptPath(), "1 + 1 = 2\r\nnota a mano\r\n\r\n2 + 2 = 4\r\n3 + 3 = ");
    TfrmCalc w(nullptr, IniPath());
    EXPECT_EQ(w.HistoryLines(), QStringList({"1 + 1 = 2", "2 + 2 = 4"}));
    // The next line does not run on from the torn one.
    Type(w, {5, cmdAdd, 5, cmdEquals});
    EXPECT_EQ(Kept(), "1 + 1 = 2\r\nnota a mano\r\n\r\n2 + 2 = 4\r\n5 + 5 = 10\r\n");
}

TEST_F(KeepHistory, LimpiarEmptiesTheFileAndDeshacerGivesItBack) {
    Keep();
    WriteFile(KeptPath(), Numbered(1, 2));
    TfrmCalc w(nullptr, IniPath());
    w.ClearHistoryClick();
    EXPECT_TRUE(w.HistoryLines().isEmpty());
    EXPECT_EQ(Kept(), "");
    // Another window writes a line meanwhile: it stays, after the ones given back.
    {
        TfrmCalc other(nullptr, IniPath());
        other.AddHistory(OpStep("7", opAdd, "1", "8"));
    }
    w.UndoClearClick();
    EXPECT_EQ(w.HistoryLines(), NumberedLines(1, 2));
    EXPECT_EQ(Kept(), Numbered(1, 2) + "7 + 1 = 8\r\n");

    // A new line after Limpiar ends what Deshacer can give back, in the file too.
    w.ClearHistoryClick();
    Type(w, {2, cmdAdd, 2, cmdEquals});
    w.UndoClearClick();
    EXPECT_EQ(w.HistoryLines(), QStringList{"2 + 2 = 4"});
    EXPECT_EQ(Kept(), "2 + 2 = 4\r\n");
}

// Where the settings' folder cannot be written, the option holds for the
// running program, without a word.
TEST_F(KeepHistory, AFolderThatCannotBeWrittenKeepsTheOptionForTheRun) {
    WriteFile(FDir.filePath("folder"), "a file where a folder should be");
    ModalDriver driver({});
    TfrmCalc w(nullptr, FDir.filePath("folder/calculadora.ini"));
    QAction* item = MenuItem(&w, QStringLiteral("Conser&var historial"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    Type(w, {1, cmdAdd, 1, cmdEquals});
    w.ClearHistoryClick();
    w.UndoClearClick();
    EXPECT_EQ(w.HistoryLines(), QStringList{"1 + 1 = 2"});
    EXPECT_EQ(driver.Unexpected, 0);
}

} // namespace
