// The history panel: one line per completed operation, recall, save, print
// and the list's font size.
#include "history.h"
#include "historymodel.h"
#include "numbertext.h"
#include "savefile.h"
#include "settings.h"
#include "window.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QFileDialog>
#include <QFontMetrics>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <climits>

namespace {

const QString EmptyHistoryText = QStringLiteral("El historial esta vacio.");

} // namespace

QString WriteHistoryFile(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return SaveFileAtomically(path, bytes);
}

QString PrintHistoryLines(QPrinter& printer, const QStringList& lines) {
    printer.setDocName(QStringLiteral("Historial calculadora"));
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("la impresora no acepto el documento");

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
    for (const QString& line : lines) {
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

    if (!painter.end() && error.isEmpty())
        error = QStringLiteral("no se pudo terminar el documento");
    if (error.isEmpty() && printer.printerState() == QPrinter::Error)
        error = QStringLiteral("la impresora informo de un error");
    return error;
}

void TfrmCalc::AddHistory(const QString& line) {
    FHistoryModel->Append(line);
    if (!FHistoryList)
        return;
    const QModelIndex last = FHistoryModel->index(FHistoryModel->rowCount() - 1);
    FHistoryList->setCurrentIndex(last);
    FHistoryList->scrollTo(last, QAbstractItemView::PositionAtBottom);
}

void TfrmCalc::HistoryListDoubleClick() {
    if (!FHistoryList || !FHistoryList->selectionModel())
        return;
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
    const QString error = WriteHistoryFile(path, HistoryLines());
    if (!error.isEmpty())
        QMessageBox::critical(this, windowTitle(), error, QMessageBox::Ok);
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
    const QString error = PrintHistoryLines(printer, HistoryLines());
    if (!error.isEmpty())
        QMessageBox::critical(this, windowTitle(), QStringLiteral("No se pudo imprimir: ") + error,
                              QMessageBox::Ok);
}

void TfrmCalc::SyncHistoryFont() {
    if (FHistoryList) {
        QFont font = FHistoryList->font();
        font.setPointSize(FHistFontSize);
        FHistoryList->setFont(font);
        // The rows change height: the selected line stays in view.
        if (FHistoryList->currentIndex().isValid())
            FHistoryList->scrollTo(FHistoryList->currentIndex());
    }
    if (!FMenuHistFont)
        return;
    for (QAction* item : FMenuHistFont->actions())
        if (item->isCheckable())
            item->setChecked(item->data().toInt() == FHistFontSize);
}

void TfrmCalc::FontBiggerClick() {
    if (FHistFontSize < 48)
        ++FHistFontSize;
    SyncHistoryFont();
    SaveSettings();
}

void TfrmCalc::FontSmallerClick() {
    if (FHistFontSize > 6)
        --FHistFontSize;
    SyncHistoryFont();
    SaveSettings();
}

void TfrmCalc::FontSizeClick(QAction* sender) {
    if (sender)
        FHistFontSize = std::clamp(sender->data().toInt(), 6, 48);
    SyncHistoryFont();
    SaveSettings();
}

QStringList TfrmCalc::HistoryLines() const {
    return FHistoryModel->Lines();
}

// ---------------------------------------------------------------- list view

void THistoryListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDoubleClick)
        OnDoubleClick();
}

THistoryListView::THistoryListView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int THistoryListView::RowCount() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex THistoryListView::Row(int row) const {
    return model()->index(row, modelColumn(), rootIndex());
}

int THistoryListView::RowHeight() const {
    if (FRowHeight > 0)
        return FRowHeight;
    if (RowCount() == 0)
        return std::max(1, fontMetrics().height());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex first = Row(0);
    FRowHeight = std::max(1, itemDelegateForIndex(first)->sizeHint(option, first).height());
    return FRowHeight;
}

int THistoryListView::verticalOffset() const {
    return verticalScrollBar()->value();
}

