#include "app/rtfreader.h"
#include "app/rtfreader_parser.h"

#include <algorithm>
#include <climits>

// The tokenizer half of the parser: groups, control words and symbols, \uN, text bytes.

namespace rtf_detail {

CRtfDocument CRtfParser::Run()
{
    m_doc.IsRtf = true;
    // Text has somewhere to go from the first byte on.
    m_doc.Paragraphs.append(CRtfParagraph {});
    const qsizetype n = m_data.size();
    while (m_pos < n) {
        const char c = m_data[m_pos++];
        switch (c) {
        case '{':
            OpenGroup();
            break;
        case '}':
            CloseGroup();
            break;
        case '\\':
            ControlWord();
            break;
        // Raw line breaks in the stream are not text; only a backslash before one (ControlSymbol)
        // breaks the paragraph.
        case '\r':
        case '\n':
            break;
        default:
            TextByte(static_cast<unsigned char>(c));
            break;
        }
    }
    // Pending text is emitted and the open paragraph closed before the trailing empty paragraph is
    // checked.
    Flush();
    FinishParagraph();
    // The closing \par of the last paragraph leaves an empty one behind.
    if (m_doc.Paragraphs.size() > 1 && m_doc.Paragraphs.last().Runs.isEmpty()) {
        m_doc.Paragraphs.removeLast();
    }
    return std::move(m_doc);
}

void CRtfParser::OpenGroup()
{
    // Pending bytes are emitted under the outer group's state before that state is saved.
    Flush();
    m_skipFallback = 0;
    // Beyond kMaxDepth the state is not saved; m_overflow counts these groups so their closing
    // braces do not pop an outer group's saved state.
    if (int(m_stack.size()) < kMaxDepth) {
        m_stack.push_back(m_state);
    } else {
        ++m_overflow;
    }
    m_groupStart = true;
}

void CRtfParser::CloseGroup()
{
    Flush();
    m_skipFallback = 0;
    // A font entry still open when its group closes is ended here, as its ';' would end it.
    if (m_state.Dest == TDest::FontTable) {
        EndFont();
    }
    // Closes of unsaved groups are absorbed first; a '}' with an empty stack leaves the state as
    // it is.
    if (m_overflow > 0) {
        --m_overflow;
    } else if (!m_stack.empty()) {
        m_state = m_stack.back();
        m_stack.pop_back();
    }
    m_groupStart = false;
    m_ignorable = false;
}

void CRtfParser::ControlWord()
{
    const qsizetype n = m_data.size();
    if (m_pos >= n) {
        return;
    }
    const char c = m_data[m_pos];
    if (!IsLetter(c)) {
        ++m_pos;
        ControlSymbol(c);
        return;
    }
    QByteArray word;
    // At most 32 letters are kept; the next loop skips the rest of a longer word.
    while (m_pos < n && IsLetter(m_data[m_pos]) && word.size() < 32) {
        word.append(m_data[m_pos++]);
    }
    while (m_pos < n && IsLetter(m_data[m_pos])) {
        ++m_pos; // an overlong word is cut
    }
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    // A '-' is a sign only when a digit follows it; otherwise it stays in the stream as text.
    if (m_pos < n && m_data[m_pos] == '-' && m_pos + 1 < n && IsDigit(m_data[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    int digits = 0;
    while (m_pos < n && IsDigit(m_data[m_pos])) {
        // Only the first 10 digits are accumulated, so the long long cannot overflow; e.g.
        // \fs99999999999 keeps 9999999999, which the clamp turns into 2147483647.
        if (digits < 10) {
            value = value * 10 + (m_data[m_pos] - '0');
        }
        ++digits;
        ++m_pos;
        hasParam = true;
    }
    if (m_pos < n && m_data[m_pos] == ' ') {
        ++m_pos; // the delimiting space belongs to the word
    }
    value = std::clamp(
        negative ? -value : value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    // The flags are copied and then cleared so that only this word sees them.
    const bool groupStart = m_groupStart;
    const bool ignorable = m_ignorable;
    m_groupStart = false;
    m_ignorable = false;

    if (word == "u") {
        Unicode(static_cast<int>(value));
        return;
    }
    if (m_skipFallback > 0) {
        // A control word counts as one character of the fallback that follows \uN (\u8212\emdash
        // is one dash).
        --m_skipFallback;
        return;
    }
    Flush();
    if (word == "bin") {
        // Binary data of the given length follows: never text.
        const qsizetype len = hasParam && value > 0 ? static_cast<qsizetype>(value) : 0;
        m_pos = std::min(n, m_pos + len);
        return;
    }
    // Destinations are matched first; once a group is Skip, every later word in it is dropped.
    if (Destination(word, groupStart, ignorable)) {
        return;
    }
    if (m_state.Dest == TDest::Skip) {
        return;
    }
    if (m_state.Dest == TDest::FontTable) {
        FontTableWord(word, static_cast<int>(value));
        return;
    }
    if (m_state.Dest == TDest::ColorTable) {
        ColorTableWord(word, static_cast<int>(value));
        return;
    }
    Word(word, hasParam, static_cast<int>(value));
}

// A destination word at the start of a group; true when handled.
bool CRtfParser::Destination(const QByteArray& word, bool groupStart, bool ignorable)
{
    static const QList<QByteArray> skipped = { "stylesheet", "info", "pict", "object", "header", "headerl",
        "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "fldinst",
        "xe", "tc", "txe", "rxe", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
        "filetbl", "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "pgdsctbl",
        "pn", "bkmkstart", "bkmkend", "atnid", "atnauthor", "template", "userprops", "nonshppict", "shppict",
        "mmathPr", "wgrffmtfilter", "fchars", "lchars", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
        "aftncn", "docvar", "blipuid", "panose", "falt", "fontemb", "fontfile", "leveltext", "levelnumbers",
        "listname", "operator", "company", "title", "subject", "author", "keywords", "doccomm", "comment",
        "hlinkbase", "creatim", "revtim", "printim", "buptim" };
    // Inside a skipped group every word counts as handled, so it changes no format.
    if (m_state.Dest == TDest::Skip) {
        return true;
    }
    // fonttbl, colortbl and the skipped list take effect wherever they appear, not only at the
    // start of a group.
    if (word == "fonttbl") {
        m_state.Dest = TDest::FontTable;
        m_font = CFont {};
        m_fontNumber = -1;
        m_fontName.clear();
        return true;
    }
    if (word == "colortbl") {
        m_state.Dest = TDest::ColorTable;
        // A value of -1 marks a colour component that was not given.
        m_red = m_green = m_blue = -1;
        return true;
    }
    if (skipped.contains(word)) {
        m_state.Dest = TDest::Skip;
        return true;
    }
    // Only {\*\word at the start of a group is treated as unknown; a \* elsewhere has already lost
    // m_groupStart.
    if (groupStart && ignorable && !IsKnownInline(word)) {
        // {\*\unknown ...}: a destination this reader does not know.
        m_state.Dest = TDest::Skip;
        return true;
    }
    return false;
}

bool CRtfParser::IsKnownInline(const QByteArray& word)
{
    // Words that may follow \* and still carry visible text.
    return word == "fldrslt" || word == "pntext" || word == "listtext";
}

void CRtfParser::ControlSymbol(char c)
{
    // \' is excluded here because its two hex digits must be consumed before it counts as a
    // fallback character (see below).
    if (c != '\'' && m_skipFallback > 0) {
        // Like a control word, a control symbol is one character of a \uN's fallback.
        --m_skipFallback;
        return;
    }
    switch (c) {
    case '\'': {
        const qsizetype n = m_data.size();
        // Two hex digits make one byte; e.g. \'e9 gives 14*16+9 = 233.
        int hi = m_pos < n ? HexValue(m_data[m_pos]) : -1;
        int lo = m_pos + 1 < n ? HexValue(m_data[m_pos + 1]) : -1;
        // m_pos is not advanced, so the characters after \' are read again as ordinary text.
        if (hi < 0 || lo < 0) {
            // Not a byte: shown as written.
            Flush();
            AppendText(QStringLiteral("\\'"));
            return;
        }
        m_pos += 2;
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        // The raw byte goes into normal text or the font name; in the colour table or a skipped
        // group it is dropped.
        if (m_state.Dest == TDest::Normal) {
            m_pending.append(static_cast<char>(hi * 16 + lo));
        } else if (m_state.Dest == TDest::FontTable) {
            m_fontName.append(static_cast<char>(hi * 16 + lo));
        }
        return;
    }
    case '*':
        Flush();
        m_ignorable = true;
        // \* keeps the group start for the destination word that follows.
        return;
    // An escaped brace or backslash goes through TextByte, so it follows the destination rules of
    // plain text.
    case '\\':
    case '{':
    case '}':
        TextByte(static_cast<unsigned char>(c));
        break;
    case '~':
        Flush();
        AppendText(QString(QChar(0x00A0)));
        break;
    case '_':
        Flush();
        AppendText(QString(QChar(0x2011)));
        break;
    // A backslash before a line break is a paragraph break, but only in normal text.
    case '\r':
    case '\n':
        Flush();
        if (m_state.Dest == TDest::Normal) {
            NewParagraph();
        }
        break;
    case '\t':
        Flush();
        AppendText(QStringLiteral("\t"));
        break;
    default:
        // \- (optional hyphen), \| and \: (index entries) and anything else: nothing to show.
        Flush();
        break;
    }
    m_groupStart = false;
    m_ignorable = false;
}

void CRtfParser::Unicode(int value)
{
    Flush();
    m_skipFallback = 0;
    if (m_state.Dest == TDest::Normal) {
        long long cp = value;
        if (cp < 0) {
            cp += 65536;
        }
        if (cp > 0 && cp <= 0xFFFF) {
            AppendText(QString(QChar(static_cast<char16_t>(cp))));
        } else if (cp > 0xFFFF && cp <= 0x10FFFF) {
            const auto c32 = static_cast<char32_t>(cp);
            AppendText(QString::fromUcs4(&c32, 1));
        } else if (cp != 0) {
            AppendText(QString(QChar::ReplacementCharacter));
        }
    }
    // The fallback count is set in every destination, so the fallback is dropped in the font table
    // too.
    m_skipFallback = m_state.SkipPerUnicode;
}

void CRtfParser::TextByte(unsigned char c)
{
    // Any text byte ends the group-start window, so a later \* word in the same group is not taken
    // as a destination.
    m_groupStart = false;
    m_ignorable = false;
    if (m_skipFallback > 0) {
        --m_skipFallback;
        return;
    }
    switch (m_state.Dest) {
    case TDest::Normal:
        if (c == '\t') {
            Flush();
            AppendText(QStringLiteral("\t"));
        } else if (c >= 0x20 || c == 0) {
            if (c != 0) {
                m_pending.append(static_cast<char>(c));
            }
        }
        break;
    case TDest::FontTable:
        if (c == ';') {
            EndFont();
        } else if (c >= 0x20) {
            m_fontName.append(static_cast<char>(c));
        }
        break;
    case TDest::ColorTable:
        if (c == ';') {
            CRtfCharFormat color;
            // The components are clamped to 0..255 and packed as 0xRRGGBB; e.g.
            // \red255\green128\blue0; gives 0xFF8000. A missing component counts as 0 when at
            // least one other is given; with none given the entry has no colour.
            if (m_red >= 0 || m_green >= 0 || m_blue >= 0) {
                color.HasColor = true;
                color.Color = (std::uint32_t(std::clamp(m_red, 0, 255)) << 16)
                    | (std::uint32_t(std::clamp(m_green, 0, 255)) << 8)
                    | std::uint32_t(std::clamp(m_blue, 0, 255));
            }
            // Beyond 4096 entries colours are dropped, but the components are still reset for the
            // next entry.
            if (m_colors.size() < 4096) {
                m_colors.append(color);
            }
            m_red = m_green = m_blue = -1;
        }
        break;
    case TDest::Skip:
        break;
    }
}

// Returns -1 for anything that is not a hexadecimal digit, in either case.
int CRtfParser::HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace rtf_detail
