/*
 * Drives the calculator's operation history from typed commands to list lines, recall, undo, saved
 * text, printed pages and font size, and compares what the user would see. Tests that need a
 * window give it an ini file in the fixture's temporary directory, so settings do not leak between
 * tests. Steps enter the list either through commands, which calculate them, or through
 * AddHistory, which takes a finished step as given. Modal dialogs block the call that opens them,
 * so a ModalDriver holding the answers in order must exist before that call. Printed output goes
 * to PDF and is read back with external tools.
 */
#include "commandcodes.h"
#include "decimaltext.h"
#include "historymodel.h"
#include "print.h"
#include "testutil.h"
#include "window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Text of one page: the same number is passed as first and last page, -layout keeps the rows as
// they stand on the sheet, and the final "-" sends the text to standard output. If the tool cannot
// start, the result is empty.
QString PdfText(const QString& pdf, int page) {
    QProcess p;
    p.start("pdftotext",
            {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    // A timeout of -1 waits for as long as the tool runs.
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the count from pdfinfo's "Pages:" line: "Pages:   3" loses its first six characters, is
// trimmed and gives 3.
int PdfPages(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(-1);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    // No such line was printed; -1 cannot be mistaken for a real page count.
    return -1;
}

// Googletest builds a new fixture object for every test, so the directory and the ini file in it
// start empty and are removed when the test ends.
class History : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString IniPath() const { return FDir.filePath("calculadora.ini"); }
    // Sends commands straight to the window, with no keyboard focus needed. Digits are passed as
    // their own value, so {1, 2, cmdAdd} enters 12 and then plus.
    void Type(TfrmCalc& w, std::initializer_list<int> commands) {
        for (int c : commands)
            w.ExecuteCommand(c);
    }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(History, LinesAreAddedOnlyWhileThePanelIsShown) {
    // The first argument is the decimal separator and the second the grouping one, which makes
    // 1234 read "1,234" here; other tests swap them.
    ScopedNumberFormat format(".", ",");
    TfrmCalc w(nullptr, IniPath());
    Type(w, {1, 2, 3, 4, cmdAdd, 1, cmdEquals});
    EXPECT_EQ(w.HistoryLines(), QStringList{"1,234 + 1 = 1,235"});

    // The click toggles the panel. It starts shown, since the first sum was recorded, so 2 + 3 is
    // worked out with the panel hidden and leaves no line, even after the panel comes back.
    w.ShowHistoryClick();
    Type(w, {2, cmdAdd, 3, cmdEquals});
    w.ShowHistoryClick();
    EXPECT_EQ(w.HistoryLines(), QStringList{"1,234 + 1 = 1,235"});
    // A square root is a complete step on its own: it adds its line without cmdEquals.
    Type(w, {cmdSqrt});
    EXPECT_EQ(w.HistoryLines().size(), 2);
}

TEST_F(History, NewLineIsSelectedAndVisibleInALongList) {
    TfrmCalc w(nullptr, IniPath());
    w.show();
    QApplication::processEvents();
    // The check runs once on a short list and once on a long one, where the view has to scroll to
    // reach the new line.
    for (int i = 1; i <= 300; ++i) {
        w.AddHistory(OpStep(std::to_string(i), opAdd, "0", std::to_string(i)));
        if (i == 5 || i == 300) {
            QApplication::processEvents();
            // Model rows count from 0, so the line added in round i is row i - 1.
            const QModelIndex last = HistoryList(&w)->model()->index(i - 1, 0);
            // Comparing the whole selection also shows that the previously selected line was
            // released.
            EXPECT_EQ(HistoryList(&w)->selectionModel()->selectedIndexes(), QModelIndexList{last});
            EXPECT_TRUE(
                HistoryList(&w)->viewport()->rect().contains(HistoryList(&w)->visualRect(last)))
                << "line " << i;
        }
    }
}

// What the user sees of a long list: the newest line drawn, Page Down a page
// further, End back to the newest line and in view.
TEST_F(History, LongListIsPaintedAndPagedLikeAListBox) {
    TfrmCalc w(nullptr, IniPath());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Key events sent to the window take the path of a real user, unlike ExecuteCommand or
    // AddHistory.
    for (int i = 0; i < 200; ++i)
        QTest::keyClicks(&w, "1+1=");
    QApplication::processEvents();
    QListView* list = HistoryList(&w);
    ASSERT_NE(list, nullptr);
    const QAbstractItemModel* model = list->model();
    ASSERT_EQ(model->rowCount(), 200);

    const QModelIndex newest = model->index(199, 0);
    const QRect row = list->visualRect(newest);
    ASSERT_TRUE(list->viewport()->rect().contains(row));
    // Renders the viewport and counts the pixels of the newest row that differ from the list's
    // background colour; a count of 0 means the row was left blank.
    const QImage shot = list->viewport()->grab().toImage();
    const QRgb base = list->palette().color(QPalette::Base).rgb();
    int drawn = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            drawn += shot.pixel(x, y) != base;
    EXPECT_GT(drawn, 0) << "the newest line is not painted";

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    ASSERT_EQ(list->currentIndex().row(), 0);
    // Whole rows that fit in the view: 200 pixels with rows of 18 give 11, so Page Down from row 0
    // must reach at least row 10. The assertion below keeps the view from being too small for the
    // key to mean anything.
    const int perPage = list->viewport()->height() / row.height();
    ASSERT_GT(perPage, 2);
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_GE(list->currentIndex().row(), perPage - 1);
    QTest::keyClick(list, Qt::Key_End);
    // The index taken before the paging is still valid because the model has not changed since.
    EXPECT_EQ(list->currentIndex(), newest);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(newest)));
}

TEST_F(History, RecallTakesTheStepsResult) {
    ScopedNumberFormat format(",", ".");
    TfrmCalc w(nullptr, IniPath());
    // One recorded step, the line it must produce and the display after recalling it.
    struct Case {
        TCalcStep step;
        QString line;
        QString shown; // "99": nothing recalled
    };
    // Which number counts as the result depends on the kind of step. A root gives 1,5 and not its
    // operand 2,25; M+ gives the new memory total -4 and not the -7 that was added; MC gives 0. An
    // infinite result is listed as "Error" and cannot be recalled, so the display stays as it was.
    const Case cases[] = {
        {OpStep("1234", opAdd, "1", "1235"), "1.234 + 1 = 1.235", "1.235"},
        {{skSquareRoot, opNone, {}, D("2.25"), D("1.5")}, "raíz(2,25) = 1,5", "1,5"},
        {{skMemoryAdd, opNone, {}, D("-7"), D("-4")}, "M+ -7 (memoria -4)", "-4"},
        {{skMemoryClear, opNone, {}, {}, {}}, "MC (memoria 0)", "0"},
        {{skOperation, opMultiply, D("1E300"), D("1E300"), TDecimal::Infinity()},
         "1E300 * 1E300 = Error",
         "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        w.ClearHistoryClick();
        // 99 is put on the display first because no step here results in it, which makes a recall
        // that did nothing recognisable.
        Type(w, {cmdClearAll, 9, 9});
        w.AddHistory(c.step);
        w.HistoryListDoubleClick();
        EXPECT_EQ(DisplayText(&w), c.shown);
        // The list still holds just the one line: recalling is not an operation and records
        // nothing.
        EXPECT_EQ(w.HistoryLines(), QStringList{c.line});
    }
    EXPECT_EQ(DisplayText(&w), "99");

    // The recalled number is the step's exact decimal: 0,2 - 0,2 is 0.
    w.ClearHistoryClick();
    // The next subtraction would leave a small remainder if the recalled value were not exactly
    // 0.2.
    w.AddHistory(OpStep("10.2", opSubtract, "10", "0.2"));
    w.HistoryListDoubleClick();
    Type(w, {cmdSubtract, 0, cmdDecimal, 2, cmdEquals});
    EXPECT_EQ(DisplayText(&w), "0");
    Type(w, {cmdClearAll, 9, 9});

    // Nothing selected: nothing happens.
    w.AddHistory(OpStep("5", opAdd, "0", "5"));
    // Clearing the selection leaves the view's current index where it was, so recall has to go by
    // the selection and not by the current row.
    HistoryList(&w)->clearSelection();
    w.HistoryListDoubleClick();
    EXPECT_EQ(DisplayText(&w), "99");
}

// Recall gives every digit of a result, not the fifteen the line shows:
// 100 / 3 = recalled, times 3, is 100 again.
TEST_F(History, RecallIsExact) {
    ScopedNumberFormat format(",", ".");
    TfrmCalc w(nullptr, IniPath());
    // Clearing the calculator empties the display but not the list, so the quotient can only come
    // back through the recall.
    Type(w, {1, 0, 0, cmdDivide, 3, cmdEquals, cmdClearAll});
    EXPECT_EQ(w.HistoryLines(), QStringList{"100 / 3 = 33,3333333333333"});
    w.HistoryListDoubleClick();
    EXPECT_EQ(DisplayText(&w), "33,3333333333333");
    // Had the recall used the displayed 33,3333333333333, the product would be 99,9999999999999.
    Type(w, {cmdMultiply, 3, cmdEquals});
    EXPECT_EQ(DisplayText(&w), "100");
}

TEST_F(History, DoubleClickRecallsIntoThePendingOperation) {
    ScopedNumberFormat format(",", ".");
    TfrmCalc w(nullptr, IniPath());
    w.show();
    w.AddHistory(OpStep("1234", opAdd, "1", "1235"));
    // Leaves "5 +" waiting for its second operand; the recalled 1235 has to take that place, and
    // equals then gives 1240.
    Type(w, {5, cmdAdd});
    // Lets the list lay out its rows, so that visualRect returns the position where the click must
    // land.
    QApplication::processEvents();
    const QRect row = HistoryList(&w)->visualRect(HistoryList(&w)->model()->index(0, 0));
    // A real double click: press, release, then the double-click event.
    QTest::mouseClick(HistoryList(&w)->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(HistoryList(&w)->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(DisplayText(&w), "1.235");
    // Neither the click nor the double click may add a line; the sum itself is finished only
    // afterwards.
    EXPECT_EQ(w.HistoryLines().size(), 1);
    Type(w, {cmdEquals});
    EXPECT_EQ(DisplayText(&w), "1.240");
}

TEST_F(History, DoubleClickBelowTheLinesRecallsTheSelectedOne) {
    TfrmCalc w(nullptr, IniPath());
    w.show();
    w.AddHistory(OpStep("2", opAdd, "3", "5"));
    w.AddHistory(OpStep("4", opMultiply, "4", "16"));
    // Adding a line selects it, so the first one is chosen explicitly. A double click on empty
    // space must then give 5, not the 16 of the row nearest to the pointer.
    HistoryList(&w)->setCurrentIndex(HistoryList(&w)->model()->index(0, 0));
    QApplication::processEvents();
    const QRect last = HistoryList(&w)->visualRect(HistoryList(&w)->model()->index(1, 0));
    const QPoint below(last.center().x(), last.bottom() + 20);
    // The point has to be inside the viewport but under the last row; outside it, the event would
    // test nothing.
    ASSERT_LT(below.y(), HistoryList(&w)->viewport()->height());
    QTest::mouseDClick(HistoryList(&w)->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(DisplayText(&w), "5");
}

TEST_F(History, ClearEmptiesTheListOnly) {
    TfrmCalc w(nullptr, IniPath());
    // With no steps queued, a dialog of whatever kind counts as unexpected. This covers clearing
    // an empty list as well as a full one.
    ModalDriver driver({});
    w.ClearHistoryClick();
    // Stores 9 in memory and leaves "4 *" pending. Clearing the list must disturb neither: 3 and
    // equals give 12, and memory recall gives 9.
    Type(w, {7, cmdAdd, 2, cmdEquals, cmdMemStore, 4, cmdMultiply});
    const QString display = DisplayText(&w);
    w.ClearHistoryClick();
    EXPECT_TRUE(w.HistoryLines().isEmpty());
    EXPECT_TRUE(HistoryList(&w)->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(DisplayText(&w), display);
    EXPECT_EQ(MemoryIndicator(&w)->text(), "M");
    Type(w, {3, cmdEquals});
    EXPECT_EQ(DisplayText(&w), "12");
    Type(w, {cmdMemRecall});
    EXPECT_EQ(DisplayText(&w), "9") << "the memory kept its value";
    EXPECT_EQ(driver.Unexpected, 0);
}

// Limpiar can be undone (Edición > Deshacer, Ctrl+Z) until a new line is
// written; the lines come back with their records.
TEST_F(History, UndoGivesBackWhatLimpiarTook) {
    TfrmCalc w(nullptr, IniPath());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The menu text is looked up with its mnemonic ampersand.
    QAction* undo = MenuItem(&w, QStringLiteral("&Deshacer"));
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    // The quotient is given with far more digits than a line shows, so multiplying it by 3 later
    // tells whether undo restored the record or just its text.
    w.AddHistory(OpStep("100", opDivide, "3", "33.33333333333333333333333333333333"));
    w.AddHistory(OpStep("2", opMultiply, "3", "6"));
    // Kept to compare the restored lines with, order included.
    const QStringList lines = w.HistoryLines();

    w.ClearHistoryClick();
    EXPECT_TRUE(w.HistoryLines().isEmpty());
    EXPECT_TRUE(undo->isEnabled());
    // A second Limpiar of the empty list keeps what the first one took.
    w.ClearHistoryClick();
    EXPECT_TRUE(undo->isEnabled());
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.HistoryLines(), lines);
    EXPECT_FALSE(undo->isEnabled());
    // After undo the newest line is current again, as it is after adding one.
    EXPECT_EQ(HistoryList(&w)->currentIndex().row(), 1);
    EXPECT_EQ(DisplayText(&w), "0") << "Ctrl+Z is no calculator key";
    // Undone once only.
    undo->trigger();
    EXPECT_EQ(w.HistoryLines(), lines);
    // The lines came back with their exact results.
    HistoryList(&w)->setCurrentIndex(HistoryList(&w)->model()->index(0, 0));
    w.HistoryListDoubleClick();
    Type(w, {cmdMultiply, 3, cmdEquals});
    EXPECT_EQ(DisplayText(&w), "100");

    // A new line after Limpiar: nothing to undo any more.
    w.ClearHistoryClick();
    Type(w, {2, cmdAdd, 2, cmdEquals});
    EXPECT_FALSE(undo->isEnabled());
    // The shortcut must not bring the old lines back on top of the new one.
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.HistoryLines(), QStringList{"2 + 2 = 4"});
}

TEST_F(History, SaveAsksForTheFileAndConfirmsReplacing) {
    TfrmCalc w(nullptr, IniPath());
    w.AddHistory(OpStep("1", opAdd, "1", "2"));
    w.AddHistory(OpStep("2", opMultiply, "3", "6"));
    const QString base = FDir.filePath("salida");
    // Checks how the save dialog is set up and then answers it; both saves below share it. A
    // failed ASSERT leaves only this lambda, not the test.
    auto chooseFile = [&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Guardar historial");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->nameFilters(),
                  QStringList({"Archivos de texto (*.txt)", "Todos los archivos (*)"}));
        EXPECT_EQ(dialog->selectedNameFilter(), "Archivos de texto (*.txt)");
        EXPECT_EQ(dialog->defaultSuffix(), "txt");
        // The name box is found by the object name Qt gives it in its own widget dialog, so this
        // needs that dialog and not the system's native one.
        EXPECT_EQ(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), "historial.txt");
        // With this option off, the file dialog itself asks before replacing a file.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // Typed into the name box, as a user does; the suffix is the dialog's.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(base);
        // QFileDialog::accept() is protected, while the same virtual function is public in
        // QDialog; the cast makes the call possible and still runs the override.
        static_cast<QDialog*>(dialog)->accept();
    };
    {
        ModalDriver driver({chooseFile});
        w.SaveHistoryClick();
        // Done() tells that every queued step was used, so a dialog that never opened is noticed
        // too.
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.Unexpected, 0);
    }
    // Lines end in CR LF whatever the platform, including the last one.
    EXPECT_EQ(ReadFileBytes(base + ".txt"), QByteArray("1 + 1 = 2\r\n2 * 3 = 6\r\n"));

    // The file now exists: replacing it needs a yes.
    w.AddHistory(OpStep("9", opMultiply, "1", "9"));
    bool asked = false;
    {
        // The question appears from inside accept(), so this second step runs while the first one
        // has not yet returned.
        ModalDriver driver({chooseFile, [&](QWidget* widget) {
                                auto* box = qobject_cast<QMessageBox*>(widget);
                                ASSERT_NE(box, nullptr);
                                asked = true;
                                box->button(QMessageBox::Yes)->click();
                            }});
        w.SaveHistoryClick();
        EXPECT_EQ(driver.Unexpected, 0);
    }
    EXPECT_TRUE(asked);
    // The file holds the three lines once: saving replaces the content and does not append to it.
    EXPECT_EQ(ReadFileBytes(base + ".txt"), QByteArray("1 + 1 = 2\r\n2 * 3 = 6\r\n9 * 1 = 9\r\n"));

    // Cancelled: nothing written.
    QFile::remove(base + ".txt");
    {
        ModalDriver driver({[](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); }});
        w.SaveHistoryClick();
        EXPECT_EQ(driver.Unexpected, 0);
    }
    EXPECT_FALSE(QFile::exists(base + ".txt"));
}

