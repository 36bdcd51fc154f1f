// The history text file, and the kept roll: the history lines appended to a
// file beside the settings as they are written, and read back at the start.
#pragma once

#include "savefile.h"
#include "ucalcengine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Writes the lines, each followed by CR LF, UTF-8 without BOM (see SaveWholeFile).
TSaveResult WriteHistoryFile(const QString& path, const QStringList& lines);

// The step a history line shows, read back with the regional separators in
// force: recalling it gives the number the line shows. None for a line of
// no form a step is written in.
std::optional<TCalcStep> StepFromHistoryLine(const QString& line);

// The newest lines of a kept roll, oldest first.
struct TKeptLines {
    QStringList Lines;
    // The file holds more than twice as many whole lines as were asked for.
    bool Overfull = false;
};

// The kept roll: calculadora-historial.txt in the settings file's folder,
// one line per history line in the form a history save writes (UTF-8, CR LF).
// It is made and written under the settings file's rules (SavePrivateFile),
// and every change to it is made under the settings lock, so that appends
// of other windows are never lost to a cut or a replace.
class TKeptHistory {
public:
    explicit TKeptHistory(const QString& settingsPath);

    const QString& Path() const { return FPath; }

    // Appends the lines in one write; a torn last line is cut first.
    TSaveResult Append(const QStringList& lines) const;
    // The newest count whole lines, read from the end of the file: what
    // comes before them is read only as far as telling whether the file is
    // overfull. A torn last line is left out.
    TKeptLines ReadNewest(qsizetype count) const;
    // Cuts the file down to its newest count lines, replacing it at once.
    bool CutToNewest(qsizetype count) const;
    // Empties the file; gives back what it held (whole lines), or nothing
    // when it could not be emptied.
    std::optional<QByteArray> TakeAll() const;
    // Puts what TakeAll took back before the lines written since.
    bool GiveBack(const QByteArray& taken) const;

private:
    QString FPath;
    QString FSettingsPath;
};

// The kept roll's path for the settings file at settingsPath.
QString KeptHistoryPath(const QString& settingsPath);
