#pragma once
// The RTF reader's parser, shared by its two halves: the tokenizer (rtfreader_tokens.cpp) reads
// groups, control words, symbols and text bytes; the document builder (rtfreader_document.cpp)
// applies the words to the character and paragraph state, the font and colour tables and the
// paragraphs. Not for other users of rtfreader.h.

#include "app/rtfreader.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace rtf_detail {

// Windows-1252 text of the bytes.
QString Decode1252(const QByteArray& bytes);

struct CFont
{
    QString Name;
    int Charset = -1;
};

enum class TDest { Normal, Skip, FontTable, ColorTable };

struct CState
{
    CRtfCharFormat Format;
    int Font = -1; // \fN in force, -1 = the default font
    int SkipPerUnicode = 1; // \ucN
    bool Hidden = false; // \v: text that is not shown
    TDest Dest = TDest::Normal;
    CRtfParagraph::Align Align = CRtfParagraph::Left;
    int LeftIndent = 0;
    int RightIndent = 0;
    int FirstIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
};

// Groups deeper than this share their parent's state (their braces are still counted).
constexpr int kMaxDepth = 512;

class CRtfParser
{
public:
    explicit CRtfParser(const QByteArray& data)
        : m_data(data)
    {
    }

    CRtfDocument Run();

private:
    // ---- groups
    void OpenGroup();
    void CloseGroup();

    // ---- control words and symbols
    void ControlWord();

    // A destination word at the start of a group; true when handled.
    bool Destination(const QByteArray& word, bool groupStart, bool ignorable);
    static bool IsKnownInline(const QByteArray& word);
    void ControlSymbol(char c);
    void Word(const QByteArray& w, bool hasParam, int value);

    static int Twips(int value) { return std::clamp(value, -31680, 31680); }

    void Unicode(int value);
    void TextByte(unsigned char c);

    // ---- font and colour tables
    void FontTableWord(const QByteArray& w, int value);
    void EndFont();
    void ColorTableWord(const QByteArray& w, int value);
    void SetColor(int index);
    void SetFont(int index);

    int CurrentCodePage() const;

    // ---- text and paragraphs
    void Flush();
    void AppendText(const QString& text);
    void FinishParagraph();
    void NewParagraph();

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static int HexValue(char c);

    const QByteArray& m_data;
    qsizetype m_pos = 0;
    CRtfDocument m_doc;
    CState m_state;
    std::vector<CState> m_stack;
    int m_overflow = 0;
    bool m_groupStart = false;
    bool m_ignorable = false;
    int m_skipFallback = 0;
    QByteArray m_pending;
    int m_codePage = 1252;
    int m_defaultFont = 0;
    QHash<int, CFont> m_fonts;
    CFont m_font;
    int m_fontNumber = -1;
    QByteArray m_fontName;
    QList<CRtfCharFormat> m_colors;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
};

} // namespace rtf_detail
