// The settings reader and writer on any bytes: they must not fail, must
// settle after one save, must keep every line the program does not own in
// its place, and must read back exactly what the program wrote into it.
#include "fuzz_util.h"
#include "inidocument.h"

namespace {

struct TKey {
    const char* Section;
    const char* Key;
};
const TKey Keys[] = {
    {"Opciones", "Boton00"}, {"Opciones", "Boton000"},  {"Opciones", "Historial"},
    {"Opciones", "Tema"},    {"Historial", "TamLetra"}, {"Historial", "Ancho"},
    {"Ventana", "Left"},     {"Ventana", "Top"},        {"Ventana", "Width"},
    {"Ventana", "Height"},   {"Ventana", "Maximizada"},
};

// The sections that hold keys of the program, case-folded.
bool IsOwnSection(const QString& name) {
    for (const auto& k : Keys)
        if (name.toCaseFolded() == QString::fromLatin1(k.Section).toCaseFolded())
            return true;
    return false;
}

bool IsOwnKey(const QString& section, QByteArrayView key) {
    for (const auto& k : Keys)
        if (section.toCaseFolded() == QString::fromLatin1(k.Section).toCaseFolded() &&
            key.compare(QByteArrayView(k.Key), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The lines of a saved file that the program does not own, in order: every
// line but the program's own keys in its own sections. Blank lines and the
// byte-order mark are the writer's and are left out. Section lines of the
// program's own sections come in own; the caller tells them apart.
struct TForeign {
    QList<QByteArray> Lines;
    QList<bool> OwnHeader;
};

TForeign ForeignLines(const QByteArray& bytes) {
    TForeign out;
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QString section;
    bool inSection = false;
    for (QByteArray line : body.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArrayView trimmed = QByteArrayView(line).trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.startsWith('[') && trimmed.indexOf(']') >= 0) {
            section = QString::fromUtf8(trimmed.sliced(1, trimmed.indexOf(']') - 1)).trimmed();
            inSection = true;
            out.Lines.append(line);
            out.OwnHeader.append(IsOwnSection(section));
            continue;
        }
        const qsizetype eq = trimmed.indexOf('=');
        const bool comment = trimmed.startsWith(';') || trimmed.startsWith('#');
        if (inSection && eq > 0 && !comment && IsOwnKey(section, trimmed.first(eq).trimmed()))
            continue;
        out.Lines.append(line);
        out.OwnHeader.append(false);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TIniDocument doc;
    doc.Parse(bytes);

    for (const auto& k : Keys) {
        const QString section = QLatin1String(k.Section), key = QLatin1String(k.Key);
        const auto text = doc.ReadString(section, key);
        const qint32 a = doc.ReadInteger(section, key, 7), b = doc.ReadInteger(section, key, -7);
        const bool t = doc.ReadBool(section, key, true), f = doc.ReadBool(section, key, false);
        // The default is taken exactly when there is no usable value.
        if (!text || text->isEmpty()) {
            FUZZ_CHECK(a == 7 && b == -7);
            FUZZ_CHECK(t && !f);
        } else {
            FUZZ_CHECK(t == f);
            FUZZ_CHECK(t == text->startsWith(QLatin1Char('1')));
        }
        if (a != 7 || b != -7)
            FUZZ_CHECK(a == b);
    }

    // One save brings any file into the program's own form; a second changes nothing.
    const QByteArray once = doc.ToBytes();
    TIniDocument again;
    again.Parse(once);
    FUZZ_CHECK(again.ToBytes() == once);

    // What a save writes is what the next start reads, whatever else the file holds.
    std::uint32_t seed = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        seed = (seed ^ data[i]) * 16777619u;
    for (std::size_t i = 0; i < std::size(Keys); ++i)
        again.WriteInteger(QLatin1String(Keys[i].Section), QLatin1String(Keys[i].Key),
                           qint32(seed + std::uint32_t(i) * 2654435761u));
    // Every line the program does not own stays, in its order; the writer
    // only adds the sections it was missing, at the end.
    const QByteArray written = again.ToBytes();
    const TForeign before = ForeignLines(once);
    const TForeign after = ForeignLines(written);
    FUZZ_CHECK(after.Lines.size() >= before.Lines.size());
    for (qsizetype i = 0; i < before.Lines.size(); ++i)
        FUZZ_CHECK(after.Lines[i] == before.Lines[i]);
    for (qsizetype i = before.Lines.size(); i < after.Lines.size(); ++i)
        FUZZ_CHECK(after.OwnHeader[i]);

    TIniDocument reread;
    reread.Parse(written);
    for (std::size_t i = 0; i < std::size(Keys); ++i)
        FUZZ_CHECK(reread.ReadInteger(QLatin1String(Keys[i].Section), QLatin1String(Keys[i].Key),
                                      0) == qint32(seed + std::uint32_t(i) * 2654435761u));
    return 0;
}
