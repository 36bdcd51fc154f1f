#include "fitwidgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace {

// QLineEdit keeps this much room at each side of its text.
constexpr qreal LineEditInnerMargin = 2;

} // namespace

qreal FitPointSize(const QFont& font, const QString& text, qreal width, qreal preferred,
                   qreal floor) {
    QFont f = font;
    f.setPointSizeF(preferred);
    const qreal full = QFontMetricsF(f).horizontalAdvance(text);
    if (full <= width || preferred <= floor)
        return preferred;
    // Advances are close to proportional to the size; start from that guess
    // and step down, since hinting rounds widths differently at each size.
    qreal size = std::floor(std::max(floor, preferred * width / full) * 2) / 2;
    size = std::min(size, preferred);
    while (size > floor) {
        f.setPointSizeF(size);
        if (QFontMetricsF(f).horizontalAdvance(text) <= width)
            return size;
        size -= 0.5;
    }
    return floor;
}

// ---------------------------------------------------------------- display

TDisplayEdit::TDisplayEdit(QWidget* parent) : QLineEdit(parent) {
    // Right click shows nothing, neither here nor from a parent.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setDragEnabled(false);
    FPreferred = font().pointSizeF();
    FFitted = FPreferred;
    connect(this, &QLineEdit::textChanged, this, [this] { Fit(); });
}

qreal TDisplayEdit::TextWidth() const {
    const QMargins m = textMargins();
    // One more pixel for the (hidden) cursor that QLineEdit reserves.
    return contentsRect().width() - m.left() - m.right() - 2 * LineEditInnerMargin - 1;
}

void TDisplayEdit::Fit() {
    if (FFitting || FPreferred <= 0)
        return;
    FFitting = true;
    const qreal size =
        FitPointSize(font(), text(), TextWidth(), FPreferred, std::min(FloorPointSize, FPreferred));
    if (!qFuzzyCompare(size, font().pointSizeF())) {
        QFont f = font();
        f.setPointSizeF(size);
        setFont(f);
    }
    FFitted = size;
    // Scrolled to the start: if the text is ever wider than the box, the
    // sign and the first digits are what shows.
    setCursorPosition(0);
    FFitting = false;
}

bool TDisplayEdit::event(QEvent* event) {
    // A line edit claims Ctrl+C, Ctrl+A and the like for itself; the display
    // leaves them to the window's menu shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        event->ignore();
        return false;
    }
    return QLineEdit::event(event);
}

void TDisplayEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && !FFitting) {
        FPreferred = font().pointSizeF();
        Fit();
    }
}

void TDisplayEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    Fit();
}

void TDisplayEdit::keyPressEvent(QKeyEvent* event) {
    // Nothing to edit, select or move: keys go on to the window.
    event->ignore();
}

void TDisplayEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TDisplayEdit::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TDisplayEdit::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void TDisplayEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

// ---------------------------------------------------------------- expression line

QString TElidingLabel::ShownText() const {
    const QRect r = contentsRect();
    const int room = r.width() - 2 * margin() - indent() * (indent() > 0 ? 1 : 0);
    return fontMetrics().elidedText(text(), Qt::ElideLeft, std::max(0, room));
}

void TElidingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, r, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          ShownText(), foregroundRole());
}

// ---------------------------------------------------------------- buttons

QRect TFitButton::CaptionRect() const {
    // A narrow button gives its caption all but a thin edge.
    return rect().adjusted(2, 0, -2, 0);
}

qreal TFitButton::CaptionPointSize() const {
    const qreal preferred = font().pointSizeF();
    return FitPointSize(font(), text(), CaptionRect().width(), preferred,
                        std::min(FloorPointSize, preferred));
}

void TFitButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);

    QFont f = font();
    f.setPointSizeF(CaptionPointSize());
    p.setFont(f);
    QRect r = CaptionRect();
    if (isDown())
        r.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                    style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    p.drawItemText(r, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), caption,
                   QPalette::ButtonText);
}
