// Small helpers shared by the Qt tests.
#pragma once

#include "numbertext.h"

#include <QString>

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

// Folder for screenshots and other artifacts of a test run (not committed).
QString TestArtifactDir();
