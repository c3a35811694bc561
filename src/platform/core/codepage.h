#pragma once
// The two code pages that byte texts of this program come in: UTF-8 and Windows-1252.
//
// The Windows-1252 table is our own: it is 32 entries, it must read and write the five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) as the same-numbered control
// characters so that any byte string survives a round trip, and it must be the same in every
// build whether or not Qt's converters carry ICU.

#include <QByteArray>
#include <QString>

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values beyond
// U+10FFFF). The empty text is valid.
bool IsValidUtf8(const QByteArray& bytes);

// The text of Windows-1252 bytes; every byte gives one character.
QString Decode1252(const QByteArray& bytes);

// The character c in Windows-1252, or -1 when the code page has no byte for it.
int Encode1252Char(char32_t c);

// The text in Windows-1252. False when a character has no byte there; *out then holds the bytes
// of the characters before it.
bool Encode1252(const QString& text, QByteArray* out);
