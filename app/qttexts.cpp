#include "qttexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstring>

namespace {

struct TQtText {
    const char* Context;
    const char* Source;
    const char* Spanish;
};

// Found by asking Qt for every text its dialogs show and listing those that
// Qt's catalogue (qtbase_es, Qt 6.4) leaves in English.
const TQtText QtTexts[] = {
    // The type column of the file dialog.
    {"QAbstractFileIconProvider", "Folder", "Carpeta"},
    {"QAbstractFileIconProvider", "Drive", "Unidad"},
    {"QAbstractFileIconProvider", "Shortcut", "Acceso directo"},
    {"QAbstractFileIconProvider", "Unknown", "Desconocido"},
    // The print dialog and its printer properties.
    {"QPrintSettingsOutput", "Pages", "Páginas"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated "
     "by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Indique páginas o intervalos separados por comas; un intervalo son dos números separados "
     "por un guion. Por ejemplo, 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
    {"QPrintSettingsOutput", "Double Sided Printing", "Impresión a doble cara"},
    {"QPrintSettingsOutput", "Off", "Desactivada"},
    {"QPrintSettingsOutput", "Long side binding", "Encuadernación por el lado largo"},
    {"QPrintSettingsOutput", "Short side binding", "Encuadernación por el lado corto"},
    {"QPrintPropertiesWidget", "Advanced", "Avanzado"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Hay opciones en conflicto. Corríjalas."},
};

// The key names in shortcuts, as Spanish keyboards print them and as the
// keys' hints, the README and the manual page write them; they replace the
// catalogue's ("Control", "Retorno", "Mayúsculas"...), so that the menus
// write a shortcut the same way as everything else.
const TQtText KeyNames[] = {
    {"QShortcut", "Ctrl", "Ctrl"},
    {"QShortcut", "Shift", "Mayús"},
    {"QShortcut", "Return", "Intro"},
    {"QShortcut", "Enter", "Intro"},
    {"QShortcut", "Esc", "Esc"},
    {"QShortcut", "Del", "Supr"},
    {"QShortcut", "Backspace", "Retroceso"},
    {"QShortcut", "Num", "Núm"},
    {"QShortcut", "+", "+"},
};

const TQtText* Find(const auto& table, const char* context, const char* sourceText) {
    for (const TQtText& text : table)
        if (std::strcmp(text.Context, context) == 0 && std::strcmp(text.Source, sourceText) == 0)
            return &text;
    return nullptr;
}

} // namespace

void TQtTextsEs::LoadCatalogue() const {
    // Qt's own folder, then "translations" beside the program, as the
    // Windows folder carries it. windeployqt merges the catalogues into
    // qt_es; without any, Qt's texts stay in English.
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/translations")};
    for (const QString& folder : folders)
        if (FCatalogue.load(QStringLiteral("qtbase_es"), folder) ||
            FCatalogue.load(QStringLiteral("qt_es"), folder))
            return;
}

QString TQtTextsEs::translate(const char* context, const char* sourceText,
                              const char* disambiguation, int n) const {
    if (!context || !sourceText)
        return {};
    // Qt asks this when a translator is installed, before any text is shown.
    if (std::strcmp(context, "QGuiApplication") == 0 &&
        std::strcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
        return QStringLiteral("LTR");
    // Before the catalogue: the menus' key column needs no catalogue read.
    if (const TQtText* key = Find(KeyNames, context, sourceText))
        return QString::fromUtf8(key->Spanish);
    {
        // Loading may itself ask for a text: an open that fails (no file
        // descriptor left) asks Qt for its error text. That request is
        // answered without the catalogue instead of waiting on itself.
        const std::lock_guard<std::recursive_mutex> lock(FCatalogueLock);
        if (FCatalogueState == TCatalogueState::Loading)
            return {};
        if (FCatalogueState == TCatalogueState::NotRead) {
            FCatalogueState = TCatalogueState::Loading;
            LoadCatalogue();
            FCatalogueState = TCatalogueState::Read;
        }
    }
    QString text = FCatalogue.translate(context, sourceText, disambiguation, n);
    if (!text.isNull())
        return text;
    // Ours only fill the catalogue's gaps, never replace its translations.
    if (const TQtText* own = Find(QtTexts, context, sourceText))
        return QString::fromUtf8(own->Spanish);
    return {};
}
