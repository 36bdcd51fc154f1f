// The history panel: one line per completed operation, recall, save, print
// and the list's font size.
#include "history.h"
#include "historymodel.h"
#include "numbertext.h"
#include "savefile.h"
#include "settings.h"
#include "window.h"

#include <QAction>
#include <QFileDialog>
#include <QFontMetrics>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

const QString EmptyHistoryText = QStringLiteral("El historial esta vacio.");

} // namespace

TSaveResult WriteHistoryFile(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return SaveWholeFile(path, bytes);
}

QString PrintHistoryLines(QPrinter& printer, const QStringList& lines, QWidget* progressParent) {
    printer.setDocName(QStringLiteral("Historial calculadora"));
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("la impresora no acepto el documento");

    // A long list takes minutes: show how far it got, keep the window
    // painting (the modal dialog's updates run the event loop) and let the
    // user stop it.
    std::unique_ptr<QProgressDialog> progress;
    if (progressParent) {
        progress = std::make_unique<QProgressDialog>(
            QStringLiteral("Imprimiendo el historial..."), QStringLiteral("Cancelar"), 0,
            int(std::min<qsizetype>(lines.size(), INT_MAX)), progressParent);
        progress->setWindowTitle(QStringLiteral("Imprimir historial"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setValue(0);
    }
    bool cancelled = false;

    QString error;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(11);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.size(Qt::TextSingleLine, QStringLiteral("Wg")).height() + 6;
    const int pageHeight = printer.height();
    const int x = 120;
    // Positions are the top of each text line; QPainter draws on the baseline.
    auto drawLine = [&](int top, const QString& text) {
        painter.drawText(x, top + metrics.ascent(), text);
    };

    font.setBold(true);
    painter.setFont(font);
    drawLine(120, QStringLiteral("Historial de operaciones"));
    font.setBold(false);
    painter.setFont(font);

    int y = 120 + 2 * lineHeight;
    bool pageFull = false;
    qsizetype done = 0;
    for (const QString& line : lines) {
        if (progress && done % 200 == 0) {
            progress->setValue(int(std::min<qsizetype>(done, INT_MAX)));
            if (progress->wasCanceled()) {
                cancelled = true;
                break;
            }
        }
        ++done;
        // The next page is started only when a line is waiting for it, so a
        // list that fills its last page exactly leaves no blank sheet.
        if (pageFull) {
            if (!printer.newPage()) {
                error = QStringLiteral("no se pudo empezar una pagina nueva");
                break;
            }
            y = 120;
            pageFull = false;
        }
        drawLine(y, line);
        y += lineHeight;
        pageFull = y > pageHeight - 120;
    }

    if (cancelled) {
        printer.abort();
        painter.end();
        return {};
    }
    if (!painter.end() && error.isEmpty())
        error = QStringLiteral("no se pudo terminar el documento");
    if (error.isEmpty() && printer.printerState() == QPrinter::Error)
        error = QStringLiteral("la impresora informo de un error");
    return error;
}

void TfrmCalc::AddHistory(const QString& line) {
    FHistoryModel->Append(line);
    const QModelIndex last = FHistoryModel->index(FHistoryModel->rowCount() - 1);
    FHistoryList->setCurrentIndex(last);
    FHistoryList->scrollTo(last, QAbstractItemView::PositionAtBottom);
}

void TfrmCalc::HistoryListDoubleClick() {
    const QModelIndexList selected = FHistoryList->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    QString text = selected.first().data(Qt::DisplayRole).toString();
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq >= 0)
        text = text.mid(eq + 1);
    double value = 0;
    if (!TryParseNumber(text, value))
        return;
    FEngine->SetValue(value);
    UpdateDisplay();
}

void TfrmCalc::ClearHistoryClick() {
    FHistoryModel->Clear();
}

void TfrmCalc::SaveHistoryClick() {
    if (FHistoryModel->rowCount() == 0) {
        QMessageBox::information(this, windowTitle(), EmptyHistoryText, QMessageBox::Ok);
        return;
    }
    QString path;
    {
        QFileDialog dialog(this, QStringLiteral("Guardar historial"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        const QStringList filters = {QStringLiteral("Archivos de texto (*.txt)"),
                                     QStringLiteral("Todos los archivos (*)")};
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.selectFile(QStringLiteral("historial.txt"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        path = dialog.selectedFiles().first();
    }
    const TSaveResult saved = WriteHistoryFile(path, HistoryLines());
    if (!saved)
        QMessageBox::critical(this, windowTitle(), saved.Error(), QMessageBox::Ok);
}

void TfrmCalc::PrintHistoryClick() {
    if (FHistoryModel->rowCount() == 0) {
        QMessageBox::information(this, windowTitle(), EmptyHistoryText, QMessageBox::Ok);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    const QString error = PrintHistoryLines(printer, HistoryLines(), this);
    if (!error.isEmpty())
        QMessageBox::critical(this, windowTitle(), QStringLiteral("No se pudo imprimir: ") + error,
                              QMessageBox::Ok);
}

void TfrmCalc::SyncHistoryFont() {
    QFont font = FHistoryList->font();
    font.setPointSize(FHistFontSize);
    FHistoryList->setFont(font);
    // The rows change height: the selected line stays in view.
    if (FHistoryList->currentIndex().isValid())
        FHistoryList->scrollTo(FHistoryList->currentIndex());
    for (QAction* item : FMenuHistFont->actions())
        if (item->isCheckable())
            item->setChecked(item->data().toInt() == FHistFontSize);
}

void TfrmCalc::FontBiggerClick() {
    if (FHistFontSize < MaxHistFontSize)
        ++FHistFontSize;
    SyncHistoryFont();
    SaveSettings();
}

void TfrmCalc::FontSmallerClick() {
    if (FHistFontSize > MinHistFontSize)
        --FHistFontSize;
    SyncHistoryFont();
    SaveSettings();
}

void TfrmCalc::FontSizeClick(QAction* sender) {
    FHistFontSize = std::clamp(sender->data().toInt(), MinHistFontSize, MaxHistFontSize);
    SyncHistoryFont();
    SaveSettings();
}

QStringList TfrmCalc::HistoryLines() const {
    return FHistoryModel->Lines();
}
