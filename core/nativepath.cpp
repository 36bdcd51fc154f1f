/*
 * Converts file names between native bytes and QString. On Unix, decoding copies well-formed UTF-8
 * runs as text and turns each byte that fits no sequence into one lone low surrogate; encoding
 * looks for those surrogates and puts the bytes back. Other systems leave both directions to
 * QFile.
 */
#include "nativepath.h"

#include <QFile>

#ifdef Q_OS_UNIX
namespace {

// Bytes that may start a well-formed UTF-8 sequence, and its length; 0 when
// the bytes at p are not one.
qsizetype Utf8SequenceLength(const QByteArray& b, qsizetype p) {
    // Reads past the end give 0, which is no continuation byte, so a sequence cut short yields 0.
    const auto at = [&](qsizetype i) { return i < b.size() ? quint8(b[i]) : quint8(0); };
    const quint8 c = at(p);
    const auto cont = [&](qsizetype i) { return (at(i) & 0xC0) == 0x80; };
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return cont(p + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const quint8 c1 = at(p + 1);
        // No overlong forms, no encoded surrogates.
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))
            return 0;
        return cont(p + 1) && cont(p + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const quint8 c1 = at(p + 1);
        // F0 below 90 would be overlong, F4 above 8F would pass U+10FFFF.
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
            return 0;
        return cont(p + 1) && cont(p + 2) && cont(p + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace
#endif

QString DecodeNativePath(const QByteArray& bytes) {
#ifdef Q_OS_UNIX
    QString out;
    out.reserve(bytes.size());
    qsizetype p = 0;
    while (p < bytes.size()) {
        qsizetype q = p;
        qsizetype n = 0;
        while (q < bytes.size() && (n = Utf8SequenceLength(bytes, q)) > 0)
            q += n;
        out += QString::fromUtf8(bytes.constData() + p, q - p);
        if (q < bytes.size()) {
            // ASCII never gets here, so the result is at least U+DC80: byte E9 becomes U+DCE9.
            out += QChar(char16_t(0xDC00 + quint8(bytes[q])));
            ++q;
        }
        p = q;
    }
    return out;
#else
    return QFile::decodeName(bytes);
#endif
}

QByteArray EncodeNativePath(const QString& path) {
#ifdef Q_OS_UNIX
    QByteArray out;
    out.reserve(path.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // U+1F480 is D83D DC80; without this test its second half would be written as the raw byte
        // 80.
        const bool paired = i > 0 && QChar::isHighSurrogate(path[i - 1].unicode());
        if (c >= 0xDC80 && c <= 0xDCFF && !paired) {
            out += QStringView(path).sliced(from, i - from).toUtf8();
            out += char(c - 0xDC00);
            from = i + 1;
        }
    }
    out += QStringView(path).sliced(from).toUtf8();
    return out;
#else
    return QFile::encodeName(path);
#endif
}
