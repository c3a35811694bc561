// The settings file reader: private-profile syntax, encodings, the integer and boolean rules.
#include "platform/core/inireader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace {

// Each test gets its own temporary folder; Write stores the raw bytes unconverted, so encodings
// and line endings reach the reader exactly as given. It uses EXPECT rather than ASSERT because
// ASSERT cannot be used in a function that returns a value.
class IniReaderTest : public ::testing::Test
{
protected:
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("settings.ini"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(IniReaderTest, PrivateProfileSyntax)
{
    // The file mixes CRLF and bare LF endings; the Tab section uses LF only, with tabs around
    // names and values.
    const QString path = Write("; leading comment\r\n"
                               "stray=outside any section\r\n"
                               "[Product]\r\n"
                               "  ShortName  =  QRX-700  \r\n"
                               "Quoted=\"  spaced value  \"\r\n"
                               "Single='single'\r\n"
                               "HalfQuote=\"open only\r\n"
                               "Inner=a \"quoted\" word\r\n"
                               "Empty=\r\n"
                               "Spaces=    \r\n"
                               "no equals sign here\r\n"
                               "# hash comment=ignored\r\n"
                               "; ShortName=commented\r\n"
                               "ShortName=second copy\r\n"
                               "Equals=a=b=c\r\n"
                               "[ Message ]\r\n"
                               "Hello=World\r\n"
                               "[PRODUCT]\r\n"
                               "OnlyInRepeat=x\r\n"
                               "[Tab]\n"
                               "\tKey\t=\tvalue\t\n");
    const CIniReader r(path);
    const QString def = QStringLiteral("<def>");
    struct Case
    {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Beyond the noted cases: a lone opening quote is kept as text, single quotes pair like double
    // ones, a line without an equals sign or starting with a hash is no entry, a semicolon line
    // cannot override a key, the value runs from the first equals sign, and a key written before
    // any section belongs to none.
    const Case cases[] = {
        { "Product", "ShortName", "QRX-700" }, // spaces trimmed, first of repeated keys
        { "product", "SHORTNAME", "QRX-700" }, // names compare without letter case
        { "Product", "Quoted", "  spaced value  " }, // one pair of quotes removed, inside kept
        { "Product", "Single", "single" },
        { "Product", "HalfQuote", "\"open only" },
        { "Product", "Inner", "a \"quoted\" word" },
        { "Product", "Empty", "" }, // present but empty: the empty text, not the default
        { "Product", "Spaces", "" },
        { "Product", "no equals sign here", "<def>" },
        { "Product", "# hash comment", "<def>" },
        { "Product", "Equals", "a=b=c" },
        { "Product", "OnlyInRepeat", "<def>" }, // the first of repeated sections is the one read
        { "Product", "stray", "<def>" },
        { "Message", "Hello", "World" }, // spaces inside brackets trimmed
        { " Message ", " Hello ", "World" },
        { "Tab", "Key", "value" },
        { "Missing", "Hello", "<def>" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), def),
            QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    }
    // Section lookup ignores letter case just as reads do.
    EXPECT_TRUE(r.SectionExists(QStringLiteral("message")));
    EXPECT_FALSE(r.SectionExists(QStringLiteral("Missing")));
}

TEST_F(IniReaderTest, MissingFileGivesDefaults)
{
    // A missing file is not an error: every read returns the caller's default.
    const CIniReader r(dir.filePath(QStringLiteral("absent.ini")));
    EXPECT_EQ(r.ReadString(QStringLiteral("Product"), QStringLiteral("ShortName"), QStringLiteral("QRX-512")),
        QStringLiteral("QRX-512"));
    EXPECT_EQ(r.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 7), 7);
    EXPECT_TRUE(r.ReadBool(QStringLiteral("A"), QStringLiteral("B"), true));
}

TEST_F(IniReaderTest, LongValueIsCutAt2047Characters)
{
    // 3000 characters in the file come back as the first 2047, so a longer value is cut without a
    // failure.
    const QByteArray value(3000, 'v');
    const CIniReader r(Write("[S]\nK=" + value + "\n"));
    const QString got = r.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString());
    EXPECT_EQ(got.size(), 2047);
    EXPECT_EQ(got, QString(2047, u'v'));
}

TEST_F(IniReaderTest, Utf8WithAndWithoutBom)
{
    const QByteArray body = "[String]\nName=Caf\xC3\xA9 \xE2\x82\xAC\n";
    const CIniReader plain(Write(body, QStringLiteral("a.ini")));
    // Both files must read the same text, so the byte-order mark cannot become part of the first
    // section name.
    const CIniReader bom(Write("\xEF\xBB\xBF" + body, QStringLiteral("b.ini")));
    const QString expected = QStringLiteral("Caf\u00E9 \u20AC");
    EXPECT_EQ(plain.ReadString(QStringLiteral("String"), QStringLiteral("Name"), QString()), expected);
    EXPECT_EQ(bom.ReadString(QStringLiteral("String"), QStringLiteral("Name"), QString()), expected);
}

