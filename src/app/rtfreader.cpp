#include "app/rtfreader.h"
#include "app/rtfreader_parser.h"

#include <QStringDecoder>

// The code pages, the plain-text fallback and the entry points. The parser is in
// rtfreader_tokens.cpp and rtfreader_document.cpp.

namespace {

// Windows-1252 characters of the bytes 0x80..0x9F (0: a hole, taken as the control character).
constexpr char16_t kCp1252High[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

// The code page of the Symbol font (character set 2): Latin-1 with the bullet in its place.
constexpr int kSymbolCodePage = 42;

} // namespace

namespace rtf_detail {

QString Decode1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 0x80 && u <= 0x9F && kCp1252High[u - 0x80] != 0) {
            out.append(QChar(kCp1252High[u - 0x80]));
        } else {
            out.append(QChar(u));
        }
    }
    return out;
}

} // namespace rtf_detail

using rtf_detail::CRtfParser;
using rtf_detail::Decode1252;

namespace {

const char* CodePageName(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 10000:
        return "macintosh";
    default:
        return nullptr;
    }
}

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = d.decode(bytes);
    return !d.hasError();
}

// The text of a plain licence written in Big5 (the licence box's own character set), or a null
// string when the bytes do not read as Big5 text: every byte above 0x7F must open a valid
// double-byte character, and such characters must make up a good part of the letters, as in
// Chinese text. A Western text in Windows-1252 has a few accented letters among many plain ones,
// and one of them is soon followed by a byte that no Big5 character takes.
QString DecodeBig5ByContent(const QByteArray& bytes)
{
    qsizetype pairs = 0;
    qsizetype ascii = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ascii += (lead > 0x20);
            continue;
        }
        if (lead < 0x81 || lead == 0xFF || i + 1 >= bytes.size()) {
            return {};
        }
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE))) {
            return {};
        }
        ++pairs;
    }
    if (pairs == 0 || pairs * 4 < ascii) {
        return {};
    }
    QStringDecoder d("Big5");
    if (!d.isValid()) {
        return {};
    }
    const QString text = d.decode(bytes);
    return d.hasError() ? QString() : text;
}

QString DecodePlain(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        return QString::fromUtf8(bytes);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    if (IsValidUtf8(bytes)) {
        return QString::fromUtf8(bytes);
    }
    if (QString big5 = DecodeBig5ByContent(bytes); !big5.isNull()) {
        return big5;
    }
    return Decode1252(bytes);
}

} // namespace

QString CRtfParagraph::Text() const
{
    QString s;
    for (const CRtfRun& r : Runs) {
        s += r.Text;
    }
    return s;
}

QString CRtfDocument::PlainText() const
{
    QStringList lines;
    for (const CRtfParagraph& p : Paragraphs) {
        lines << p.Text();
    }
    return lines.join(u'\n');
}

bool LooksLikeRtf(const QByteArray& data)
{
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) {
        ++i;
    }
    return data.mid(i, 5) == "{\\rtf";
}

int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return kSymbolCodePage;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    default:
        return 0;
    }
}

QString DecodeCodePage(const QByteArray& bytes, int codePage)
{
    switch (codePage) {
    case 1252:
    case 0:
        return Decode1252(bytes);
    case 65001:
        return QString::fromUtf8(bytes);
    case 28591:
        return QString::fromLatin1(bytes);
    case kSymbolCodePage: {
        QString s = QString::fromLatin1(bytes);
        s.replace(QChar(0xB7), QChar(0x2022));
        return s;
    }
    default:
        break;
    }
    if (const char* name = CodePageName(codePage)) {
        QStringDecoder d(name);
        if (d.isValid()) {
            return d.decode(bytes);
        }
    }
    return Decode1252(bytes);
}

CRtfDocument ParseRtf(const QByteArray& data)
{
    if (!LooksLikeRtf(data)) {
        CRtfDocument doc;
        QString text = DecodePlain(data);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        const QStringList lines = text.split(u'\n');
        for (const QString& line : lines) {
            CRtfParagraph p;
            if (!line.isEmpty()) {
                p.Runs.append(CRtfRun { line, CRtfCharFormat {} });
            }
            doc.Paragraphs.append(p);
        }
        return doc;
    }
    // The byte order mark of a file saved as UTF-8 is no text of the document.
    const QByteArray body = data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data;
    CRtfParser parser(body);
    return parser.Run();
}
