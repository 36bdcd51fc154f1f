// The history panel: one line per completed operation, recall, save, print
// and the list's font size.
#include "historyfile.h"
#include "historymodel.h"
#include "numbertext.h"
#include "print.h"
#include "settings.h"
#include "window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_WIN
#include "winsavedialog.h"
#endif

namespace {

const QString EmptyHistoryText = QStringLiteral("El historial está vacío.");

// Whichever way a history operation ends, the keyboard focus is then on the
// display, also once a dialog has closed, so that Space or Enter never
// presses a history button again by accident.
class TFocusBack {
public:
    explicit TFocusBack(QWidget* widget) : FWidget(widget) {}
    ~TFocusBack() { FWidget->setFocus(); }
    TFocusBack(const TFocusBack&) = delete;
    TFocusBack& operator=(const TFocusBack&) = delete;

private:
    QWidget* FWidget;
};

// The last folder saved to while it is there, else the user's documents:
// never the working folder, which from a shortcut is the program's own.
QString FirstSaveFolder(const QString& last) {
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace

THistoryPieces HistoryPieces(const TCalcStep& step) {
    const TNumberFormat format = TNumberFormat::Current();
    THistoryPieces pieces;
    for (const TStepPiece& piece : StepPieces(step, format.Decimal.toStdString())) {
        const QString text = QString::fromStdString(piece.Text);
        pieces.append(
            {piece.Part, piece.Part == spNumber ? GroupNumbersInText(text, format) : text});
    }
    return pieces;
}

QString HistoryText(const THistoryPieces& pieces) {
    QString line;
    for (const THistoryPiece& piece : pieces)
        line += piece.Text;
    return line;
}

void TfrmCalc::AddHistory(const TCalcStep& step) {
    // A new line ends what Limpiar can give back.
    DropClearedHistory();
    FHistoryModel->Append(step);
    if (FOptions.FKeepHistory) {
        // At once, so that a close or a crash loses nothing written; a file
        // that cannot be written leaves the line in the panel alone.
        (void)FKeptHistory->Append({FHistoryModel->Line(FHistoryModel->rowCount() - 1)});
        FHistoryModel->KeepNewest(FOptions.FHistoryMax);
    }
    SelectLastLine();
}

void TfrmCalc::SelectLastLine() {
    if (FHistoryModel->rowCount() == 0)
        return;
    const QModelIndex last = FHistoryModel->index(FHistoryModel->rowCount() - 1);
    FHistoryList->setCurrentIndex(last);
    FHistoryList->scrollTo(last, QAbstractItemView::PositionAtBottom);
}

void TfrmCalc::LoadKeptHistory() {
    const TKeptLines kept = FKeptHistory->ReadNewest(FOptions.FHistoryMax);
    // A line of no known form (edited by hand, or written under other
    // regional separators that make it ambiguous) is left out: every line
    // shown recalls the number it shows.
    QList<TCalcStep> steps;
    steps.reserve(kept.Lines.size());
    for (const QString& line : kept.Lines)
        if (const std::optional<TCalcStep> step = StepFromHistoryLine(line))
            steps.append(*step);
    FHistoryModel->AppendSteps(steps);
    // Appends never rewrite the file; it is cut back here, now and then.
    if (kept.Overfull)
        FKeptHistory->CutToNewest(FOptions.FHistoryMax);
    SelectLastLine();
}

void TfrmCalc::HistoryListDoubleClick() {
    const QModelIndexList selected = FHistoryList->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // The step's exact result, or the memory after a memory key: all its
    // digits, not the fifteen the line shows.
    const TDecimal& value = FHistoryModel->Step(selected.first().row()).Result;
    if (!value.IsFinite())
        return;
    FEngine->SetValue(value);
    UpdateDisplay();
}

void TfrmCalc::ClearHistoryClick() {
    const TFocusBack focus(FDisplayEdit);
    // An empty list leaves the lines of an earlier Limpiar to Deshacer.
    if (FHistoryModel->rowCount() == 0)
        return;
    FClearedHistory = std::make_unique<THistoryRows>(FHistoryModel->Take());
    if (FOptions.FKeepHistory)
        FClearedFile = FKeptHistory->TakeAll();
    FMenuUndoClear->setEnabled(true);
}

void TfrmCalc::UndoClearClick() {
    if (!FClearedHistory)
        return;
    FHistoryModel->Restore(std::move(*FClearedHistory));
    // Lines that other windows appended since the Limpiar stay after them.
    if (FClearedFile)
        FKeptHistory->GiveBack(*FClearedFile);
    DropClearedHistory();
    SelectLastLine();
}

void TfrmCalc::DropClearedHistory() {
    FClearedHistory.reset();
    FClearedFile.reset();
    FMenuUndoClear->setEnabled(false);
}

void TfrmCalc::SaveHistoryClick() {
    const TFocusBack focus(FDisplayEdit);
    if (FHistoryModel->rowCount() == 0) {
        QMessageBox::information(this, windowTitle(), EmptyHistoryText, QMessageBox::Ok);
        return;
    }
    QString path;
#ifdef Q_OS_WIN
    // Qt's file dialog keeps its state in the registry: Windows' own is asked
    // for directly, unless native dialogs are off (tests drive Qt's).
    if (!QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs)) {
        const std::optional<QString> asked = AskSavePathWindows(
            this, QStringLiteral("Guardar historial"), FirstSaveFolder(FOptions.FSaveFolder),
            QStringLiteral("historial.txt"));
        if (!asked)
            return;
        path = *asked;
    } else
#endif
    {
        QFileDialog dialog(this, QStringLiteral("Guardar historial"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        const QStringList filters = {QStringLiteral("Archivos de texto (*.txt)"),
                                     QStringLiteral("Todos los archivos (*)")};
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        // The last folder comes from the program's own settings: Qt keeps
        // none of its own (see SetUpApplication).
        dialog.setDirectory(FirstSaveFolder(FOptions.FSaveFolder));
        dialog.selectFile(QStringLiteral("historial.txt"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        path = dialog.selectedFiles().first();
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (folder != FOptions.FSaveFolder) {
        FOptions.FSaveFolder = folder;
        SaveSettings();
    }
    const TSaveResult saved = WriteHistoryFile(path, HistoryLines());
    if (!saved)
        QMessageBox::critical(this, windowTitle(), saved.Error(), QMessageBox::Ok);
}

void TfrmCalc::PrintHistoryClick() {
    const TFocusBack focus(FDisplayEdit);
    if (FHistoryModel->rowCount() == 0) {
        QMessageBox::information(this, windowTitle(), EmptyHistoryText, QMessageBox::Ok);
        return;
    }
    const QString error = PrintHistory(this, HistoryLines());
    if (!error.isEmpty())
        QMessageBox::critical(this, windowTitle(), QStringLiteral("No se pudo imprimir: ") + error,
                              QMessageBox::Ok);
}

void TfrmCalc::SyncHistoryFont() {
    QFont font = FHistoryList->font();
    font.setPointSize(FOptions.FHistFontSize);
    FHistoryList->setFont(font);
    // The rows change height: the selected line stays in view.
    if (FHistoryList->currentIndex().isValid())
        FHistoryList->scrollTo(FHistoryList->currentIndex());
    for (QAction* item : FMenuHistFont->actions())
        if (item->isCheckable())
            item->setChecked(item->data().toInt() == FOptions.FHistFontSize);
}

void TfrmCalc::FontBiggerClick() {
    if (FOptions.FHistFontSize < MaxHistFontSize)
        ++FOptions.FHistFontSize;
    SyncHistoryFont();
    SaveSettings();
}

void TfrmCalc::FontSmallerClick() {
    if (FOptions.FHistFontSize > MinHistFontSize)
        --FOptions.FHistFontSize;
    SyncHistoryFont();
    SaveSettings();
}

void TfrmCalc::FontSizeClick(QAction* sender) {
    FOptions.FHistFontSize = std::clamp(sender->data().toInt(), MinHistFontSize, MaxHistFontSize);
    SyncHistoryFont();
    SaveSettings();
}

QStringList TfrmCalc::HistoryLines() const {
    return FHistoryModel->Lines();
}
