#include "historylistview.h"
#include "fitwidgets.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

// Small enough for any result in any panel the window allows.
constexpr qreal SmallestPointSize = 1;

// The text of FitHistoryLine, in the font's own size: " = result" whole,
// even when it alone is too wide.
QString ElideHistoryLine(const THistoryPieces& pieces, const QFontMetricsF& metrics, qreal width) {
    const QString line = HistoryText(pieces);
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    qsizetype eq = pieces.size() - 1;
    while (eq >= 0 && pieces.at(eq).Part != spEquals)
        --eq;
    // A line without " = " is all result.
    if (eq < 0)
        return line;
    const QString tail = HistoryText(pieces.mid(eq));
    // A shortened line starts only at an operator, so that what follows "…"
    // never reads as a number.
    for (qsizetype start = 1; start < eq; ++start) {
        if (pieces.at(start).Part != spOperator)
            continue;
        QString op = pieces.at(start).Text;
        while (op.startsWith(QLatin1Char(' ')))
            op.remove(0, 1);
        const QString shown = Ellipsis + QLatin1Char(' ') + op +
                              HistoryText(pieces.mid(start + 1, eq - start - 1)) + tail;
        if (metrics.horizontalAdvance(shown) <= width)
            return shown;
    }
    return Ellipsis + tail;
}

} // namespace

THistoryLineShown FitHistoryLine(const THistoryPieces& line, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    THistoryLineShown shown{ElideHistoryLine(line, metrics, width), font.pointSizeF()};
    if (shown.PointSize > 0 && metrics.horizontalAdvance(shown.Text) > width)
        shown.PointSize = FitPointSize(font, shown.Text, width, shown.PointSize, SmallestPointSize);
    return shown;
}

THistoryListView::THistoryListView(QWidget* parent) : QListView(parent) {
    // Every row is one line in the same font: measured once, not row by row.
    setUniformItemSizes(true);
    setItemDelegate(new THistoryDelegate(this));
}

void THistoryListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDoubleClick)
        OnDoubleClick();
}

QSize THistoryDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // The height of the whole line in the list's font.
    QStyleOptionViewItem whole = option;
    whole.rect = QRect();
    return QSize(0, QStyledItemDelegate::sizeHint(whole, index).height());
}

void THistoryDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Without a rectangle (measuring): the whole line, the list's font.
    if (option->rect.width() <= 0 || option->text.isEmpty())
        return;
    const QWidget* widget = option->widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style draws the text in this rectangle less a margin at each side;
    // one pixel more for rounding.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const qreal room =
        style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() - 2 * margin - 1;
    const auto* model = qobject_cast<const THistoryModel*>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const THistoryLineShown shown =
        FitHistoryLine(HistoryPieces(model->Step(index.row())), option->font, room);
    option->text = shown.Text;
    if (shown.PointSize > 0)
        option->font.setPointSizeF(shown.PointSize);
    option->textElideMode = Qt::ElideNone;
}