TEST_F(IniReaderTest, Windows1252File)
{
    // Not valid UTF-8: e-acute, euro sign, left/right double quotes, o-umlaut in a section name.
    const CIniReader r(Write("[Gr\xF6\xDF"
                             "e]\nText=Caf\xE9 \x80 \x96 \x93quoted\x94\n"));
    // Bytes that are not valid UTF-8 make the file read as Windows-1252, and the case-insensitive
    // match covers letters outside ASCII: the upper-case section and lower-case key still match.
    EXPECT_EQ(r.ReadString(QStringLiteral("GR\u00D6\u00DFE"), QStringLiteral("text"), QString()),
        QStringLiteral("Caf\u00E9 \u20AC \u2013 \u201Cquoted\u201D"));
}

TEST_F(IniReaderTest, ChangedFileIsReadAgain)
{
    const QString path = Write("[S]\nK=one\n");
    // The reader is made once and read three times; each read sees the file as it is then, a
    // longer value included.
    const CIniReader r(path);
    EXPECT_EQ(r.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("one"));
    Write("[S]\nK=two, longer\n");
    EXPECT_EQ(
        r.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("two, longer"));
    // Once the file is removed the reader gives the default, so nothing read earlier is kept.
    QFile::remove(path);
    EXPECT_EQ(r.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("gone")),
        QStringLiteral("gone"));
}

TEST_F(IniReaderTest, SameSizeRewriteWithTheOldTimesIsReadAgain)
{
    // Two writes within one tick of the file system's clock leave equal size and modification
    // time; here the old modification time is even put back to the nanosecond.
    const QString path = Write("[S]\nK=one\n");
    // encodeName gives the path in the bytes the POSIX calls expect.
    const QByteArray native = QFile::encodeName(path);
    struct stat before
    {
    };
    ASSERT_EQ(::stat(native.constData(), &before), 0);
    const CIniReader r(path);
    EXPECT_EQ(r.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("one"));
    Write("[S]\nK=two\n");
    // Both the access and modification times are put back from the first stat, to the nanosecond.
    const struct timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    struct stat after
    {
    };
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    // Inode, size and modification time now all match the first write, so only the content tells
    // the two apart and the read must still return the new value.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(r.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("two"));
}

TEST(IniIntegerRule, Table)
{
    struct Case
    {
        const char* text;
        // An empty optional marks text that is not an integer.
        std::optional<int> expected;
    };
    // Decimal must fit a signed 32-bit int, so 2147483648 fails; hexadecimal with 0x, 0X or $
    // takes 32 bits and wraps, so 0xFFFFFFFF gives -1. A leading + or - is allowed; inner blanks,
    // trailing letters or a bare prefix make the parse fail.
    const Case cases[] = {
        { "0", 0 },
        { "1", 1 },
        { "-1", -1 },
        { "+12", 12 },
        { "2147483647", 2147483647 },
        { "-2147483648", INT32_MIN },
        { "2147483648", std::nullopt },
        { "0x10", 16 },
        { "0X1f", 31 },
        { "0x0", 0 },
        { "0xFFFFFFFF", -1 },
        { "0x", std::nullopt }, // fewer than three characters: decimal, which fails
        { "0xZZ", std::nullopt },
        { "$10", 16 },
        { "$", std::nullopt },
        { "", std::nullopt },
        { "yes", std::nullopt },
        { "true", std::nullopt },
        { "12abc", std::nullopt },
        { "1 2", std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CIniReader::ParseInteger(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST_F(IniReaderTest, BooleanRuleTable)
{
    // The section is written as Setting and read as setting, so booleans also find names without
    // letter case.
    const CIniReader r(Write("[Setting]\n"
                             "One=1\nMinusOne=-1\nHex10=0x10\nZero=0\nHex0=0x0\nHex1=0x1\n"
                             "Yes=yes\nTrue=true\nEmpty=\nDollar=$0\n"));
    struct Case
    {
        const char* key;
        bool def;
        bool expected;
    };
    // A value that parses as an integer decides: nonzero, including -1 and 0x10, is true and zero
    // in any form is false; anything ParseInteger rejects, words and empty text included, gives
    // the default, as does a missing key.
    const Case cases[] = {
        { "One", false, true },
        { "MinusOne", false, true },
        { "Hex10", false, true },
        { "Hex1", false, true },
        { "Zero", true, false },
        { "Hex0", true, false },
        { "Dollar", true, false },
        { "Yes", false, false }, // words give the default
        { "Yes", true, true },
        { "True", false, false },
        { "True", true, true },
        { "Empty", false, false }, // present but empty: the default
        { "Empty", true, true },
        { "Missing", true, true },
        { "Missing", false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.ReadBool(QStringLiteral("setting"), QString::fromUtf8(c.key), c.def), c.expected)
            << c.key << " default " << c.def;
    }
}

} // namespace
