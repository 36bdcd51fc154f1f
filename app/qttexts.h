// Spanish for the texts of Qt's own widgets and dialogs: Qt's Spanish
// catalogue, and for the texts it lacks, ours, so that the save and print
// dialogs show no English word; the key names of shortcuts are always ours.
#pragma once

#include <QTranslator>

#include <mutex>

class TQtTextsEs : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }

private:
    // Read the first time Qt asks for a text, not at start: the window
    // itself shows none of Qt's texts. Qt may ask from a worker thread (the
    // file dialog's type column), hence the once flag.
    mutable std::once_flag FCatalogueRead;
    mutable QTranslator FCatalogue;
};
