#include "app/validation.h"

#include "app/globalvar.h"
#include "app/utils.h"

// ---------------------------------------------------------------------------------------------
// Wireless profile
// ---------------------------------------------------------------------------------------------

namespace {

// Characters as the user sees them (a surrogate pair is one).
qsizetype CharCount(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text.at(i).isLowSurrogate()) {
            ++n;
        }
    }
    return n;
}

} // namespace

bool SsidFitsField(const QString& ssid)
{
    return CharCount(ssid) <= SSID_MAX_CHARS && ssid.toUtf8().size() <= SSID_MAX_CHARS;
}

CCheckResult CheckSsid(const QString& ssid)
{
    if (ssid.isEmpty()) {
        return CCheckResult::Refuse(msg::ER_Empty_SSID, msg::ER_Empty_SSIDText);
    }
    if (!SsidFitsField(ssid)) {
        return CCheckResult::Refuse(msg::ER_SSID_Length, msg::ER_SSID_LengthText);
    }
    return CCheckResult::Accept();
}

int WepKeyLimit(int keyLength)
{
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
    const QString k = MessageText(msg::ER_WEPKey, msg::ER_WEPKeyText);
    const char* key = KeyErrorKey(keyLength, hexFault);
    if (!key || !g_Var.Ini) {
        return k;
    }
    return g_Var.Ini->ReadString(QStringLiteral("Message"), QString::fromUtf8(key), k);
}

int CheckKey(int keyLength, const QString& key, int limit, CCheckResult* error)
{
    const qsizetype n = key.size();
    if (n == limit / 2) {
        return 0;
    }
    if (n == limit && IsHexText(key)) {
        return 1;
    }
    if (error) {
        const char* k = KeyErrorKey(keyLength, n == limit);
        // The default of every specific key is the general WEP key message.
        *error = CCheckResult::Refuse(k ? k : msg::ER_WEPKey, msg::ER_WEPKeyText);
        if (k) {
            error->FallbackKey = msg::ER_WEPKey;
        }
    }
    return -1;
}

QString NormalizedKey(const QString& key, int limit, int form)
{
    if (form == 0) {
        return key.size() == limit / 2 ? key : QString();
    }
    if (form == 1) {
        return key.size() == limit && IsHexText(key) ? key.toUpper() : QString();
    }
    return {};
}

CCheckResult CheckPassphrase(const QString& passphrase)
{
    const qsizetype n = passphrase.size();
    if (n == 64) {
        if (IsHexText(passphrase)) {
            return CCheckResult::Accept();
        }
        return CCheckResult::Refuse(msg::ER_PSKKeyHex, msg::ER_PSKKeyHexText);
    }
    // The key field holds 127 bytes and its NUL: a longer UTF-8 form would be cut on the wire.
    if (n >= 8 && n <= 63 && passphrase.toUtf8().size() <= 127) {
        return CCheckResult::Accept();
    }
    return CCheckResult::Refuse(msg::ER_PSKKey, msg::ER_PSKKeyText);
}

int CipherForWpaMode(int wpaMode)
{
    if (wpaMode == 0) {
        return 0;
    }
    if (wpaMode == 1) {
        return 1;
    }
    return 2;
}
