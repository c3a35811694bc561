/*
 * Converts between byte texts and QString for the two code pages. A UTF-8 validator decodes each
 * multi-byte sequence to its value so that it can reject overlong forms, surrogates and values
 * beyond Unicode. Windows-1252 decoding and encoding share one 32-entry table for the bytes
 * 0x80..0x9F. Every other byte maps to the character with the same number, and the table's holes
 * map to their own control characters, so Decode1252 followed by Encode1252 gives back the
 * original bytes.
 */
#include "platform/core/codepage.h"

namespace {

// Windows-1252 characters of the bytes 0x80..0x9F (0 where the code page leaves a hole: those
// bytes stand for the same-numbered control characters).
constexpr char16_t kCp1252High[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

} // namespace

bool IsValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        // 0xC0 and 0xC1 fall to the else branch because they can only start overlong two-byte
        // forms, so two-byte values need no later range check.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid.
        if (i + len > n) {
            return false;
        }
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return false;
            }
            // Example: E2 82 AC gives cp = 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

QString Decode1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto u = static_cast<unsigned char>(ch);
        // A byte in 0x80..0x9F with a table entry takes that entry; holes and every other byte
        // become the character with the same number.
        if (u >= 0x80 && u <= 0x9F && kCp1252High[u - 0x80] != 0) {
            out.append(QChar(kCp1252High[u - 0x80]));
        } else {
            out.append(QChar(static_cast<char16_t>(u)));
        }
    }
    return out;
}

int Encode1252Char(char32_t c)
{
    // ASCII and 0xA0..0xFF encode as themselves; only 0x80..0x9F needs the table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<int>(c);
    }
    // Linear search of the 32 entries. A mapped character returns its byte, and a hole's own
    // control character (U+0080 plus the hole's index) returns the hole's byte. A control
    // character at a mapped position finds no byte and gives -1.
    for (int k = 0; k < 32; ++k) {
        const char16_t mapped = kCp1252High[k];
        if ((mapped != 0 && mapped == c) || (mapped == 0 && c == char32_t(0x80 + k))) {
            return 0x80 + k;
        }
    }
    return -1;
}

bool Encode1252(const QString& text, QByteArray* out)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    bool ok = true;
    for (const QChar c : text) {
        // A surrogate (paired or not) lies beyond the code page.
        const int b = c.isSurrogate() ? -1 : Encode1252Char(c.unicode());
        if (b < 0) {
            ok = false;
            break;
        }
        bytes.append(static_cast<char>(b));
    }
    // The bytes before the failing character are stored even on failure; out may be null when only
    // the verdict is wanted.
    if (out != nullptr) {
        *out = bytes;
    }
    return ok;
}
