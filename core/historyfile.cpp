#include "historyfile.h"
#include "numbertext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <string>

namespace {

QByteArray LinesBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

bool AllDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A number exactly as FormatNumber and the grouping write it under format:
// an optional "-", digits grouped by threes with the regional separator, the
// regional decimal separator and digits, an exponent. Read without the paste
// reader's guesses, which cost most of a start with a long kept roll.
std::optional<TDecimal> ReadFormatted(QStringView text, const TNumberFormat& format) {
    std::string plain;
    plain.reserve(size_t(text.size()));
    if (text.startsWith(u'-')) {
        plain += '-';
        text = text.mid(1);
    }
    const qsizetype e = text.indexOf(u'E');
    const QStringView exponent = e < 0 ? QStringView() : text.mid(e + 1);
    const QStringView mantissa = e < 0 ? text : text.left(e);
    const qsizetype point = format.Decimal.isEmpty() ? -1 : mantissa.indexOf(format.Decimal);
    const QStringView whole = point < 0 ? mantissa : mantissa.left(point);
    const QStringView fraction =
        point < 0 ? QStringView() : mantissa.mid(point + format.Decimal.size());
    if (point >= 0 && !AllDigits(fraction))
        return std::nullopt;
    const QList<QStringView> groups =
        format.Thousands.isEmpty() ? QList<QStringView>{whole} : whole.split(format.Thousands);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView group = groups[i];
        const bool sized = groups.size() == 1 || (i == 0 ? group.size() <= 3 : group.size() == 3);
        if (!sized || !AllDigits(group))
            return std::nullopt;
        plain += group.toLatin1().toStdString();
    }
    if (point >= 0)
        plain += '.' + fraction.toLatin1().toStdString();
    if (e >= 0) {
        const QStringView digits =
            exponent.startsWith(u'-') || exponent.startsWith(u'+') ? exponent.mid(1) : exponent;
        if (!AllDigits(digits))
            return std::nullopt;
        plain += 'E' + exponent.toLatin1().toStdString();
    }
    TDecimal value;
    if (!ParseNumber(plain, ".", value))
        return std::nullopt;
    return value;
}

// A number as a line shows it: grouped with the regional separators, in
// exponent form, or "Error". A line written by hand may take any form the
// paste reader or --value= takes.
std::optional<TDecimal> ShownNumber(const QString& text, const TNumberFormat& format) {
    if (text == QLatin1String("Error"))
        return TDecimal::NaN();
    if (std::optional<TDecimal> value = ReadFormatted(text, format))
        return value;
    TDecimal value;
    if (TryParseNumber(text, value, format) || ParseStartValue(text, value, format))
        return value;
    return std::nullopt;
}

TCalcOp OpOfSymbol(QChar symbol) {
    switch (symbol.unicode()) {
    case '+':
        return opAdd;
    case '-':
        return opSubtract;
    case '*':
        return opMultiply;
    default:
        return opDivide;
    }
}

// Whole lines only: what follows the last "\n" is a torn line.
QByteArray WholeLines(QByteArray bytes) {
    bytes.truncate(bytes.lastIndexOf('\n') + 1);
    return bytes;
}

QByteArray ReadWholeLines(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? WholeLines(file.readAll()) : QByteArray();
}

} // namespace

TSaveResult WriteHistoryFile(const QString& path, const QStringList& lines) {
    return SaveWholeFile(path, LinesBytes(lines));
}

