// Spanish for the texts of Qt's own dialogs that Qt's Spanish catalogue
// lacks, so that the save and print dialogs show no English word.
#pragma once

#include <QTranslator>

class TQtTextsEs : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }
};
