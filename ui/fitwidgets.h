// Widgets that show their whole text in whatever room the window gives them:
// the display shrinks its font, the expression line elides what matters
// least, the history buttons shrink their captions.
#pragma once

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The largest point size, from preferred down to floor, at which text is no
// wider than width; floor when even that is too wide.
qreal FitPointSize(const QFont& font, const QString& text, qreal width, qreal preferred,
                   qreal floor);

// The calculator display. The font set on it is the preferred one; when the
// text does not fit, a smaller one is used down to a readable floor, so that
// the sign and the first digits are never cut off. Nothing can be selected
// and there is no context menu: Copy (the window's menu) gives the plain
// number, not the grouped text.
class TDisplayEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDisplayEdit(QWidget* parent = nullptr);

    // The point size in use for the current text and width.
    qreal FittedPointSize() const { return FFitted; }
    static constexpr qreal FloorPointSize = 9;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Fit();
    // Room for the text inside the box, in pixels.
    qreal TextWidth() const;

    qreal FPreferred = 0;
    qreal FFitted = 0;
    bool FFitting = false;
};

// A label that elides its text on the left when it is too long, so that the
// end (the pending operator) stays visible. text() keeps the whole text.
class TElidingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // What is painted at the current width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A push button whose caption shrinks to fit a narrow button instead of being
// cut.
class TFitButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    // The point size the caption is painted with at the current width.
    qreal CaptionPointSize() const;
    static constexpr qreal FloorPointSize = 6;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect CaptionRect() const;
};