TEST_F(History, SaveFailureIsReportedAndTheListKept) {
    TfrmCalc w(nullptr, IniPath());
    w.AddHistory(OpStep("1", opAdd, "1", "2"));
    // The chosen file's folder is in fact a file, so the write cannot happen.
    QFile blocker(FDir.filePath("archivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = FDir.filePath("archivo/h.txt");
    QString shown;
    // Two dialogs are due in this order: the file dialog, then the error box, whose text is copied
    // to shown.
    ModalDriver driver({[&](QWidget* widget) {
                            auto* dialog = qobject_cast<QFileDialog*>(widget);
                            ASSERT_NE(dialog, nullptr);
                            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(target);
                            static_cast<QDialog*>(dialog)->accept();
                        },
                        ExpectBox({}, &shown)});
    w.SaveHistoryClick();
    EXPECT_TRUE(driver.Done());
    // The cause in Spanish, whatever the locale of the test run.
    EXPECT_EQ(shown, QStringLiteral("Una parte de la ruta no es una carpeta"));
    EXPECT_EQ(w.HistoryLines(), QStringList{"1 + 1 = 2"});
}

TEST_F(History, EmptyListShowsAMessageInsteadOfADialog) {
    TfrmCalc w(nullptr, IniPath());
    // One box for saving and one for printing, both with the same text. A file or print dialog
    // opening instead would not match these steps.
    ModalDriver driver(
        {ExpectBox("El historial está vacío."), ExpectBox("El historial está vacío.")});
    w.SaveHistoryClick();
    w.PrintHistoryClick();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(driver.Unexpected, 0);
}

// Qt's own print dialog, answered as a user would: "Print to File (PDF)",
// the last entry of its printer list, with this file name.
ModalDriver::Step PrintToFile(const QString& path) {
    return [path](QWidget* widget) {
        auto* dialog = qobject_cast<QPrintDialog*>(widget);
        auto* printers = widget->findChild<QComboBox*>("printers");
        auto* fileName = widget->findChild<QLineEdit*>("filename");
        // If another window turns up, it is closed after the failure is recorded; left open, it
        // would keep the modal call, and with it the test, from returning.
        if (!dialog || !printers || !fileName) {
            ADD_FAILURE() << "not the print dialog: " << widget->metaObject()->className();
            widget->close();
            return;
        }
        printers->setCurrentIndex(printers->count() - 1);
        fileName->setText(path);
        dialog->accept();
    };
}

#ifdef Q_OS_WIN
TEST_F(History, PrintWithoutAPrinterSaysSo) {
    // The message under test depends on the machine having no printer, so the test is skipped
    // elsewhere and not counted as passed.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this system has a printer";
    TfrmCalc w(nullptr, IniPath());
    w.AddHistory(OpStep("1", opAdd, "1", "2"));
    QString shown;
    // A single step is queued: the message has to come without a print dialog before it.
    ModalDriver driver({ExpectBox({}, &shown)});
    w.PrintHistoryClick();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(shown, QStringLiteral("No se pudo imprimir: no hay ninguna impresora instalada"));
}
#endif

TEST_F(History, PrintGoesThroughThePrintDialogAndSaysWhyItFailed) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows' print dialog is the system's own, without Qt widgets to fill in";
#endif
    const QString pdf = FDir.filePath("impreso.pdf");
    // Three outcomes: printed gives a file and no box, cancelled gives neither, and a folder that
    // does not exist gives the error box and no file.
    const struct {
        const char* what;
        ModalDriver::Step dialog;
        QString box;
        bool printed;
    } cases[] = {
        {"printed", PrintToFile(pdf), {}, true},
        {"cancelled", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }, {}, false},
        {"failed", PrintToFile(FDir.filePath("no/existe/h.pdf")),
         "No se pudo imprimir: la impresora no aceptó el documento", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the PDF of the previous case, so that the existence check speaks for this one.
        QFile::remove(pdf);
        TfrmCalc w(nullptr, IniPath());
        w.AddHistory(OpStep("1", opAdd, "1", "2"));
        bool sawDialog = false;
        // The box step is queued in every case. Without a failure nothing uses it and Done() stays
        // false, which is how the check below tells that no box came.
        ModalDriver driver({[&](QWidget* widget) {
                                sawDialog = qobject_cast<QPrintDialog*>(widget) != nullptr;
                                c.dialog(widget);
                            },
                            ExpectBox(c.box)});
        w.PrintHistoryClick();
        EXPECT_TRUE(sawDialog);
        EXPECT_EQ(driver.Done(), !c.box.isEmpty()) << "a box follows the dialog only on failure";
        EXPECT_EQ(driver.Unexpected, 0);
        EXPECT_EQ(QFile::exists(pdf), c.printed);
        if (c.printed) {
            EXPECT_TRUE(PdfText(pdf, 1).contains("1 + 1 = 2"));
        }
        EXPECT_EQ(w.HistoryLines(), QStringList{"1 + 1 = 2"});
    }
}

TEST_F(History, PrintedPagesCarryTheHeadingOnceAndEveryLineInOrder) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the pages are read back with poppler's pdftotext, a Linux tool";
#endif
    const QString pdf = FDir.filePath("historial.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QStringList lines;
    // The numbers are padded to three digits, as in "007 * 2 = 14", so the 130 lines differ from
    // one another and a lost, repeated or misplaced one shows up in the comparison.
    for (int i = 1; i <= 130; ++i)
        lines << QString("%1 * 2 = %2").arg(i, 3, 10, QChar('0')).arg(i * 2);
    ASSERT_EQ(PrintHistoryLines(printer, lines), "");
    // The temporary directory is deleted with the fixture; the copy can still be looked at after
    // the run.
    QFile::copy(pdf, TestArtifactDir() + "/historial.pdf");

    ASSERT_EQ(PdfPages(pdf), 3);
    QStringList found;
    // History lines are recognised by their "=", which the heading lacks, and trimming removes the
    // indentation that -layout adds. Pages are read in order, so found must equal the printed list
    // exactly.
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfText(pdf, page);
        EXPECT_EQ(text.count("Historial de operaciones"), page == 1 ? 1 : 0) << "page " << page;
        for (const QString& row : text.split('\n', Qt::SkipEmptyParts))
            if (row.contains('='))
                found << row.trimmed();
    }
    EXPECT_EQ(found, lines);

    QProcess info;
    info.start("pdfinfo", {pdf});
    info.waitForFinished(-1);
    EXPECT_TRUE(info.readAllStandardOutput().contains("Historial calculadora"));
}

