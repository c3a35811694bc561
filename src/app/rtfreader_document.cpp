/*
 * Turns control words into document state. Paragraph words finish the last paragraph and start
 * another, inline words add text, and formatting words change the current character or paragraph
 * state. Font and colour table words fill entries that SetFont and SetColor later look up. Text
 * bytes wait in m_pending until Flush decodes them, using the current font's character set or else
 * the document code page. AppendText extends the last run while the format is unchanged.
 * AppendText and FinishParagraph use Paragraphs.last(), so the document must already hold a
 * paragraph before any text or break arrives.
 */
#include "app/rtfreader.h"
#include "app/rtfreader_parser.h"

#include <algorithm>

// The document builder half of the parser: what the words do to the character and paragraph
// state, the font and colour tables, and the runs and paragraphs they make.

namespace rtf_detail {

void CRtfParser::Word(const QByteArray& w, bool hasParam, int value)
{
    CRtfCharFormat& f = m_state.Format;
    // A bare word or any nonzero number switches on: \b and \b1 give bold, \b0 turns it off.
    const bool on = !hasParam || value != 0;
    if (w == "par" || w == "sect" || w == "page" || w == "row") {
        NewParagraph();
    } else if (w == "line") {
        AppendText(QString(QChar::LineSeparator));
    } else if (w == "tab" || w == "cell") {
        // Table cells become tabs, so each table row reads as one tab-separated line.
        AppendText(QStringLiteral("\t"));
    } else if (w == "b") {
        f.Bold = on;
    } else if (w == "i") {
        f.Italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldash" || w == "uldb" || w == "ulth" || w == "ulw"
        || w == "ulwave" || w == "uldashd" || w == "uldashdd" || w == "ulhair" || w == "ulthd") {
        f.Underline = on;
    } else if (w == "ulnone") {
        f.Underline = false;
    } else if (w == "strike" || w == "striked") {
        f.Strike = on;
    } else if (w == "fs") {
        // Half points; nonsense sizes fall back to the box's own size.
        f.HalfPoints = hasParam && value >= 2 && value <= 3276 ? value : 0;
    } else if (w == "cf") {
        // \cf without a number means index 0.
        SetColor(hasParam ? value : 0);
    } else if (w == "f") {
        SetFont(hasParam ? value : 0);
    } else if (w == "v") {
        m_state.Hidden = on;
    } else if (w == "plain") {
        // \plain resets the character format and hidden text only, then returns to the \deff font;
        // paragraph settings stay.
        f = CRtfCharFormat {};
        m_state.Hidden = false;
        SetFont(m_defaultFont);
    } else if (w == "pard") {
        // \pard resets the paragraph settings but leaves the character format alone.
        m_state.Align = CRtfParagraph::Left;
        m_state.LeftIndent = m_state.RightIndent = m_state.FirstIndent = 0;
        m_state.SpaceBefore = m_state.SpaceAfter = 0;
    } else if (w == "ql") {
        m_state.Align = CRtfParagraph::Left;
    } else if (w == "qc") {
        m_state.Align = CRtfParagraph::Center;
    } else if (w == "qr") {
        m_state.Align = CRtfParagraph::Right;
    } else if (w == "qj" || w == "qd") {
        m_state.Align = CRtfParagraph::Justify;
    } else if (w == "li") {
        // Twips clamps to ±31680, so \li99999 gives 31680.
        m_state.LeftIndent = Twips(value);
    } else if (w == "ri") {
        m_state.RightIndent = Twips(value);
    } else if (w == "fi") {
        m_state.FirstIndent = Twips(value);
    } else if (w == "sb") {
        m_state.SpaceBefore = Twips(value);
    } else if (w == "sa") {
        m_state.SpaceAfter = Twips(value);
    } else if (w == "uc") {
        m_state.SkipPerUnicode = std::clamp(value, 0, 16);
    } else if (w == "ansicpg") {
        // The document code page, used whenever the current font has no known character set. A
        // later \ansi, \mac, \pc or \pca replaces it, and so does a later \ansicpg.
        m_codePage = value;
    } else if (w == "ansi") {
        m_codePage = 1252;
    } else if (w == "mac") {
        m_codePage = 10000;
    } else if (w == "pc") {
        m_codePage = 437;
    } else if (w == "pca") {
        m_codePage = 850;
    } else if (w == "deff") {
        // Used by \plain and by CurrentCodePage when no \f is in force.
        m_defaultFont = value;
    } else if (w == "emdash") {
        AppendText(QString(QChar(0x2014)));
    } else if (w == "endash") {
        AppendText(QString(QChar(0x2013)));
    } else if (w == "bullet") {
        AppendText(QString(QChar(0x2022)));
    } else if (w == "lquote") {
        AppendText(QString(QChar(0x2018)));
    } else if (w == "rquote") {
        AppendText(QString(QChar(0x2019)));
    } else if (w == "ldblquote") {
        AppendText(QString(QChar(0x201C)));
    } else if (w == "rdblquote") {
        AppendText(QString(QChar(0x201D)));
    } else if (w == "emspace") {
        AppendText(QString(QChar(0x2003)));
    } else if (w == "enspace") {
        AppendText(QString(QChar(0x2002)));
    } else if (w == "qmspace") {
        AppendText(QString(QChar(0x2005)));
    }
    // Any other word changes nothing that this reader shows.
}

void CRtfParser::FontTableWord(const QByteArray& w, int value)
{
    if (w == "f") {
        // Each \f in the table first stores the entry read so far.
        EndFont();
        m_fontNumber = value;
    } else if (w == "fcharset") {
        m_font.Charset = value;
    }
}

void CRtfParser::EndFont()
{
    // An entry with a name but no number gets its name decoded but is not stored.
    if (m_fontNumber >= 0 || !m_fontName.isEmpty()) {
        m_font.Name = Decode1252(m_fontName).trimmed();
        // Stores at most 4096 fonts. A repeated number replaces the earlier entry, since
        // QHash::insert overwrites.
        if (m_fontNumber >= 0 && m_fonts.size() < 4096) {
            m_fonts.insert(m_fontNumber, m_font);
        }
    }
    // Resets for the next entry, so a missing \fcharset leaves Charset at -1.
    m_font = CFont {};
    m_fontNumber = -1;
    m_fontName.clear();
}

void CRtfParser::ColorTableWord(const QByteArray& w, int value)
{
    // Holds the components of the colour entry being read; a component that is not given stays -1.
    if (w == "red") {
        m_red = value;
    } else if (w == "green") {
        m_green = value;
    } else if (w == "blue") {
        m_blue = value;
    }
}

void CRtfParser::SetColor(int index)
{
    CRtfCharFormat& f = m_state.Format;
    // An index outside the table, or one whose entry has no colour, clears the colour, so \cf9
    // with a three-entry table shows the default colour.
    if (index > 0 && index < m_colors.size() && m_colors.at(index).HasColor) {
        f.HasColor = true;
        f.Color = m_colors.at(index).Color;
    } else if (index == 0 && !m_colors.isEmpty() && m_colors.first().HasColor) {
        f.HasColor = true;
        f.Color = m_colors.first().Color;
    } else {
        f.HasColor = false;
        f.Color = 0;
    }
}

void CRtfParser::SetFont(int index)
{
    // The number is kept even when no table entry matches. The family is then empty, and
    // CurrentCodePage falls back to the document code page.
    m_state.Font = index;
    const auto it = m_fonts.constFind(index);
    m_state.Format.Family = it != m_fonts.constEnd() ? it->Name : QString();
}

int CRtfParser::CurrentCodePage() const
{
    int font = m_state.Font >= 0 ? m_state.Font : m_defaultFont;
    const auto it = m_fonts.constFind(font);
    if (it != m_fonts.constEnd()) {
        // Example: a font with \fcharset128 gives 932. Charset -1 or an unlisted value gives 0 and
        // so m_codePage.
        const int cp = CodePageOfCharset(it->Charset);
        if (cp != 0) {
            return cp;
        }
    }
    return m_codePage;
}

void CRtfParser::Flush()
{
    if (m_pending.isEmpty()) {
        return;
    }
    // The pending bytes are decoded together, so a double-byte character split across two bytes
    // stays whole.
    const QByteArray bytes = m_pending;
    m_pending.clear();
    AppendText(DecodeCodePage(bytes, CurrentCodePage()));
}

void CRtfParser::AppendText(const QString& text)
{
    // Text inside skipped, font-table or colour-table groups, and hidden text, are dropped.
    if (m_state.Dest != TDest::Normal || m_state.Hidden || text.isEmpty()) {
        return;
    }
    CRtfParagraph& p = m_doc.Paragraphs.last();
    // A new run starts only when the format changes.
    if (!p.Runs.isEmpty() && p.Runs.last().Format == m_state.Format) {
        p.Runs.last().Text += text;
    } else {
        p.Runs.append(CRtfRun { text, m_state.Format });
    }
}

void CRtfParser::FinishParagraph()
{
    CRtfParagraph& p = m_doc.Paragraphs.last();
    // The paragraph takes the state in force at its end, so a \qc anywhere before the \par centres
    // the whole paragraph.
    p.Alignment = m_state.Align;
    p.LeftIndent = m_state.LeftIndent;
    p.RightIndent = m_state.RightIndent;
    p.FirstIndent = m_state.FirstIndent;
    p.SpaceBefore = m_state.SpaceBefore;
    p.SpaceAfter = m_state.SpaceAfter;
}

void CRtfParser::NewParagraph()
{
    // Breaks inside non-text destinations are ignored.
    if (m_state.Dest != TDest::Normal) {
        return;
    }
    FinishParagraph();
    m_doc.Paragraphs.append(CRtfParagraph {});
}

} // namespace rtf_detail
