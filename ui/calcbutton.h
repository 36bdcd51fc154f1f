// The keypad key widget.
#pragma once

#include "calccolors.h"

#include <QColor>
#include <QFrame>

// A theme colour as Qt paints it.
inline QColor ToQColor(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// One keypad key: a panel with a 1 px bevel, a centred caption and the
// colours of its kind, painted by the key itself so that every Qt style shows
// the theme's exact RGB values.
class TCalcButton : public QFrame {
    Q_OBJECT
public:
    explicit TCalcButton(QWidget* parent = nullptr);

    qint32 FCommand = -1;
    qint32 FKind = bkDigit;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    // Face and caption colours.
    void SetColors(TColor face, TColor text);
    TColor FaceColor() const { return FFace; }
    TColor TextColor() const { return FText; }
    bool Lowered() const;
    void SetLowered(bool lowered);

signals:
    void mouseDown(Qt::MouseButton button);
    void mouseUp(Qt::MouseButton button);
    // Left button pressed and released on this key.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString FCaption;
    TColor FFace = RGBColor(240, 240, 240);
    TColor FText = 0;
    bool FLeftDown = false;
};
