// Whole-file writes that never leave half a file behind.
#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes beside path and swaps them in at once. On any failure (no such
// folder, a directory in the way, a full disk) the old file stays as it was.
// Returns an empty string on success, otherwise the failure's text.
QString SaveFileAtomically(const QString& path, const QByteArray& bytes);
