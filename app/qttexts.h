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
    enum class TCatalogueState { NotRead, Loading, Read };

    void LoadCatalogue() const;

    // Read the first time Qt asks for a text, not at start: the window
    // itself shows none of Qt's texts. Qt may ask from a worker thread (the
    // file dialog's type column), hence the lock; the load may ask again
    // from inside itself, hence a recursive one.
    mutable std::recursive_mutex FCatalogueLock;
    mutable TCatalogueState FCatalogueState = TCatalogueState::NotRead;
    mutable QTranslator FCatalogue;
};