// The tops of the printed text rows of one page, in points from the top of
// the sheet, as pdftotext reads them from the word boxes.
QList<double> RowTops(const QString& pdf, int page) {
    QProcess p;
    p.start("pdftotext",
            {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    p.waitForFinished(-1);
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    // Captures yMin, the second attribute of each word element.
    static const QRegularExpression word(R"re(<word xMin="[^"]*" yMin="([^"]*)")re");
    QList<double> tops;
    for (const QRegularExpressionMatch& m : word.globalMatch(xml)) {
        const double top = m.captured(1).toDouble();
        if (tops.isEmpty() || std::abs(tops.last() - top) > 0.01)
            tops << top;
    }
    return tops;
}

TEST_F(History, PrintedRowsStepByOneLineAndBreakAtTheBottomMargin) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the pages are read back with poppler's pdftotext, a Linux tool";
#endif
    QStringList lines;
    for (int i = 1; i <= 130; ++i)
        lines << QString("%1 + 0 = %1").arg(i);
    // On A5 the row after the last one of a page falls between the bottom
    // margin and the page's end.
    for (const QPageSize::PageSizeId size : {QPageSize::A4, QPageSize::A5}) {
        SCOPED_TRACE(QPageSize::name(size).toStdString());
        const QString pdf = FDir.filePath("filas.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(size));
        ASSERT_EQ(PrintHistoryLines(printer, lines), "");
        const int pages = PdfPages(pdf);
        ASSERT_GE(pages, 2);

        // Rows are placed in printer dots; the heading stands at y = 120.
        const double dotsPerPoint = printer.resolution() / 72.0;
        // The lowest position a row may start at, measured in dots from the top of the printable
        // area.
        const double bottom = printer.height() - 120;
        const QList<double> first = RowTops(pdf, 1);
        // The heading and two rows are needed, since the line height is the distance between rows
        // 1 and 2; the heading stands two lines above its first row and cannot serve for that.
        ASSERT_GE(first.size(), 3);
        const double heading = first[0];
        const double line = first[2] - first[1];
        // Converts a top in points to the printer's dots, using the heading as the known position
        // y = 120. At 1200 dots per inch, a row 7.2 points below it is at 120 + 120 = 240.
        // Measuring from the heading cancels the paper margin and the font's own offset.
        auto dots = [&](double top) { return 120 + (top - heading) * dotsPerPoint; };
        EXPECT_NEAR(first[1] - heading, 2 * line, 0.02) << "one blank line after the heading";

        // Starting at -1 takes the heading out of the total, which must then match the number of
        // lines.
        int rows = -1; // the heading
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page);
            const QList<double> tops = page == 1 ? first : RowTops(pdf, page);
            ASSERT_FALSE(tops.isEmpty());
            if (page > 1) {
                EXPECT_NEAR(tops[0], heading, 0.02) << "later pages start at y = 120";
            }
            // On page 1 the comparison begins with the second history row, because the double gap
            // under the heading was checked above; later pages have no heading and begin with
            // their first pair.
            for (int i = page == 1 ? 2 : 1; i < tops.size(); ++i)
                EXPECT_NEAR(tops[i] - tops[i - 1], line, 0.02) << "row " << i;
            // One dot of tolerance absorbs the rounding between dots and the points read back.
            EXPECT_LE(dots(tops.last()), bottom + 1);
            // A page is left only when the next row would pass the bottom margin.
            if (page < pages) {
                EXPECT_GT(dots(tops.last() + line), bottom - 1);
            }
            rows += int(tops.size());
        }
        EXPECT_EQ(rows, lines.size());
    }
}

