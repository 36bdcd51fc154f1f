// A settings file of the INI kind, kept in the form the user gave it: lines
// the program does not know stay where they are, changed keys keep their place.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class TIniDocument {
public:
    // An empty document (a file that does not exist yet).
    TIniDocument() = default;

    // Lines may end with CR LF or LF; a UTF-8 byte-order mark is skipped.
    void Parse(const QByteArray& bytes);
    // Settings files are small; a bigger one is left alone, neither read nor
    // replaced.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    // Loads the file. False when it exists but cannot be read, is larger than
    // MaxFileSize, or is not a regular file (or a link to one): a FIFO or a
    // device is never opened for reading. A missing file gives an empty
    // document and true.
    bool Load(const QString& path);

    // The whole file: one blank line between sections, CR LF after every line.
    QByteArray ToBytes() const;

    // Names are matched without regard to case. std::nullopt: no such key.
    std::optional<QString> ReadString(const QString& section, const QString& key) const;
    // "1..." is true, any other non-empty value false; missing or empty: def.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // Optional "-" and decimal digits within 32 bits; anything else: def.
    qint32 ReadInteger(const QString& section, const QString& key, qint32 def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteInteger(const QString& section, const QString& key, qint32 value);

private:
    // A line kept as its bytes, so text in any encoding survives a save.
    struct TLine {
        QByteArray Text;
        // Where the key stands in Text; length 0 for comments and other lines.
        qsizetype KeyFrom = 0;
        qsizetype KeyLength = 0;
    };
    struct TSection {
        QByteArray Header;
        QString Name;
        QList<TLine> Lines;
    };

    static TLine MakeLine(const QByteArray& text);
    int FindSection(const QString& name) const;
    void AddSection(const QByteArray& header, const QString& name);
    static int FindKey(const TSection& section, const QString& key);

    QList<TLine> FPreamble; // lines before the first section
    QList<TSection> FSections;
    // Case-folded section name to its first section, so that huge files load fast.
    QHash<QString, int> FSectionIndex;
    bool FHasBom = false;
};
