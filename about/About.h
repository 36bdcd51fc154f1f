// The About box, loaded from its form description.
#pragma once

#include <QDialog>

class TAboutF : public QDialog {
    Q_OBJECT
public:
    explicit TAboutF(QWidget* owner = nullptr);
};