QRect THistoryListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
        return {};
    const int h = RowHeight();
    return QRect(0, int(qint64(index.row()) * h - verticalOffset()), viewport()->width(), h);
}

QModelIndex THistoryListView::indexAt(const QPoint& point) const {
    if (!model() || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const qint64 y = qint64(point.y()) + verticalOffset();
    if (y < 0)
        return {};
    const qint64 row = y / RowHeight();
    return row < RowCount() ? Row(int(row)) : QModelIndex();
}

void THistoryListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.parent() != rootIndex())
        return;
    const int h = RowHeight();
    const int top = index.row() * h;
    const int height = viewport()->height();
    const int now = verticalOffset();
    int value = now;
    switch (hint) {
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = top + h - height;
        break;
    case PositionAtCenter:
        value = top - (height - h) / 2;
        break;
    case EnsureVisible:
        if (top < now)
            value = top;
        else if (top + h > now + height)
            value = top + h - height;
        break;
    }
    verticalScrollBar()->setValue(value);
}

void THistoryListView::doItemsLayout() {
    // Nothing to lay out: every position is computed when asked for.
    QAbstractItemView::doItemsLayout();
}

void THistoryListView::reset() {
    QListView::reset();
    updateGeometries();
}

void THistoryListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    viewport()->update();
}

void THistoryListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    viewport()->update();
}

void THistoryListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles) {
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void THistoryListView::updateGeometries() {
    QAbstractItemView::updateGeometries();
    const int h = RowHeight();
    const qint64 total = qint64(RowCount()) * h;
    const int height = viewport()->height();
    verticalScrollBar()->setSingleStep(h);
    verticalScrollBar()->setPageStep(height);
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(total - height, 0, INT_MAX)));
    horizontalScrollBar()->setRange(0, 0);
}

void THistoryListView::paintEvent(QPaintEvent* event) {
    const int rows = RowCount();
    if (rows == 0)
        return;
    QPainter painter(viewport());
    const int h = RowHeight();
    const QRect area = event->rect();
    const qint64 offset = verticalOffset();
    const int first = int(std::clamp<qint64>((area.top() + offset) / h, 0, rows - 1));
    const int last = int(std::clamp<qint64>((area.bottom() + offset) / h, 0, rows - 1));

    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const bool active = isActiveWindow();
    if (active)
        base.state |= QStyle::State_Active;
    else
        base.state &= ~QStyle::State_Active;
    base.palette.setCurrentColorGroup(!isEnabled() ? QPalette::Disabled
                                      : active     ? QPalette::Active
                                                   : QPalette::Inactive);
    const QModelIndex current = currentIndex();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = Row(row);
        QStyleOptionViewItem option = base;
        option.rect = visualRect(index);
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (index == current && hasFocus())
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void THistoryListView::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy);
}

void THistoryListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        FRowHeight = 0;
        updateGeometries();
        viewport()->update();
    }
    QListView::changeEvent(event);
}

QModelIndex THistoryListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int rows = RowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return Row(0);
    const int page = std::max(1, viewport()->height() / RowHeight());
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return Row(std::clamp(row, 0, rows - 1));
}

void THistoryListView::setSelection(const QRect& rect,
                                    QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel())
        return;
    const int rows = RowCount();
    const QRect r = rect.normalized();
    const qint64 offset = verticalOffset();
    const qint64 top = (r.top() + offset) / RowHeight();
    const qint64 bottom = (r.bottom() + offset) / RowHeight();
    if (rows == 0 || bottom < 0 || top >= rows) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    const QItemSelection selection(Row(int(std::max<qint64>(top, 0))),
                                   Row(int(std::min<qint64>(bottom, rows - 1))));
    selectionModel()->select(selection, command);
}

QRegion THistoryListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int h = RowHeight();
    const QRect view = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn() ||
            range.right() < modelColumn())
            continue;
        const QRect rect(0, int(qint64(range.top()) * h - verticalOffset()), view.width(),
                         (range.bottom() - range.top() + 1) * h);
        region += rect.intersected(view);
    }
    return region;
}