// A long list shows how far printing got, keeps the event loop (and so the
// window's painting) running and can be stopped.
TEST_F(History, LongPrintShowsProgressAndCanBeCancelled) {
    TfrmCalc w(nullptr, IniPath());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FDir.filePath("largo.pdf"));
    QStringList lines;
    // The list is this long so that printing is still under way when the timer has fired several
    // times.
    for (int i = 0; i < 300000; ++i)
        lines << QString("%1 + 1 = %2").arg(i).arg(i + 1);

    int maximum = -1;
    int reached = -1;
    int painted = 0;
    QTimer poll;
    poll.setInterval(10);
    // Runs only when PrintHistoryLines lets events through, since that call blocks this thread. It
    // waits for the third tick and a visible progress dialog, and after cancelling it returns
    // early so that the recorded values stay.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        w.repaint();
        ++painted;
        auto* dialog = w.findChild<QProgressDialog*>();
        if (!dialog || !dialog->isVisible() || dialog->wasCanceled() || painted < 3)
            return;
        // Both values are read before cancel(), which resets the dialog and its value.
        maximum = dialog->maximum();
        reached = dialog->value();
        dialog->cancel();
    });
    poll.start();
    // The window is passed as parent, which is how the timer finds the dialog among its children.
    EXPECT_EQ(PrintHistoryLines(printer, lines, &w), "") << "cancelling is no failure";
    poll.stop();
    EXPECT_EQ(maximum, lines.size());
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, lines.size()) << "stopped before the end";
    // The dialog must be gone once the call returns, not merely hidden.
    EXPECT_EQ(w.findChild<QProgressDialog*>(), nullptr);
}