// Each form of StepPieces is told by its words, split at ASCII blanks (no
// number has one: no regional separator is one).
std::optional<TCalcStep> StepFromHistoryLine(const QString& line) {
    const QList<QStringView> words = QStringView(line).split(u' ');
    const qsizetype n = words.size();
    TCalcStep step;
    // The line's numbers in order: an operation's left side, the operand,
    // and last the result (or the memory after the key).
    QList<QStringView> numbers;
    const auto memory = [&](qsizetype at) {
        return words[at] == u"(memoria" && words[at + 1].endsWith(u')');
    };
    if (n == 5 && words[3] == u"=" && words[1].size() == 1 &&
        QStringView(u"+-*/").contains(words[1][0])) {
        step.Kind = skOperation;
        step.Op = OpOfSymbol(words[1][0]);
        numbers = {words[0], words[2], words[4]};
    } else if (n == 4 && words[1] == u"%" && words[2] == u"=") {
        step.Kind = skPercent;
        numbers = {words[0], words[3]};
    } else if (n == 4 && memory(2) &&
               (words[0] == u"MS" || words[0] == u"M+" || words[0] == u"M-")) {
        step.Kind = words[0] == u"MS"   ? skMemoryStore
                    : words[0] == u"M+" ? skMemoryAdd
                                        : skMemorySubtract;
        numbers = {words[1], words[3].chopped(1)};
    } else if (n == 3 && words[0] == u"MC" && memory(1)) {
        step.Kind = skMemoryClear;
        numbers = {words[2].chopped(1)};
    } else if (n == 3 && words[1] == u"=" && words[0].endsWith(u')')) {
        static const struct {
            QStringView Opening;
            TStepKind Kind;
        } functions[] = {{u"raíz(", skSquareRoot}, {u"sqr(", skSquare}, {u"1/(", skReciprocal}};
        for (const auto& f : functions)
            if (words[0].startsWith(f.Opening)) {
                step.Kind = f.Kind;
                numbers = {words[0].mid(f.Opening.size()).chopped(1), words[2]};
            }
    }
    if (numbers.isEmpty())
        return std::nullopt;
    const TNumberFormat format = TNumberFormat::Current();
    std::array<TDecimal, 3> values;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const std::optional<TDecimal> value = ShownNumber(numbers[i].toString(), format);
        if (!value)
            return std::nullopt;
        values[size_t(i)] = *value;
    }
    step.Result = values[size_t(numbers.size() - 1)];
    if (numbers.size() >= 2)
        step.Operand = values[size_t(numbers.size() - 2)];
    if (numbers.size() == 3)
        step.Left = values[0];
    return step;
}

QString KeptHistoryPath(const QString& settingsPath) {
    return QFileInfo(settingsPath).dir().filePath(QStringLiteral("calculadora-historial.txt"));
}

TKeptHistory::TKeptHistory(const QString& settingsPath)
    : FPath(KeptHistoryPath(settingsPath)), FSettingsPath(settingsPath) {}

TSaveResult TKeptHistory::Append(const QStringList& lines) const {
    if (lines.isEmpty())
        return TSaveResult::Success();
    // Taken around the open and the write: a cut or replace under way keeps
    // this line out of the file it is about to take the place of.
    const TPrivateFileLock lock(FSettingsPath);
    return AppendPrivateLines(FPath, LinesBytes(lines));
}

TKeptLines TKeptHistory::ReadNewest(qsizetype count) const {
    TKeptLines kept;
    QFile file(FPath);
    if (count <= 0 || !file.open(QIODevice::ReadOnly))
        return kept;
    // Back from the end, a block at a time, until the block read holds more
    // line ends than twice the count, or the file's start.
    constexpr qint64 Block = 64 * 1024;
    QByteArray tail;
    qint64 from = file.size();
    qsizetype ends = 0;
    bool tornChecked = false;
    while (from > 0 && ends <= 2 * count) {
        const qint64 start = std::max<qint64>(0, from - Block);
        if (!file.seek(start))
            break;
        QByteArray block = file.read(from - start);
        if (block.size() != from - start)
            break;
        from = start;
        if (!tornChecked) {
            block = WholeLines(block);
            // No line end in the last block yet: its bytes are all torn.
            tornChecked = !block.isEmpty() || from == 0;
            if (!tornChecked)
                continue;
        }
        ends += block.count('\n');
        tail.prepend(block);
    }
    QList<QByteArray> lines = tail.split('\n');
    lines.removeLast(); // after the last line end: nothing
    // The first may be the end of a line whose start was not read.
    if (from > 0 && !lines.isEmpty())
        lines.removeFirst();
    // Stopped before the start: a line began before what was read.
    kept.Overfull = from > 0 || lines.size() > 2 * count;
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - count); i < lines.size(); ++i) {
        QByteArray& line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        kept.Lines.append(QString::fromUtf8(line));
    }
    return kept;
}

bool TKeptHistory::CutToNewest(qsizetype count) const {
    const TPrivateFileLock lock(FSettingsPath);
    if (lock.State() == TPrivateFileLock::Busy)
        return false;
    // Read again under the lock: lines appended since the last read stay.
    return SavePrivateFile(FPath, LinesBytes(ReadNewest(count).Lines)).Ok();
}

std::optional<QByteArray> TKeptHistory::TakeAll() const {
    const TPrivateFileLock lock(FSettingsPath);
    if (lock.State() == TPrivateFileLock::Busy)
        return std::nullopt;
    QByteArray taken = ReadWholeLines(FPath);
    if (!SavePrivateFile(FPath, QByteArray()).Ok())
        return std::nullopt;
    return taken;
}

bool TKeptHistory::GiveBack(const QByteArray& taken) const {
    const TPrivateFileLock lock(FSettingsPath);
    if (lock.State() == TPrivateFileLock::Busy)
        return false;
    return SavePrivateFile(FPath, taken + ReadWholeLines(FPath)).Ok();
}
