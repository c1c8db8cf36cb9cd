/*
 * Converts characters to Windows-1252 codes and back, with one table for the codes 0x80 to 0x9F
 * serving both directions; elsewhere code and code point are equal. The whole-text functions build
 * on the single-character ones and add their own treatment of codes the table leaves at 0.
 */
#include "core/ansi.h"

namespace General_Functions {
namespace {

// Codes 128 to 159, which Windows-1252 gives to other characters than Latin-1 does
// (0 where the code is unassigned).
constexpr char16_t kAlto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

}  // namespace

int codigo_ansi(QChar caracter) {
    const char16_t u = caracter.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    // An empty slot cannot match, since u is at least 0x80 here. The euro sign U+20AC sits at
    // index 0 and gives 0x80; U+0081 matches nothing and gives -1.
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == u) return 0x80 + i;
    return -1;
}

QChar caracter_ansi(int codigo) {
    if (codigo < 0 || codigo > 0xFF) return QChar::ReplacementCharacter;
    if (codigo < 0x80 || codigo >= 0xA0) return QChar(static_cast<char16_t>(codigo));
    const char16_t u = kAlto[codigo - 0x80];
    return u ? QChar(u) : QChar(QChar::ReplacementCharacter);
}

QString texto_ansi(const QByteArray& bytes) {
    QString texto(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int codigo = static_cast<unsigned char>(bytes[i]);
        // Left to caracter_ansi, byte 0x81 would become the replacement character, which has no
        // way back to a byte.
        const bool sinAsignar = codigo >= 0x80 && codigo < 0xA0 && kAlto[codigo - 0x80] == 0;
        texto[i] = sinAsignar ? QChar(static_cast<char16_t>(codigo)) : caracter_ansi(codigo);
    }
    return texto;
}

std::optional<QByteArray> bytes_ansi(const QString& texto) {
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (QChar c : texto) {
        int codigo = codigo_ansi(c);
        const char16_t u = c.unicode();
        // U+0081 passes as byte 0x81, but U+0080 is refused because that byte already means the
        // euro sign.
        if (codigo < 0 && u >= 0x80 && u < 0xA0 && kAlto[u - 0x80] == 0) codigo = u;
        if (codigo < 0) return std::nullopt;
        bytes += static_cast<char>(codigo);
    }
    return bytes;
}

}  // namespace General_Functions
