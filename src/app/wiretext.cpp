/*
 * Converts between displayed text and the bytes of fixed device fields. FieldBytes reads a field
 * and WireToText shows it. Edits go back through EditedWire, or through TextToWire in the
 * g_Var.CodePage page. CopyWireToField writes the result, cut by WireCutLength.
 */
#include "app/wiretext.h"

#include "app/globalvar.h"
#include "platform/core/codepage.h"

#include <algorithm>
#include <cstring>

int WireCodePageOf(int setting)
{
    return setting == CP_WINDOWS_1252 ? CP_WINDOWS_1252 : CP_UTF8;
}

int WireCodePage()
{
    return WireCodePageOf(g_Var.CodePage);
}

QString WireToText(const QByteArray& bytes)
{
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : Decode1252(bytes);
}

QByteArray FieldBytes(const char* field, int size)
{
    if (field == nullptr || size <= 0) {
        return {};
    }
    const void* nul = std::memchr(field, 0, static_cast<std::size_t>(size));
    const qsizetype n = nul ? static_cast<const char*>(nul) - field : size;
    return { field, n };
}

CWireText TextToWire(const QString& text, int codePage)
{
    CWireText out;
    // Only the text before the first NUL is encoded, and a NUL anywhere marks the result as
    // unencodable.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const QString head = nul < 0 ? text : text.left(nul);
    if (WireCodePageOf(codePage) == CP_WINDOWS_1252) {
        out.Encodable = Encode1252(head, &out.Bytes);
    } else {
        // Whole characters up to the first unpaired surrogate.
        qsizetype i = 0;
        while (i < head.size()) {
            const QChar c = head.at(i);
            if (c.isHighSurrogate() && i + 1 < head.size() && head.at(i + 1).isLowSurrogate()) {
                i += 2;
            } else if (c.isSurrogate()) {
                out.Encodable = false;
                break;
            } else {
                ++i;
            }
        }
        // The bytes stop before an unpaired surrogate, while a valid pair counts as one character.
        out.Bytes = head.left(i).toUtf8();
    }
    if (nul >= 0) {
        out.Encodable = false;
    }
    return out;
}

CWireText TextToWire(const QString& text)
{
    return TextToWire(text, WireCodePage());
}

CWireText EditedWire(const QString& shown, const QByteArray& original, int codePage)
{
    // Leaving the text unchanged keeps the original bytes exact, even when they are not valid
    // UTF-8.
    if (shown == WireToText(original)) {
        return { original, true };
    }
    return TextToWire(shown, codePage);
}

CWireText EditedWire(const QString& shown, const QByteArray& original)
{
    return EditedWire(shown, original, WireCodePage());
}

int WireCutLength(const QByteArray& bytes, int maxBytes)
{
    const int n = static_cast<int>(bytes.size());
    if (maxBytes <= 0) {
        return 0;
    }
    if (n <= maxBytes || !IsValidUtf8(bytes)) {
        return std::min(n, maxBytes);
    }
    int cut = maxBytes;
    // Valid UTF-8: step back over continuation bytes to the start of the character cut in two.
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

int CopyWireToField(const QByteArray& bytes, char* field, int size)
{
    if (field == nullptr || size <= 0) {
        return 0;
    }
    std::memset(field, 0, static_cast<std::size_t>(size));
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray head = nul < 0 ? bytes : bytes.left(nul);
    // One byte is kept back, so the zeroed field always ends in a NUL.
    const int len = WireCutLength(head, size - 1);
    std::memcpy(field, head.constData(), static_cast<std::size_t>(len));
    return len;
}
