#include "historyfile.h"

TSaveResult WriteHistoryFile(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return SaveWholeFile(path, bytes);
}