TEST_F(History, PrintFailureTextComesBack) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the PDF cannot be created. Called without a window, the
    // function reports this through its returned text.
    printer.setOutputFileName(FDir.filePath("no/such/folder/h.pdf"));
    EXPECT_NE(PrintHistoryLines(printer, {"1 + 1 = 2"}), "");
}

TEST_F(History, FontSizeStepsAndTicks) {
    TfrmCalc w(nullptr, IniPath());
    QMenu* fontMenu = MenuNamed(&w, QStringLiteral("Le&tra del historial"));
    ASSERT_NE(fontMenu, nullptr);
    // Collects the ticked sizes as a list, so that no tick and more than one tick can both be told
    // from the single expected one.
    auto ticked = [&] {
        QList<int> sizes;
        for (QAction* a : fontMenu->actions())
            if (a->isCheckable() && a->isChecked())
                sizes << a->data().toInt();
        return sizes;
    };
    // Finds the menu entry for a size by its data; null if there is none, which the loop below
    // asserts against.
    auto sizeItem = [&](int size) -> QAction* {
        for (QAction* a : fontMenu->actions())
            if (a->isCheckable() && a->data().toInt() == size)
                return a;
        return nullptr;
    };
    EXPECT_EQ(ticked(), QList<int>{10});
    w.AddHistory(OpStep("1", opMultiply, "1", "1"));
    // Row height at the starting size, to show later that the rows really grow with the font and
    // not just the setting.
    const int rowHeight10 =
        HistoryList(&w)->visualRect(HistoryList(&w)->model()->index(0, 0)).height();

    // Through the menu, as a click does it, one step after the other.
    struct Step {
        QAction* Item;
        int Size;
        QList<int> Ticked;
    };
    // The order matters, since bigger and smaller work from the size before them: 24 becomes 25
    // and 14 becomes 13. Neither result has an entry in the menu, so no size stays ticked.
    const Step steps[] = {
        {sizeItem(24), 24, {24}},
        {MenuItem(&w, QStringLiteral("&Aumentar")), 25, {}},
        {sizeItem(14), 14, {14}},
        {MenuItem(&w, QStringLiteral("&Disminuir")), 13, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Size);
        ASSERT_NE(s.Item, nullptr);
        s.Item->trigger();
        EXPECT_EQ(HistoryFontSize(&w), s.Size);
        EXPECT_EQ(ticked(), s.Ticked);
        // The settings file is written at every step, not only on closing. Including the line end
        // in the search keeps a longer number from matching.
        EXPECT_TRUE(
            ReadFileBytes(IniPath()).contains("TamLetra=" + QByteArray::number(s.Size) + "\r\n"));
        if (s.Size == 24) {
            EXPECT_GT(HistoryList(&w)->visualRect(HistoryList(&w)->model()->index(0, 0)).height(),
                      rowHeight10);
        }
    }

    // At the ends the size stays, and the settings are written all the same.
    struct Case {
        int start;
        void (TfrmCalc::*step)();
        int expected;
    };
    // 48 and 6 are the limits, where a further step changes nothing; 8 to 7 is an ordinary step
    // close to the lower one.
    for (const Case& c :
         {Case{48, &TfrmCalc::FontBiggerClick, 48}, Case{6, &TfrmCalc::FontSmallerClick, 6},
          Case{8, &TfrmCalc::FontSmallerClick, 7}}) {
        // Brings the window to the starting size from wherever the previous case left it; at most
        // one of the two loops does any work.
        while (HistoryFontSize(&w) < c.start)
            w.FontBiggerClick();
        while (HistoryFontSize(&w) > c.start)
            w.FontSmallerClick();
        // Deleting the file first means the entry found below was written by this one step, even
        // where the size did not change.
        QFile::remove(IniPath());
        (w.*c.step)();
        EXPECT_EQ(HistoryFontSize(&w), c.expected);
        EXPECT_EQ(HistoryList(&w)->font().pointSize(), c.expected);
        EXPECT_TRUE(
            ReadFileBytes(IniPath()).contains("TamLetra=" + QByteArray::number(c.expected)));
    }
}
