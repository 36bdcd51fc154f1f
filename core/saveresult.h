// The outcome of a file write, shared by the writer of every platform.
#pragma once

#include <QString>

// The outcome of a file write: success, or the failure's cause in Spanish.
class [[nodiscard]] TSaveResult {
public:
    static TSaveResult Success() { return TSaveResult(); }
    static TSaveResult Failure(const QString& error);

    bool Ok() const { return FOk; }
    explicit operator bool() const { return FOk; }
    // Empty on success, never empty on failure.
    const QString& Error() const { return FError; }

private:
    bool FOk = true;
    QString FError;
};

// The cause of a failed file operation (an errno value) in Spanish, whatever
// the locale; a value without a text of its own gets the system's.
QString FileErrorText(int error);
