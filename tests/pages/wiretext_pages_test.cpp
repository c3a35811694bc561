// Wire texts on the profile pages: the device's SSID goes back byte for byte when left as shown,
// typed texts go out in the wire code page, and every length rule counts those bytes.
#include "wlprofile_fixture.h"

#include "app/wiretext.h"

#include <QByteArray>

namespace {

// Builds expected wire bytes from hex, so a test states exactly what goes out, free of any code
// page.
QByteArray X(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Zero-fills the whole fixed-size field first, then copies the bytes, so whatever follows a
// shorter text reads as terminators; callers keep the bytes no longer than size.
void SetField(char* field, int size, const QByteArray& bytes)
{
    std::memset(field, 0, std::size_t(size));
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
}

// Reads the stored field back as raw bytes through FieldBytes, with the same size it was written
// with, so checks compare bytes rather than decoded text.
QByteArray Field(const char* field, int size)
{
    return FieldBytes(field, size);
}

const QByteArray kCafe1252 = X("436166E9"); // "Café" in Windows-1252

} // namespace

class WireTextPagesTest : public WlWizardTest
{
protected:
    // Walks forward past the SSID and wireless-mode pages keeping their proposals, then chooses
    // the security code; code 1 must reach the WEP page, any other the PSK page.
    void EnterKeyPage(int security)
    {
        EnterHost();
        Click(host->FrameWlProfSSID1->BtnNext);
        Click(host->FrameWlProfWlMode1->BtnNext);
        Choose(host->FrameWlProfSecurity1->CmbSecurity, security);
        Click(host->FrameWlProfSecurity1->BtnNext);
        ASSERT_EQ(SubPageName(), security == 1 ? "FrameWlProfWEP1" : "FrameWlProfPSK1");
    }
    QByteArray NewSsid() const { return Field(g_Var.NewWlConfig.WL_SSID, 33); }
};

TEST_F(WireTextPagesTest, DeviceSsidNotUtf8IsShownAndWrittenBackUnchanged)
{
    // Both code pages must give the same result: bytes that are not valid UTF-8 are shown and kept
    // alike in either.
    for (const int codePage : { CP_UTF8, CP_WINDOWS_1252 }) {
        SCOPED_TRACE(codePage);
        g_Var.CodePage = codePage;
        g_Var.DeviceMode = DEVICE_AP;
        SetField(g_Var.NewWlConfig.WL_SSID, 33, kCafe1252);
        EnterHost();
        // A lone é byte cannot be UTF-8, so the field shows the bytes read as Windows-1252.
        EXPECT_EQ(host->FrameWlProfSSID1->EdtSSID->text(), QStringLiteral("Caf\u00E9"));
        Click(host->FrameWlProfSSID1->BtnNext);
        EXPECT_EQ(SubPageName(), "FrameWlProfWlMode1");
        // Next with the text left as shown must write the device's own bytes, not the shown text
        // encoded again; in UTF-8 that would give the é two bytes instead of one.
        EXPECT_EQ(NewSsid().toHex(), kCafe1252.toHex());
    }
}

TEST_F(WireTextPagesTest, BridgeSurveyedSsidNotUtf8GoesBackUnchanged)
{
    g_Var.DeviceMode = DEVICE_WBRIDGE;
    // In bridge mode the proposal comes from the surveyed access point, and the same byte-for-byte
    // return holds for it.
    SetField(g_Var.SelectedAP.SSID, 33, kCafe1252);
    EnterHost();
    EXPECT_EQ(host->FrameWlProfSSID1->EdtSSID->text(), QStringLiteral("Caf\u00E9"));
    Click(host->FrameWlProfSSID1->BtnNext);
    EXPECT_EQ(NewSsid().toHex(), kCafe1252.toHex());
}

struct TypedSsidCase
{
    const char* name;
    int codePage;
    QString typed;
    QByteArray stored; // empty: refused
    const char* message;
};

TEST_F(WireTextPagesTest, TypedSsidIsEncodedAndCountedInTheCodePage)
{
    // Each case types over the device's non-UTF-8 SSID; for example Cafés is five characters,
    // stored as six bytes in UTF-8 and five in Windows-1252.
    const TypedSsidCase cases[] = {
        { "edited_utf8", CP_UTF8, QStringLiteral("Caf\u00E9s"), X("436166C3A973"), nullptr },
        { "edited_1252", CP_WINDOWS_1252, QStringLiteral("Caf\u00E9s"), X("436166E973"), nullptr },
        // 32 two-byte characters: 32 bytes in 1252, 64 in UTF-8.
        { "32_accented_1252", CP_WINDOWS_1252, QString(32, QChar(0xE9)), QByteArray(32, '\xE9'), nullptr },
        { "32_accented_utf8", CP_UTF8, QString(32, QChar(0xE9)), {}, "The SSID can have at most 32 bytes." },
        // A multi-byte character across the 32-byte limit is refused, never cut.
        { "utf8_char_at_limit", CP_UTF8, QString(31, u'a') + QChar(0xE9), {},
            "The SSID can have at most 32 bytes." },
        { "not_in_1252", CP_WINDOWS_1252, QStringLiteral("net\u0100"), {}, "Invaild SSID" },
    };
    for (const TypedSsidCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset drops dialogs recorded by earlier cases, so ShownTexts below holds this case's
        // messages only.
        DialogSeam::Reset();
        DialogSeam::Enable();
        g_Var.CodePage = c.codePage;
        // The same starting SSID in every case lets a refusal prove the pending field was left
        // untouched.
        SetField(g_Var.NewWlConfig.WL_SSID, 33, kCafe1252);
        EnterHost();
        host->FrameWlProfSSID1->EdtSSID->clear();
        host->FrameWlProfSSID1->EdtSSID->insert(c.typed);
        Click(host->FrameWlProfSSID1->BtnNext);
        if (!c.stored.isEmpty()) {
            EXPECT_EQ(SubPageName(), "FrameWlProfWlMode1");
            EXPECT_EQ(NewSsid().toHex(), c.stored.toHex());
        } else {
            EXPECT_EQ(SubPageName(), "FrameWlProfSSID1");
            ASSERT_EQ(DialogSeam::ShownTexts().size(), 1);
            EXPECT_EQ(DialogSeam::ShownTexts()[0], QString::fromUtf8(c.message));
            // A refused text leaves the device's original bytes in place.
            EXPECT_EQ(NewSsid().toHex(), kCafe1252.toHex());
        }
    }
}

struct KeyBytesCase
{
    const char* name;
    int security; // 1 WEP (64 bit), 2 WPA-PSK
    int codePage;
    QString typed;
    QByteArray stored; // empty: refused
    const char* message;
};

TEST_F(WireTextPagesTest, KeyLengthsCountWireBytes)
{
    const char* wep64 = "You have entered an incorrect WEP key. Please try again.";
    const char* psk = "Passphrase should be between 8 to 63 charachers in ASCII format.";
    // cafés is five bytes in Windows-1252 and is stored as a 64-bit WEP key, while UTF-8 makes it
    // six and it is refused; psk_64_bytes_utf8 has 63 characters but 64 bytes, so it is judged as
    // a hex key and refused with that message.
    const KeyBytesCase cases[] = {
        { "wep_5_bytes_1252", 1, CP_WINDOWS_1252, QStringLiteral("caf\u00E9s"), X("636166E973"), nullptr },
        { "wep_6_bytes_utf8", 1, CP_UTF8, QStringLiteral("caf\u00E9s"), {}, wep64 },
        { "wep_not_in_1252", 1, CP_WINDOWS_1252, QStringLiteral("caf\u0100s"), {}, wep64 },
        { "psk_8_bytes_utf8", 2, CP_UTF8, QStringLiteral("abcd\u00E9\u00E9"), X("61626364C3A9C3A9"),
            nullptr },
        { "psk_8_bytes_1252", 2, CP_WINDOWS_1252, QStringLiteral("abcdef\u00E9\u00E9"), X("616263646566E9E9"),
            nullptr },
        { "psk_6_bytes_1252", 2, CP_WINDOWS_1252, QStringLiteral("abcd\u00E9\u00E9"), {}, psk },
        { "psk_64_bytes_utf8", 2, CP_UTF8, QString(62, u'a') + QChar(0xE9), {},
            "Passphrase should be 64 hex digits." },
        { "psk_not_in_1252", 2, CP_WINDOWS_1252, QStringLiteral("password\u0100"), {}, psk },
    };
    for (const KeyBytesCase& c : cases) {
        SCOPED_TRACE(c.name);
        DialogSeam::Reset();
        DialogSeam::Enable();
        g_Var.CodePage = c.codePage;
        // Each case starts from a reset pending config, so no key from an earlier case is read
        // back.
        g_Var.ResetWlConfig(g_Var.NewWlConfig);
        EnterKeyPage(c.security);
        QLineEdit* edit
            = c.security == 1 ? host->FrameWlProfWEP1->EdtKey1 : host->FrameWlProfPSK1->EdtPassphrase;
        edit->clear();
        edit->insert(c.typed);
        Click(c.security == 1 ? host->FrameWlProfWEP1->BtnNext : host->FrameWlProfPSK1->BtnNext);
        const QByteArray stored = c.security == 1 ? Field(g_Var.NewWlConfig.WL_WEPKEY, 128)
                                                  : Field(g_Var.NewWlConfig.WL_WPA_PSK, 128);
        if (!c.stored.isEmpty()) {
            EXPECT_EQ(SubPageName(), "FrameWlProfConfirm1");
            EXPECT_EQ(stored.toHex(), c.stored.toHex());
        } else {
            // A refusal only has to keep the wizard off the confirmation page; which page it stays
            // on is not checked.
            EXPECT_NE(SubPageName(), "FrameWlProfConfirm1");
            ASSERT_EQ(DialogSeam::ShownTexts().size(), 1);
            EXPECT_EQ(DialogSeam::ShownTexts()[0], QString::fromUtf8(c.message));
        }
    }
}
