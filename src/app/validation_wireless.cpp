/*
 * Checks SSIDs, WEP keys and WPA passphrases by their wire bytes, not their characters. Each
 * QString overload encodes through TextToWire and hands the result to its CWireText overload.
 * CheckKey and NormalizedKey share two key forms: a raw key of limit / 2 bytes or a hex key of
 * limit digits. Each refusal carries a message key with a default text.
 */
#include "app/validation.h"

#include "app/globalvar.h"
#include "app/utils.h"
#include "app/wiretext.h"

// ---------------------------------------------------------------------------------------------
// Wireless profile
// ---------------------------------------------------------------------------------------------

namespace {

// The bytes of a key as text: every byte one character, so hexadecimal digits read as such and
// nothing else does.
QString ByteText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace

bool SsidFitsField(const QString& ssid)
{
    const CWireText wire = TextToWire(ssid);
    return wire.Encodable && wire.Size() <= SSID_MAX_BYTES;
}

CCheckResult CheckSsid(const CWireText& ssid)
{
    // An empty SSID that encoded cleanly is reported as empty, while one that failed to encode
    // gets the general SSID message.
    if (ssid.Bytes.isEmpty() && ssid.Encodable) {
        return CCheckResult::Refuse(msg::ER_Empty_SSID, msg::ER_Empty_SSIDText);
    }
    if (!ssid.Encodable) {
        return CCheckResult::Refuse(msg::ER_SSID, msg::ER_SSIDText);
    }
    if (ssid.Size() > SSID_MAX_BYTES) {
        return CCheckResult::Refuse(msg::ER_SSID_Length, msg::ER_SSID_LengthText);
    }
    return CCheckResult::Accept();
}

CCheckResult CheckSsid(const QString& ssid)
{
    return CheckSsid(TextToWire(ssid));
}

int WepKeyLimit(int keyLength)
{
    // Key length 1 allows 26 hex digits or 13 bytes; any other value allows 10 digits or 5 bytes.
    return keyLength == 1 ? 26 : 10;
}

const char* KeyErrorKey(int keyLength, bool hexFault)
{
    if (keyLength == 0) {
        return hexFault ? msg::ER_WEP64Hex : msg::ER_WEP64;
    }
    if (keyLength == 1) {
        return hexFault ? msg::ER_WEP128Hex : msg::ER_WEP128;
    }
    return nullptr;
}

QString KeyErrorText(int keyLength, bool hexFault)
{
    QString k = MessageText(msg::ER_WEPKey, msg::ER_WEPKeyText);
    const char* key = KeyErrorKey(keyLength, hexFault);
    if (!key || !g_Var.Ini) {
        return k;
    }
    // Looks up the specific message in the Message section, falling back to the general WEP key
    // text.
    return g_Var.Ini->ReadString(QStringLiteral("Message"), QString::fromUtf8(key), k);
}

int CheckKey(int keyLength, const CWireText& key, int limit, CCheckResult* error)
{
    const int n = key.Size();
    // Returns 0 for the raw form, 1 for the hex form and -1 otherwise. With limit 10, 5 bytes give
    // 0, "0123456789" gives 1, and 10 non-hex bytes give -1 with the hex message.
    if (key.Encodable && n == limit / 2) {
        return 0;
    }
    if (key.Encodable && n == limit && IsHexText(ByteText(key.Bytes))) {
        return 1;
    }
    if (error) {
        // A character the code page cannot hold is refused like a key of the wrong length.
        const char* k = KeyErrorKey(keyLength, key.Encodable && n == limit);
        // The default of every specific key is the general WEP key message.
        *error = CCheckResult::Refuse(k ? k : msg::ER_WEPKey, msg::ER_WEPKeyText);
        if (k) {
            error->FallbackKey = msg::ER_WEPKey;
        }
    }
    return -1;
}

int CheckKey(int keyLength, const QString& key, int limit, CCheckResult* error)
{
    return CheckKey(keyLength, TextToWire(key), limit, error);
}

QByteArray NormalizedKey(const CWireText& key, int limit, int form)
{
    if (!key.Encodable) {
        return {};
    }
    if (form == 0) {
        return key.Size() == limit / 2 ? key.Bytes : QByteArray();
    }
    if (form == 1) {
        // The hex form comes back in uppercase; a key that does not match the requested form gives
        // empty bytes.
        return key.Size() == limit && IsHexText(ByteText(key.Bytes)) ? key.Bytes.toUpper() : QByteArray();
    }
    return {};
}

QString NormalizedKey(const QString& key, int limit, int form)
{
    return WireToText(NormalizedKey(TextToWire(key), limit, form));
}

CCheckResult CheckPassphrase(const CWireText& passphrase)
{
    const int n = passphrase.Size();
    if (!passphrase.Encodable) {
        return CCheckResult::Refuse(msg::ER_PSKKey, msg::ER_PSKKeyText);
    }
    // A 64-byte passphrase must be all hex digits; other lengths from 8 to 63 bytes are accepted
    // as they are.
    if (n == 64) {
        if (IsHexText(ByteText(passphrase.Bytes))) {
            return CCheckResult::Accept();
        }
        return CCheckResult::Refuse(msg::ER_PSKKeyHex, msg::ER_PSKKeyHexText);
    }
    if (n >= 8 && n <= 63) {
        return CCheckResult::Accept();
    }
    return CCheckResult::Refuse(msg::ER_PSKKey, msg::ER_PSKKeyText);
}

CCheckResult CheckPassphrase(const QString& passphrase)
{
    return CheckPassphrase(TextToWire(passphrase));
}

int CipherForWpaMode(int wpaMode)
{
    if (wpaMode == 0) {
        return 0;
    }
    if (wpaMode == 1) {
        return 1;
    }
    // Any mode other than 0 or 1 maps to 2.
    return 2;
}
