// The keypad key: its painting, its mouse handling and what assistive
// technology sees of it.
#include "calcbutton.h"
#include "keys.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Presents a key to assistive technology as a push button that can be
// pressed, named after its meaning rather than its glyph.
class TCalcButtonAccessible : public QAccessibleWidget {
public:
    explicit TCalcButtonAccessible(TCalcButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    TCalcButton* Button() const { return static_cast<TCalcButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            if (!Button()->accessibleName().isEmpty())
                return Button()->accessibleName();
            return Button()->Caption();
        case QAccessible::Description:
            if (!Button()->accessibleDescription().isEmpty())
                return Button()->accessibleDescription();
            // Made only when a reader asks, not for every key at start.
            if (const TKeyDef* key = FindKey(Button()->FCommand))
                return SpokenHint(*key);
            return QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = Button()->Lowered();
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && widget()->isEnabled())
            emit Button()->clicked();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* CalcButtonAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TCalcButton") && object && object->isWidgetType())
        return new TCalcButtonAccessible(static_cast<TCalcButton*>(object));
    return nullptr;
}

void InstallAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(CalcButtonAccessibleFactory);
        return true;
    }();
    (void)installed;
}

// Bevel shades drawn from the face itself, so a black or white face still
// shows its edge.
QColor Blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

TCalcButton::TCalcButton(QWidget* parent) : QFrame(parent) {
    InstallAccessibleFactory();
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCalcButton::SetCaption(const QString& caption) {
    if (FCaption == caption)
        return;
    FCaption = caption;
    update();
    if (QAccessible::isActive() && accessibleName().isEmpty()) {
        QAccessibleEvent ev(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&ev);
    }
}

void TCalcButton::SetColors(TColor face, TColor text) {
    // Kept here rather than in a palette: the key paints itself, and a
    // palette per key costs every start its propagation.
    if (face == FFace && text == FText)
        return;
    FFace = face;
    FText = text;
    update();
}

bool TCalcButton::Lowered() const {
    return frameShadow() == QFrame::Sunken;
}

void TCalcButton::SetLowered(bool lowered) {
    if (lowered == Lowered())
        return;
    setFrameShadow(lowered ? QFrame::Sunken : QFrame::Raised);
    update();
}

void TCalcButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    const QColor face = ToQColor(FFace);
    p.fillRect(r, face);

    const QColor light = Blend(face, Qt::white, 0.6);
    const QColor dark = Blend(face, Qt::black, 0.45);
    const QColor topLeft = Lowered() ? dark : light;
    const QColor bottomRight = Lowered() ? light : dark;
    const int w = lineWidth();
    // Edges as one-pixel fills: the same pixels as lines, without a pen.
    for (int i = 0; i < w; ++i) {
        const QRect e = r.adjusted(i, i, -i, -i);
        p.fillRect(QRect(e.left(), e.top(), e.width(), 1), topLeft);
        p.fillRect(QRect(e.left(), e.top(), 1, e.height()), topLeft);
        p.fillRect(QRect(e.left(), e.bottom(), e.width(), 1), bottomRight);
        p.fillRect(QRect(e.right(), e.top(), 1, e.height()), bottomRight);
    }

    p.setFont(font());
    p.setPen(ToQColor(FText));
    // A pressed key's caption moves with the face.
    const QRect text = Lowered() ? contentsRect().translated(1, 1) : contentsRect();
    p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, FCaption);
}

void TCalcButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        FLeftDown = true;
    emit mouseDown(event->button());
    event->accept();
}

void TCalcButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = event->button() == Qt::LeftButton && FLeftDown &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        FLeftDown = false;
    event->accept();
    // The handlers may close or rebuild what holds this key.
    QPointer<TCalcButton> self(this);
    emit mouseUp(event->button());
    if (click && self)
        emit clicked();
}
