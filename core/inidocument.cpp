/*
 * Keeps an INI file in memory as its own lines, so that comments, unknown keys and the order of
 * lines survive a rewrite. Load reads a size-bounded file and hands the bytes to Parse, which
 * sorts the lines into a preamble and sections and indexes the sections by name. Reads and writes
 * both find their line through FindSection and FindKey; writes change only the lines in memory,
 * and ToBytes turns the result back into file content.
 */
#include "inidocument.h"
#include "nativepath.h"
#include "savefile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

bool IsComment(QByteArrayView trimmed) {
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// The name between "[" and "]", or nothing when the line opens no section.
std::optional<QString> SectionName(QByteArrayView trimmed) {
    if (!trimmed.startsWith('['))
        return std::nullopt;
    // Text after the bracket is ignored for the name but stays in the stored header: "[ View ] x"
    // is named "View", and "[]" has an empty name.
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return QString::fromUtf8(trimmed.sliced(1, close - 1)).trimmed();
}

} // namespace

// Records where the key sits inside the line, as an offset and a length. For "  Top = 5" that is 2
// and 3. A length of 0 marks a line without a key: a comment, a line with no "=", or one that
// starts with "=".
TIniDocument::TLine TIniDocument::MakeLine(const QByteArray& text) {
    TLine line{text, 0, 0};
    // The view must be over line.Text, since the key's offset is found by subtracting pointers
    // into that same buffer.
    const QByteArrayView trimmed = QByteArrayView(line.Text).trimmed();
    const qsizetype eq = trimmed.indexOf('=');
    if (eq > 0 && !IsComment(trimmed)) {
        const QByteArrayView key = trimmed.first(eq).trimmed();
        line.KeyFrom = key.data() - line.Text.constData();
        line.KeyLength = key.size();
    }
    return line;
}

void TIniDocument::Parse(const QByteArray& bytes) {
    FPreamble.clear();
    FSections.clear();
    FSectionIndex.clear();
    FHasBom = false;
    qsizetype pos = 0;
    // Blank lines are dropped, so a mark after them would open the saved
    // file: it counts as the file's own.
    while (pos < bytes.size() && (QByteArrayView(" \t\n\v\f\r").contains(bytes[pos])))
        ++pos;
    if (QByteArrayView(bytes).sliced(pos).startsWith(Bom)) {
        FHasBom = true;
        pos += Bom.size();
    } else {
        // No mark after the blanks, so go back to the start: the first line keeps its indentation.
        pos = 0;
    }
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        // A last line without a line end still counts; pos then passes the size and ends the loop.
        if (end < 0)
            end = bytes.size();
        QByteArrayView text = QByteArrayView(bytes).sliced(pos, end - pos);
        pos = end + 1;
        if (text.endsWith('\r'))
            text.chop(1);
        const QByteArrayView trimmed = text.trimmed();
        // Blank lines are not kept: the writer puts one between sections.
        if (trimmed.isEmpty())
            continue;
        if (const auto name = SectionName(trimmed)) {
            AddSection(text.toByteArray(), *name);
            continue;
        }
        (FSections.isEmpty() ? FPreamble : FSections.last().Lines)
            .append(MakeLine(text.toByteArray()));
    }
}

// Appends even when the name is taken, so a repeated section keeps its header and lines for
// ToBytes. WriteString relies on the new section being the last one.
void TIniDocument::AddSection(const QByteArray& header, const QString& name) {
    FSections.append(TSection{header, name, {}});
    // A repeated section is read through its first occurrence.
    const QString key = name.toCaseFolded();
    if (!FSectionIndex.contains(key))
        FSectionIndex.insert(key, int(FSections.size()) - 1);
}

// A missing file is an empty document and a success. On false the document keeps its former
// content, because Parse runs only once the read has succeeded.
bool TIniDocument::Load(const QString& path) {
    QFile file(path);
#ifdef Q_OS_UNIX
    // Opened without waiting (a FIFO would hang here), then checked on the
    // open descriptor, so that nothing can be swapped in between.
    const int fd =
        ::open(EncodeNativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT)
            return false;
        Parse({});
        return true;
    }
    struct stat st {};
    // Once this open succeeds, AutoCloseHandle leaves closing the descriptor to file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxFileSize ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        Parse({});
        return true;
    }
    if (!info.isFile() || info.size() > MaxFileSize || !file.open(QIODevice::ReadOnly))
        return false;
