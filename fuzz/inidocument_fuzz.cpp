// The settings reader on any bytes: it must not fail, must settle after one
// save, and must read back exactly what the program wrote into it.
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
    TIniDocument reread;
    reread.Parse(again.ToBytes());
    for (std::size_t i = 0; i < std::size(Keys); ++i)
        FUZZ_CHECK(reread.ReadInteger(QLatin1String(Keys[i].Section), QLatin1String(Keys[i].Key),
                                      0) == qint32(seed + std::uint32_t(i) * 2654435761u));
    return 0;
}
