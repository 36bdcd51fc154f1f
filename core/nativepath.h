// File names as the system spells them. On Unix a name is a string of bytes:
// bytes that are not UTF-8 travel inside a QString as the lone surrogates
// U+DC80..U+DCFF, so that a path given on the command line reaches the file
// system unchanged.
#pragma once

#include <QByteArray>
#include <QString>

QString DecodeNativePath(const QByteArray& bytes);
QByteArray EncodeNativePath(const QString& path);
