// Wire texts: how device bytes are shown, how typed text is encoded in the wire code page, what an
// unchanged edit gives back, and where texts are cut.
#include "app/globalvar.h"
#include "app/utils.h"
#include "app/wiretext.h"
#include "platform/core/codepage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray X(const char* hex)
{
    return QByteArray::fromHex(hex);
}

struct ShowCase
{
    const char* name;
    QByteArray bytes;
    QString shown;
};

// Valid UTF-8 is decoded as UTF-8. Anything else, including a truncated or overlong sequence, is
// read byte by byte as Windows-1252. So "Café" comes out the same from either encoding.
TEST(WireText, ShownAsUtf8WhenValidElseWindows1252)
{
    const ShowCase cases[] = {
        { "empty", {}, {} },
        { "ascii", "AP-300", QStringLiteral("AP-300") },
        { "utf8", X("436166C3A9"), QStringLiteral("Caf\u00E9") },
        { "cp1252", X("436166E9"), QStringLiteral("Caf\u00E9") },
        { "cp1252_high_row", X("80991E"), QStringLiteral("\u20AC\u2122\u001E") },
        // The five bytes 1252 leaves undefined read as the same-numbered control characters.
        { "cp1252_holes", X("818D8F909D"), QStringLiteral("\u0081\u008D\u008F\u0090\u009D") },
        { "truncated_utf8_is_1252", X("41C3"), QStringLiteral("A\u00C3") },
        { "overlong_utf8_is_1252", X("C0AF"), QStringLiteral("\u00C0\u00AF") },
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WireToText(c.bytes), c.shown);
    }
}

// When encodable is false, bytes hold only the part of the text before the first character the
// code page could not hold.
struct EncodeCase
{
    const char* name;
    QString text;
    int codePage;
    QByteArray bytes;
    bool encodable;
};

TEST(WireText, TypedTextInTheWireCodePage)
{
    // Code page 437 is encoded as UTF-8, which shows that any setting other than the 1252 constant
    // falls back to UTF-8. A NUL also ends the text and marks it not encodable.
    const EncodeCase cases[] = {
        { "empty_utf8", {}, CP_UTF8, {}, true },
        { "empty_1252", {}, CP_WINDOWS_1252, {}, true },
        { "utf8", QStringLiteral("Caf\u00E9"), CP_UTF8, X("436166C3A9"), true },
        { "cp1252", QStringLiteral("Caf\u00E9"), CP_WINDOWS_1252, X("436166E9"), true },
        { "cp1252_euro_quote_y", QStringLiteral("\u20AC\u201C\u0178"), CP_WINDOWS_1252, X("80939F"), true },
        { "cp1252_holes_round_trip", QStringLiteral("\u0081\u009D"), CP_WINDOWS_1252, X("819D"), true },
        // U+0080 is not 0x80 in 1252 (that byte is the euro sign): not encodable.
        { "cp1252_c1_control", QStringLiteral("a\u0080b"), CP_WINDOWS_1252, "a", false },
        { "cp1252_beyond", QStringLiteral("ab\u0100c"), CP_WINDOWS_1252, "ab", false },
        { "cp1252_emoji", QStringLiteral("x\U0001F600"), CP_WINDOWS_1252, "x", false },
        { "utf8_emoji", QStringLiteral("x\U0001F600"), CP_UTF8, X("78F09F9880"), true },
        { "utf8_lone_surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), CP_UTF8, "a",
            false },
        { "nul_ends_the_text", QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), CP_UTF8, "ab", false },
        { "other_setting_is_utf8", QStringLiteral("\u00E9"), 437, X("C3A9"), true },
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CWireText w = TextToWire(c.text, c.codePage);
        EXPECT_EQ(w.Bytes.toHex(), c.bytes.toHex());
        EXPECT_EQ(w.Encodable, c.encodable);
    }
}

// Byte 0 is left out because a NUL ends a text when encoding. A lone 0x80 in the middle makes the
// whole run invalid UTF-8, so every byte is shown through 1252.
TEST(WireText, EveryByteSurvivesShowingAndEncodingIn1252)
{
    // A text that is not UTF-8 shows as 1252; typed back in 1252 it gives the same bytes.
    QByteArray all;
    for (int b = 1; b < 256; ++b) {
        all.append(static_cast<char>(b));
    }
    const QString shown = WireToText(all);
    // There is one character per byte, so 255 bytes give 255 characters, with none merged into a
    // multi-byte sequence.
    ASSERT_EQ(shown.size(), 255);
    const CWireText back = TextToWire(shown, CP_WINDOWS_1252);
    EXPECT_TRUE(back.Encodable);
    EXPECT_EQ(back.Bytes, all);
}

