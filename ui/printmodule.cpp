/*
 * Finds the print library on disk, resolves its entry point and keeps it for later calls.
 * PrintHistoryEntry drives this: the executable's folder gives the candidate folders, the first
 * library that yields the symbol wins, and its pointer lands in LoadedEntry. A failed search
 * leaves that null, so the next call searches again.
 */
#include "printmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QtDebug>

namespace {

TPrintHistoryEntry LoadedEntry = nullptr;

} // namespace

QStringList PrintModuleDirs(const QString& appDir) {
    // Only fixed places next to the program: never the current folder or a
    // search path, where anyone could plant a library.
    if (!QDir::isAbsolutePath(appDir))
        return {};
    const QString beside = QDir::cleanPath(appDir);
    QStringList dirs{beside};
    const QString installed =
        QDir::cleanPath(beside + QLatin1Char('/') + QStringLiteral(CALC_PRINT_MODULE_RELATIVE_DIR));
    // A relative folder of "." cleans to the same path as beside, which is then searched only
    // once.
    if (installed != beside)
        dirs << installed;
    return dirs;
}

TPrintHistoryEntry LoadPrintModule(const QStringList& dirs, QString* error) {
    // Set once a library file exists, even if it fails to load, so the final message can tell
    // unusable from absent.
    bool found = false;
    for (const QString& dir : dirs) {
        if (!QDir::isAbsolutePath(dir))
            continue;
        const QString path = dir + QLatin1Char('/') + QStringLiteral(CALC_PRINT_MODULE_FILE);
        if (!QFileInfo::exists(path))
            continue;
        found = true;
        // Never unloaded: the entry point stays valid for the program's life.
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (auto entry =
                reinterpret_cast<TPrintHistoryEntry>(library.resolve(PrintHistoryEntryName)))
            return entry;
        qWarning().noquote() << "print module:" << library.errorString();
    }
    if (!found)
        qWarning().noquote() << "print module" << CALC_PRINT_MODULE_FILE << "not found in"
                             << dirs.join(QStringLiteral(", "));
    if (error)
        *error = found ? QStringLiteral("no se pudo cargar el modulo de impresion")
                       : QStringLiteral("no se encontro el modulo de impresion");
    return nullptr;
}

TPrintHistoryEntry PrintHistoryEntry(QString* error) {
    // error is written only when a search runs and fails; a kept entry leaves it untouched.
    if (!LoadedEntry)
        LoadedEntry =
            LoadPrintModule(PrintModuleDirs(QCoreApplication::applicationDirPath()), error);
    return LoadedEntry;
}

void SetPrintHistoryEntry(TPrintHistoryEntry entry) {
    LoadedEntry = entry;
}
