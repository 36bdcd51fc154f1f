// Helpers of the tests that need no more than Qt's core module.
#pragma once

#include "numbertext.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>
#include <ostream>

// gtest's failure messages show a QString as text; global, so ADL finds it.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Puts regional separators in place for the lifetime of the object.
class ScopedNumberFormat {
public:
    ScopedNumberFormat(const QString& decimal, const QString& thousands) {
        TNumberFormat f;
        f.Decimal = decimal;
        f.Thousands = thousands;
        TNumberFormat::SetOverride(f);
    }
    ~ScopedNumberFormat() { TNumberFormat::SetOverride(std::nullopt); }
    ScopedNumberFormat(const ScopedNumberFormat&) = delete;
    ScopedNumberFormat& operator=(const ScopedNumberFormat&) = delete;
};

// The whole content of the file at path, byte for byte; "<unreadable>" when
// it cannot be opened, so a comparison with the expected bytes fails showing
// why.
inline QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