// When the typed text equals how the device bytes are shown, those bytes come back untouched. This
// keeps a device's 1252 or UTF-8 name from being re-encoded just because the code page differs.
TEST(WireText, AnUnchangedEditGivesBackTheDeviceBytes)
{
    const QByteArray device = X("436166E9"); // "Café" in Windows-1252
    // Unchanged: the device's bytes, whatever the code page.
    EXPECT_EQ(EditedWire(QStringLiteral("Caf\u00E9"), device, CP_UTF8).Bytes, device);
    EXPECT_EQ(EditedWire(QStringLiteral("Caf\u00E9"), device, CP_WINDOWS_1252).Bytes, device);
    // Changed: the typed text in the code page.
    EXPECT_EQ(EditedWire(QStringLiteral("Caf\u00E9s"), device, CP_UTF8).Bytes, X("436166C3A973"));
    EXPECT_EQ(EditedWire(QStringLiteral("Caf\u00E9s"), device, CP_WINDOWS_1252).Bytes, X("436166E973"));
    // UTF-8 from the device stays UTF-8 with code page 1252.
    EXPECT_EQ(
        EditedWire(QStringLiteral("Caf\u00E9"), X("436166C3A9"), CP_WINDOWS_1252).Bytes, X("436166C3A9"));
    // U+0100 has no Windows-1252 byte, and a changed text is encoded, so the result is refused.
    const CWireText refused = EditedWire(QStringLiteral("\u0100"), device, CP_WINDOWS_1252);
    EXPECT_FALSE(refused.Encodable);
}

// Expected is the byte count WireCutLength keeps when at most max bytes are allowed.
struct CutCase
{
    const char* name;
    QByteArray bytes;
    int max;
    int expected;
};

TEST(WireText, CutsNeverSplitACharacter)
{
    // In UTF-8 a cut steps back to the start of a character that crosses the limit. For example,
    // 31 's' plus C3 A9 is 33 bytes; with max 32 the é would be split, so 31 are kept. Bytes that
    // are not UTF-8 may be cut at any byte: 31 'n' plus E9 A9 gives 32.
    const CutCase cases[] = {
        { "empty", {}, 32, 0 },
        { "ascii_32_fits", QByteArray(32, 's'), 32, 32 },
        { "ascii_33_cut", QByteArray(33, 's'), 32, 32 },
        { "utf8_char_across_the_limit", QByteArray(31, 's') + X("C3A9"), 32, 31 },
        { "utf8_char_ending_at_the_limit", QByteArray(30, 's') + X("C3A9") + "t", 32, 32 },
        { "utf8_four_byte_char", QByteArray(30, 's') + X("F09F9880"), 32, 30 },
        { "cp1252_any_byte", QByteArray(32, 'n') + X("E9A9"), 33, 33 },
        { "cp1252_33_bytes_to_32", QByteArray(31, 'n') + X("E9A9"), 32, 32 },
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WireCutLength(c.bytes, c.max), c.expected);
    }
}

TEST(WireText, FieldsHoldTheBytesAndShowThem)
{
    // The field is prefilled with 'Z' so that the test sees exactly which bytes the copy writes.
    char name[34];
    std::memset(name, 'Z', sizeof name);
    const QByteArray wire = QByteArray(32, 'n') + X("E9A9"); // 34 bytes, not UTF-8
    // The 34 wire bytes are cut to 33 so that the last of the field's 34 chars can hold the
    // terminating NUL.
    EXPECT_EQ(CopyWireToField(wire, name, int(sizeof name)), 33);
    EXPECT_EQ(FieldBytes(name, int(sizeof name)), wire.left(33));
    EXPECT_EQ(name[33], '\0');
    // The 33 kept bytes end in a lone E9, which is not UTF-8, so the field shows as 1252 and E9
    // reads as é.
    EXPECT_EQ(FieldToText(name, int(sizeof name)), QString(32, u'n') + QChar(0xE9));
}

TEST(WireText, TypedTextGoesIntoAFieldInTheCodePageInForce)
{
    // g_Var.CodePage is shared program state. It is saved here and put back at the end, and the
    // EXPECT checks in between do not return early.
    const int saved = g_Var.CodePage;
    char ssid[33];
    g_Var.CodePage = CP_WINDOWS_1252;
    EXPECT_EQ(CopyTextToField(QStringLiteral("Caf\u00E9"), ssid, int(sizeof ssid)), 4);
    EXPECT_EQ(FieldBytes(ssid, int(sizeof ssid)), X("436166E9"));
    // A character the code page cannot hold ends the text.
    EXPECT_EQ(CopyTextToField(QStringLiteral("ab\u0100cd"), ssid, int(sizeof ssid)), 2);
    g_Var.CodePage = CP_UTF8;
    // In UTF-8 the é takes two bytes, so the same text now fills 5 bytes instead of 4.
    EXPECT_EQ(CopyTextToField(QStringLiteral("Caf\u00E9"), ssid, int(sizeof ssid)), 5);
    g_Var.CodePage = saved;
}

} // namespace