#endif
    // A file that grew after the check is still held to the bound.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    // One byte more than the bound was asked for, so a file of exactly MaxFileSize passes and a
    // longer one shows.
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileSize)
        return false;
    Parse(bytes);
    return true;
}

QByteArray TIniDocument::ToBytes() const {
    static const QByteArray Eol("\r\n");
    QByteArray out;
    if (FHasBom)
        out += Bom;
    bool first = true;
    // Puts a blank line before each block but the first, so the output never opens with one.
    auto separate = [&] {
        if (!first)
            out += Eol;
        first = false;
    };
    if (!FPreamble.isEmpty()) {
        separate();
        for (const TLine& line : FPreamble)
            out += line.Text + Eol;
    }
    for (const TSection& section : FSections) {
        separate();
        out += section.Header + Eol;
        for (const TLine& line : section.Lines)
            out += line.Text + Eol;
    }
    return out;
}

int TIniDocument::FindSection(const QString& name) const {
    return FSectionIndex.value(name.toCaseFolded(), -1);
}

// The first of repeated keys wins. Case is ignored for ASCII letters only, while section names are
// fully case-folded.
int TIniDocument::FindKey(const TSection& section, const QString& key) {
    const QByteArray wanted = key.toUtf8();
    for (int i = 0; i < section.Lines.size(); ++i) {
        const TLine& line = section.Lines[i];
        if (line.KeyLength > 0 && QByteArrayView(line.Text)
                                          .sliced(line.KeyFrom, line.KeyLength)
                                          .compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> TIniDocument::ReadString(const QString& section, const QString& key) const {
    const int s = FindSection(section);
    if (s < 0)
        return std::nullopt;
    const int k = FindKey(FSections[s], key);
    if (k < 0)
        return std::nullopt;
    const QByteArray& text = FSections[s].Lines[k].Text;
    // Cut at the first "=", so "a=b=c" gives "b=c".
    return QString::fromUtf8(text.mid(text.indexOf('=') + 1)).trimmed();
}

bool TIniDocument::ReadBool(const QString& section, const QString& key, bool def) const {
    const auto value = ReadString(section, key);
    if (!value || value->isEmpty())
        return def;
    // Only the first character counts: "10" is true, "true" is false.
    return value->startsWith(QLatin1Char('1'));
}

qint32 TIniDocument::ReadInteger(const QString& section, const QString& key, qint32 def) const {
    const auto value = ReadString(section, key);
    if (!value || value->isEmpty())
        return def;
    const QString& v = *value;
    const int start = v.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (start == v.size())
        return def;
    // Checked by hand because toInt would also take "+5". Digits that overflow, such as
    // 2147483648, pass here and fall back to def below.
    for (int i = start; i < v.size(); ++i)
        if (v[i] < QLatin1Char('0') || v[i] > QLatin1Char('9'))
            return def;
    bool ok = false;
    const int n = v.toInt(&ok, 10);
    return ok ? n : def;
}

void TIniDocument::WriteString(const QString& section, const QString& key, const QString& value) {
    int s = FindSection(section);
    if (s < 0) {
        AddSection('[' + section.toUtf8() + ']', section);
        s = int(FSections.size()) - 1;
    }
    // Taken only after AddSection, whose append may move the sections in memory.
    TSection& sec = FSections[s];
    const int k = FindKey(sec, key);
    if (k < 0) {
        sec.Lines.append(MakeLine(key.toUtf8() + '=' + value.toUtf8()));
        return;
    }
    // The key keeps the spelling the file gave it.
    TLine& line = sec.Lines[k];
    // Indentation and blanks around "=" are not kept: "  Top = 5" set to 7 becomes "Top=7".
    const QByteArray name = line.Text.sliced(line.KeyFrom, line.KeyLength);
    line = MakeLine(name + '=' + value.toUtf8());
}

void TIniDocument::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniDocument::WriteInteger(const QString& section, const QString& key, qint32 value) {
    WriteString(section, key, QString::number(value));
}
