#include "historylistview.h"
#include "fitwidgets.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

// Small enough for any result in any panel the window allows.
constexpr qreal SmallestPointSize = 1;

bool HasDigit(QStringView text) {
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

// The text of FitHistoryLine, in the font's own size: " = result" whole,
// even when it alone is too wide.
QString ElideHistoryLine(const QString& line, const QFontMetricsF& metrics, qreal width) {
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    // A line without "=" is all result.
    const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
    if (eq < 0)
        return line;
    qsizetype cut = eq;
    while (cut > 0 && line.at(cut - 1).isSpace())
        --cut;
    const QString tail = line.mid(cut);
    // Operands and operators are separated by blanks (grouping never uses a
    // plain blank). A part may start only at an operator, a token without
    // digits, so that what follows "…" never reads as a number.
    for (qsizetype blank = line.indexOf(QLatin1Char(' ')); blank >= 0 && blank < cut;
         blank = line.indexOf(QLatin1Char(' '), blank + 1)) {
        const qsizetype start = blank + 1;
        qsizetype end = line.indexOf(QLatin1Char(' '), start);
        if (end < 0 || end > cut)
            end = cut;
        if (end == start || HasDigit(QStringView(line).mid(start, end - start)))
            continue;
        const QString shown = Ellipsis + QLatin1Char(' ') + line.mid(start, cut - start) + tail;
        if (metrics.horizontalAdvance(shown) <= width)
            return shown;
    }
    return Ellipsis + tail;
}

} // namespace

THistoryLineShown FitHistoryLine(const QString& line, const QFont& font, qreal width) {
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
    const THistoryLineShown shown = FitHistoryLine(option->text, option->font, room);
    option->text = shown.Text;
    if (shown.PointSize > 0)
        option->font.setPointSizeF(shown.PointSize);
    option->textElideMode = Qt::ElideNone;
}
