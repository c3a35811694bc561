// The site survey page's list: the order of the rows by each column and the header's rules, icons
// and texts of the cells, and the owner drawing (stripes, selection box, blue rows, icons).
#include "page_fixture.h"
#include "sitesurvey_fixture.h"
#include "sitesurvey_networks.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "pages/frameadhocmode.h"
#include "pages/framesetupmethod.h"
#include "pages/framesitesurvey.h"
#include "pages/framewlprofile.h"
#include "pages/framewpsmethod.h"
#include "pages/surveylist.h"
#include "protocol/formudp.h"
#include "shell/formmain.h"
#include "shell/formres.h"
#include "shell/imagelist.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace pagetest;
using namespace surveytest;

namespace {

// ---------------------------------------------------------------------------------------------
// Order and header rules (the dozen listed without a device)

class SurveyOrderTest : public SiteSurveyTest
{
protected:
    // Calls the base set-up first, then shows only the survey page and fills the list straight
    // from the fixture's entries, so no device takes part in these order tests.
    void SetUp() override
    {
        SiteSurveyTest::SetUp();
        for (TFrameBase* p : Main()->Pages()) {
            p->setVisible(p == Page());
        }
        // AllCodes gives every known authentication code its text, so the Auth column is filled
        // for enterprise codes as well as PSK ones.
        FillSurveyRows(List(), Entries(), TSurveyTexts::AllCodes);
        // Lets queued layout and sort events run before any test reads the rows.
        ProcessEvents();
    }
};

// Each click is followed by checks on the sort column, the direction flag, and the order of each
// pair of neighbouring cells in that column.
TEST_F(SurveyOrderTest, HeaderClicksSortByEachColumn)
{
    // A new column keeps the direction (descending at first); the same column turns it.
    struct TStep
    {
        int column;
        // The direction expected once the click has been handled: true means ascending.
        bool increase;
    };
    // Worked through: the fill leaves Signal descending, so the first SSID click keeps false and
    // the second turns it to true. Channel then keeps true and its second click turns it to false,
    // and so on along the columns.
    const TStep steps[]
        = { { SURVEY_COL_SSID, false }, { SURVEY_COL_SSID, true }, { SURVEY_COL_CHANNEL, true },
              { SURVEY_COL_CHANNEL, false }, { SURVEY_COL_SIGNAL, false }, { SURVEY_COL_SIGNAL, true },
              { SURVEY_COL_ENCRYPTION, true }, { SURVEY_COL_ENCRYPTION, false }, { SURVEY_COL_AUTH, false },
              { SURVEY_COL_AUTH, true }, { SURVEY_COL_BSSID, true }, { SURVEY_COL_BSSID, false } };
    for (const TStep& s : steps) {
        // Tags any failure inside the loop with the column number.
        SCOPED_TRACE(s.column);
        ClickHeader(s.column);
        EXPECT_EQ(List()->SortColunm(), s.column);
        EXPECT_EQ(List()->Increase(), s.increase);
        const QStringList texts = Column(s.column);
        for (int i = 1; i < texts.size(); ++i) {
            // Text columns compare with ASCII letters folded; r is negative when the earlier cell
            // sorts first.
            int r = CompareTextAsciiFolded(texts[i - 1], texts[i]);
            // Channel and signal are checked as numbers, because as text "11" sorts before "9" and
            // "100%" before "64%".
            if (s.column == SURVEY_COL_CHANNEL || s.column == SURVEY_COL_SIGNAL) {
                const std::vector<int> n = Numbers({ texts[i - 1], texts[i] });
                // Reduces the numeric comparison to -1, 0 or 1, like the folded text comparison.
                r = (n[0] > n[1]) - (n[0] < n[1]);
            }
            // Equal neighbours pass in either direction; a failure prints the whole column to show
            // where the order broke.
            EXPECT_TRUE(s.increase ? r <= 0 : r >= 0) << texts.join(QLatin1Char(',')).toStdString();
        }
    }
}

// A click on the icon column changes neither the sort column, the direction nor the row order.
TEST_F(SurveyOrderTest, IconColumnNeverSorts)
{
    const QStringList before = Column(SURVEY_COL_SSID);
    ClickHeader(SURVEY_COL_ICON);
    // This is the state the fill left: Signal, descending.
    EXPECT_EQ(List()->SortColunm(), SURVEY_COL_SIGNAL);
    EXPECT_FALSE(List()->Increase());
    EXPECT_EQ(Column(SURVEY_COL_SSID), before);
    // Signal once more: weakest first.
    ClickHeader(SURVEY_COL_SIGNAL);
    // A second click on the column that already sorts turns the direction to ascending.
    EXPECT_TRUE(List()->Increase());
    // Ascending by signal puts the weakest network first and the strongest last.
    EXPECT_EQ(Column(SURVEY_COL_SSID).first(), QStringLiteral("mesh-node"));
    EXPECT_EQ(Column(SURVEY_COL_SSID).last(), QStringLiteral("Enterprise"));
}

// SSIDs compare with ASCII letters folded: "mesh-node" between "Lab-Mixed" and "office-WEP".
TEST_F(SurveyOrderTest, SsidOrderIgnoresCase)
{
    // The first click on a new column keeps descending and the second turns it ascending, so the
    // list then runs A to z.
    ClickHeader(SURVEY_COL_SSID);
    ClickHeader(SURVEY_COL_SSID);
    // Plain code-point order would put "mesh-node", "office-WEP" and "zeta" after every
    // capitalised name; folding interleaves them.
    EXPECT_EQ(Column(SURVEY_COL_SSID),
        QStringList({ "Attic", "Campus", "CoffeeShop", "Corp-Legacy", "Enterprise", "Guest", "HomeNet",
            "Lab-Mixed", "mesh-node", "office-WEP", "Printer", "zeta" }));
    // BSSID: byte by byte, first byte first.
    ClickHeader(SURVEY_COL_BSSID);
    // Still ascending after switching to BSSID: 0x02 in the first byte sorts before 0x12.
    EXPECT_EQ(Column(SURVEY_COL_BSSID).first(), QStringLiteral("02:AA:00:00:00:01"));
    EXPECT_EQ(Column(SURVEY_COL_BSSID).last(), QStringLiteral("12:00:00:00:00:06"));
}

// One pairwise comparison: the column and direction to set, two entries, and the expected sign of
// the comparison's result.
struct TCompareCase
{
    const char* name;
    int column;
    bool increase;
    tag_AP_ROFIILE a;
    tag_AP_ROFIILE b;
    // Expected result as -1, 0 or 1, with a before b.
    int sign;
};

// Builds an entry that is zero apart from the given fields; ssid and its terminating zero must fit
// in SSID, because strcpy checks no length.
tag_AP_ROFIILE Ap(
    const char* ssid, int signal, int channel, unsigned char bssid0 = 0, int enc = 0, int auth = 0)
{
    // Value-initialised, so the unset fields and BSSID bytes 1 to 5 are zero. BSSID comparisons in
    // the cases therefore turn on byte 0 alone.
    tag_AP_ROFIILE e {};
    std::strcpy(e.SSID, ssid);
    e.Signal = signal;
    e.Channel = channel;
    e.BSSID[0] = bssid0;
    // Encryption and authentication codes are stored as unsigned bytes.
    e.Encryption = std::uint8_t(enc);
    e.Authentication = std::uint8_t(auth);
    return e;
}

// Holds no state: each case builds its own list.
class SurveyCompareTest : public ::testing::TestWithParam<TCompareCase>
{
};

// Sets the sort column and direction directly instead of by header clicks, adds the two rows, and
// compares a against b.
TEST_P(SurveyCompareTest, FollowsTheColumnAndDirection)
{
    const TCompareCase& c = GetParam();
    TSortListView list;
    // Column 0 gets an empty caption, like the icon column; columns 1 to 6 follow in the order
    // SSID, channel, signal, encryption, authentication, BSSID, as the cases use them.
    list.AddColumn(QString(), 30);
    for (int i = 1; i < 7; ++i) {
        list.AddColumn(QStringLiteral("c%1").arg(i), 50);
    }
    list.SetSortColunm(c.column);
    list.SetIncrease(c.increase);
    // Each row gets the cells SurveyRowCells makes and holds the entry itself as its data.
    QTreeWidgetItem* a = list.AddRow(SurveyRowCells(c.a, TSurveyTexts::AllCodes), QVariant::fromValue(c.a));
    QTreeWidgetItem* b = list.AddRow(SurveyRowCells(c.b, TSurveyTexts::AllCodes), QVariant::fromValue(c.b));
    const int r = CompareSurveyRows(&list, a, b);
    // Only the sign is checked, so any magnitude the comparison returns is accepted.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
}

// Worked cases: columns 0, -1 and 9 give 0 whatever the entries. Channel -1 sorts above 11, so
// channels compare unsigned, while signal -5 sorts below 3, so signal compares signed. Descending
// turns 20 against 3 into -1. Auth code 2 sorts after code 0 ("WPA-PSK" after "OPEN"). BSSID byte
// 0x80 sorts above 0x7f. Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Rule, SurveyCompareTest,
    ::testing::Values(TCompareCase { "CaptionsAlwaysEqual", 0, true, Ap("a", 1, 1), Ap("b", 2, 2), 0 },
        TCompareCase { "NegativeColumnUsesCaptions", -1, false, Ap("a", 1, 1), Ap("b", 2, 2), 0 },
        TCompareCase { "SsidFoldsAscii", 1, true, Ap("abc", 0, 0), Ap("ABD", 0, 0), -1 },
        TCompareCase { "SsidEqualButCase", 1, true, Ap("Home", 0, 0), Ap("hOME", 0, 0), 0 },
        TCompareCase { "SsidDescending", 1, false, Ap("abc", 0, 0), Ap("ABD", 0, 0), 1 },
        TCompareCase { "ChannelNumeric", 2, true, Ap("x", 0, 9), Ap("x", 0, 11), -1 },
        TCompareCase { "ChannelUnsigned", 2, true, Ap("x", 0, -1), Ap("x", 0, 11), 1 },
        TCompareCase { "SignalSigned", 3, true, Ap("x", -5, 0), Ap("x", 3, 0), -1 },
        TCompareCase { "SignalDescending", 3, false, Ap("x", 20, 0), Ap("x", 3, 0), -1 },
        TCompareCase {
            "EncryptionText", 4, true, Ap("x", 0, 0, 0, 3), Ap("x", 0, 0, 0, 0), -1 }, // AES < Not Use
        TCompareCase { "AuthenticationText", 5, true, Ap("x", 0, 0, 0, 0, 2), Ap("x", 0, 0, 0, 0, 0), 1 },
        TCompareCase { "BssidBytes", 6, true, Ap("x", 0, 0, 0x80), Ap("x", 0, 0, 0x7f), 1 },
        TCompareCase { "BeyondTheColumns", 9, true, Ap("a", 1, 1), Ap("b", 2, 2), 0 }),
    [](const ::testing::TestParamInfo<TCompareCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Cells: icons and texts

TEST(SurveyCells, SignalIconBySteps)
{
    // Steps of 20 from 20 upward map to icons 5 to 8, e.g. 79 gives 7 and 80 gives 8. Below 20,
    // negatives included, gives 4, and 250 still gives 8.
    const std::pair<int, int> cases[] = { { 100, 8 }, { 80, 8 }, { 79, 7 }, { 60, 7 }, { 59, 6 }, { 40, 6 },
        { 39, 5 }, { 20, 5 }, { 19, 4 }, { 0, 4 }, { -25, 4 }, { 250, 8 } };
    for (const auto& [signal, icon] : cases) {
        EXPECT_EQ(SurveySignalIcon(signal), icon) << signal;
    }
}

TEST(SurveyCells, RowIconByKindAndSecurity)
{
    // The four results fit one pattern: the kind flag adds 1 and a non-zero authentication adds 2
    // (0, 2, 3, 1).
    tag_AP_ROFIILE e {};
    EXPECT_EQ(SurveyRowIcon(e), 0);
    e.Authentication = 3;
    EXPECT_EQ(SurveyRowIcon(e), 2);
    e.IconFlag = 7;
    EXPECT_EQ(SurveyRowIcon(e), 3);
    e.Authentication = 0;
    EXPECT_EQ(SurveyRowIcon(e), 1);
}

TEST(SurveyCells, TextsOfTheCodes)
{
    // Indexed by authentication code; codes 1 and 8 have no text.
    const char* const auth[]
        = { "OPEN", "", "WPA-PSK", "WPA2-PSK", "WPA-PSK/WPA2-PSK", "WPA", "WPA2", "WPA/WPA2", "" };
    // PskCodesOnly keeps the texts of codes 0 to 4 and leaves 5 to 7 (the WPA/WPA2 ones without
    // PSK) empty.
    for (int code = 0; code < 9; ++code) {
        EXPECT_EQ(SurveyAuthText(code, TSurveyTexts::AllCodes), QString::fromLatin1(auth[code])) << code;
        EXPECT_EQ(SurveyAuthText(code, TSurveyTexts::PskCodesOnly),
            code <= 4 ? QString::fromLatin1(auth[code]) : QString())
            << code;
    }
    // Encryption 5 and authentication 1 both give empty cells; signal 19 is shown as "19%", and
    // the first BSSID byte as upper-case hex "AB".
    tag_AP_ROFIILE e = Ap("mesh", 19, 4, 0xab, 5, 1);
    const QStringList cells = SurveyRowCells(e, TSurveyTexts::AllCodes);
    EXPECT_EQ(cells, QStringList({ "", "mesh", "4", "19%", "", "", "AB:00:00:00:00:00" }));
    // The SSID ends at its first zero byte; a full 32-byte SSID is shown whole.
    std::memset(e.SSID, 'S', 32);
    // Once memset has run, none of the 32 SSID bytes is zero, so the cell's text must stop at 32
    // characters.
    EXPECT_EQ(SurveyRowCells(e, TSurveyTexts::AllCodes).at(SURVEY_COL_SSID), QString(32, QLatin1Char('S')));
}

// ---------------------------------------------------------------------------------------------
// Drawing

class SurveyDrawTest : public SiteSurveyTest
{
protected:
    // Shows only the survey page, repaints the list at once, and returns the viewport's pixels.
    QImage Grab()
    {
        Main()->FrameAdhocMode1->hide();
        for (TFrameBase* p : Main()->Pages()) {
            p->setVisible(p == Page());
        }
        ProcessEvents();
        // repaint() draws synchronously, so the grab shows the current selection and rows.
        List()->viewport()->repaint();
        // RGB32 drops alpha, so pixels compare equal to opaque QColor values.
        return List()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // True if any pixel in r, edges included, has blue above both red and green by more than 100.
    // Pure blue (0,0,255) counts; grey (128,128,128) and white do not.
    static bool HasBlueText(const QImage& img, const QRect& r)
    {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.blue() - c.red() > 100 && c.blue() - c.green() > 100) {
                    return true;
                }
            }
        }
        return false;
    }
    // True if any pixel in r has every channel below 80; one dark pixel of a glyph is enough.
    static bool HasDarkText(const QImage& img, const QRect& r)
    {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() < 80 && c.green() < 80 && c.blue() < 80) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(SurveyDrawTest, StripesSelectionBlueRowsAndIcons)
{
    std::vector<tag_AP_ROFIILE> entries = Entries();
    // Only this entry gets the flag, so it alone should be drawn in blue.
    entries[0].EntryFlag = true; // HomeNet
    FillSurveyRows(List(), entries, TSurveyTexts::AllCodes);
    QTreeWidgetItem* selected = RowOf(QStringLiteral("Printer"));
    ASSERT_NE(selected, nullptr);
    // The row is made both current and selected, so the selection box is drawn around it.
    List()->setCurrentItem(selected);
    selected->setSelected(true);
    const QImage img = Grab();
    // header length is the total width of the columns; two pixels past it there are no cells, only
    // the row background.
    const int right = List()->header()->length(); // beyond the columns: only the stripes
    ASSERT_LT(right + 2, img.width());
    const QColor pale = QColor::fromRgb(SURVEY_STRIPE_RGB);
    // In display order, even rows are white and odd rows pale; the row's vertical centre keeps the
    // sample off any grid line.
    for (int i = 0; i < 6; ++i) {
        const QRect r = List()->RowRect(List()->Row(i));
        EXPECT_EQ(img.pixelColor(right + 2, r.center().y()), (i % 2) != 0 ? pale : QColor(Qt::white)) << i;
    }
    // The selection box: pen on its edge, brush inside (in the empty part of the centred channel cell).
    const QRect sr = List()->RowRect(selected);
    // Forty pixels in on the row's top edge lies on the box's pen.
    EXPECT_EQ(img.pixelColor(sr.left() + 40, sr.top()), QColor::fromRgb(SURVEY_SELECT_PEN_RGB));
    const int channelLeft = List()->header()->sectionViewportPosition(SURVEY_COL_CHANNEL);
    // The channel text is centred, so three pixels inside the cell's left edge is empty and shows
    // the brush.
    EXPECT_EQ(img.pixelColor(channelLeft + 3, sr.center().y()), QColor::fromRgb(SURVEY_SELECT_BRUSH_RGB));
    // Blue text for the flagged entry only.
    auto ssidCell = [this](QTreeWidgetItem* row) {
        const QRect r = List()->RowRect(row);
        const int left = List()->header()->sectionViewportPosition(SURVEY_COL_SSID);
        return QRect(left + 1, r.top(), List()->columnWidth(SURVEY_COL_SSID) - 2, r.height() - 1);
    };
    EXPECT_TRUE(HasBlueText(img, ssidCell(RowOf(QStringLiteral("HomeNet")))));
    EXPECT_FALSE(HasBlueText(img, ssidCell(RowOf(QStringLiteral("zeta")))));
    // Dark text in zeta's cell shows that the missing blue is not just an empty cell.
    EXPECT_TRUE(HasDarkText(img, ssidCell(RowOf(QStringLiteral("zeta")))));
    // The signal icon is copied at the cell's left + 1 and top.
    QTreeWidgetItem* top = List()->Row(0); // Enterprise, 100 %
    // Icon 8 is the one for 100%; ARGB32 keeps alpha so that transparent pixels can be skipped.
    const QImage icon = FormRes->ImgsType->Images().at(8).convertToFormat(QImage::Format_ARGB32);
    const QRect tr = List()->RowRect(top);
    const int signalLeft = List()->header()->sectionViewportPosition(SURVEY_COL_SIGNAL) + 1 + 1;
    int matched = 0;
    int opaque = 0;
    // Stops at the row's bottom, so icon lines the row clips off are not compared.
    for (int y = 0; y < icon.height() && tr.top() + y < tr.bottom(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb p = icon.pixel(x, y);
            // Only fully opaque pixels are compared, because blended ones depend on the stripe
            // beneath.
            if (qAlpha(p) == 255) {
                ++opaque;
                matched += QColor(img.pixel(signalLeft + x, tr.top() + y)).rgb() == QColor(p).rgb();
            }
        }
    }
    // More than 20 opaque pixels rules out a blank icon passing.
    EXPECT_GT(opaque, 20);
    // Allows one pixel in ten to differ: with 50 opaque pixels, 45 must match.
    EXPECT_GE(matched, opaque * 9 / 10);
}

TEST_F(SurveyDrawTest, EmptyListStillShowsStripes)
{
    // With no rows left, the stripes come from the empty viewport alone.
    ClearSurveyRows(List());
    const QImage img = Grab();
    // Stripes of the icon height + 1 from 2 pixels below the header: white, pale yellow, ...
    // (a grid line may cross a stripe, so the stripe's column of pixels is looked at as a whole).
    const int h = FormRes->ImgsType->Height() + 1;
    const QColor pale = QColor::fromRgb(SURVEY_STRIPE_RGB);
    for (int stripe = 0; stripe < 4; ++stripe) {
        int white = 0;
        int yellow = 0;
        // Stripe k spans rows 2 + k·h to 2 + (k+1)·h - 1; with icons 16 high, h is 17 and stripe 1
        // covers rows 19 to 35.
        for (int y = 2 + stripe * h; y < 2 + (stripe + 1) * h; ++y) {
            white += img.pixelColor(40, y) == QColor(Qt::white);
            yellow += img.pixelColor(40, y) == pale;
        }
        // Odd stripes must be pale in at least h-1 of their pixels and never white; even stripes
        // the reverse.
        if (stripe % 2 != 0) {
            EXPECT_GE(yellow, h - 1) << stripe;
            EXPECT_EQ(white, 0) << stripe;
        } else {
            EXPECT_GE(white, h - 1) << stripe;
            EXPECT_EQ(yellow, 0) << stripe;
        }
    }
}

} // namespace
