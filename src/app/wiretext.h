#pragma once
// Texts on the wire: device names, SSIDs, keys, passphrases, PINs and the password's key bytes.
//
// The device keeps these texts as bytes. A text that came from the device is held as its bytes and
// goes back byte for byte while the user leaves it unchanged; it is shown as UTF-8 when its bytes
// are valid UTF-8, else as Windows-1252. Text the user types goes out in one wire code page,
// [Setting] CodePage: 65001 (UTF-8, the default) or 1252. Every length rule counts wire bytes.

#include <QByteArray>
#include <QString>

inline constexpr int CP_UTF8 = 65001;
inline constexpr int CP_WINDOWS_1252 = 1252;

// The wire code page of a setting's value: 1252 for 1252, 65001 for anything else.
int WireCodePageOf(int setting);

// The wire code page in force (g_Var.CodePage).
int WireCodePage();

// A text as it goes on the wire. Encodable is false when a character of the text has no bytes in
// the code page it was encoded with (Bytes then holds the bytes before it).
struct CWireText
{
    QByteArray Bytes;
    bool Encodable = true;

    int Size() const { return static_cast<int>(Bytes.size()); }
};

// How wire bytes are shown: UTF-8 when valid, else Windows-1252.
QString WireToText(const QByteArray& bytes);

// The bytes of a NUL-terminated fixed field (at most size bytes, up to the first NUL).
QByteArray FieldBytes(const char* field, int size);

// A typed text in the code page (CP_WINDOWS_1252, or UTF-8 for any other value). A NUL character
// and an unpaired surrogate are never encodable: the fields end at the first NUL.
CWireText TextToWire(const QString& text, int codePage);
// The same in the wire code page in force.
CWireText TextToWire(const QString& text);

// What an edit's text stands for on the wire: the original bytes when the text still reads as
// they do (WireToText), otherwise the text in the code page.
CWireText EditedWire(const QString& shown, const QByteArray& original, int codePage);
CWireText EditedWire(const QString& shown, const QByteArray& original);

// Length of bytes cut to at most maxBytes without splitting a character: UTF-8 bytes are cut at a
// character's start, other bytes (a single-byte code page) anywhere.
int WireCutLength(const QByteArray& bytes, int maxBytes);

// Copies bytes into a fixed field of size bytes with its NUL, cut by WireCutLength to size - 1
// bytes; the rest of the field is zeroed. Returns the bytes copied.
int CopyWireToField(const QByteArray& bytes, char* field, int size);
