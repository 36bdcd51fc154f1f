// The About box, loaded from its form description.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

class TAboutF : public QDialog {
    Q_OBJECT
public:
    // The form is drawn at 120 pixels per inch. scale <= 0 takes the screen's
    // logical density / 120 (0.8 at 96 dpi); tests pass their own.
    explicit TAboutF(QWidget* owner = nullptr, double scale = 0);

    // The screen scale used when none is given.
    static double ScreenScale(const QWidget* owner);

    QPushButton* AceptarBtn = nullptr;
    QTextEdit* GralesM = nullptr;
    QLabel* Image1 = nullptr;
    QTextEdit* Memo1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool FCentred = false;
};
