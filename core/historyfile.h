// The history text file.
#pragma once

#include "savefile.h"

#include <QString>
#include <QStringList>

// Writes the lines, each followed by CR LF, UTF-8 without BOM (see SaveWholeFile).
TSaveResult WriteHistoryFile(const QString& path, const QStringList& lines);
