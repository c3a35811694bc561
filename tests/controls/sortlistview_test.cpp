// The sortable list: header click rules, arrow and caption placement, sorting by the owner's rule.
#include "controls/sortlistview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

QImage Arrow(int w = 10, int h = 10)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 128));
    return img;
}

std::unique_ptr<TSortListView> SurveyLikeList()
{
    // The survey settings: four columns, sort on Signal (3) descending, column 0 never sorting,
    // and one arrow picture for both directions.
    auto list = std::make_unique<TSortListView>();
    list->AddColumn(QString(), 30);
    list->AddColumn(QStringLiteral("SSID"), 115);
    list->AddColumn(QStringLiteral("Channel"), 50, Qt::AlignHCenter);
    list->AddColumn(QStringLiteral("Signal"), 60);
    list->SetIncrease(false);
    list->SetSortColunm(3);
    list->SetSkipSort1(0);
    list->SetIncBMP(Arrow());
    list->SetDecBMP(Arrow());
    return list;
}

TEST(SortListView, Defaults)
{
    TSortListView list;
    EXPECT_TRUE(list.Increase());
    EXPECT_EQ(list.SortColunm(), 0);
    EXPECT_EQ(list.SkipSort1(), -1);
    EXPECT_TRUE(list.IncBMP().isNull());
}

TEST(SortListView, HeaderClickRules)
{
    struct Step
    {
        int click;
        int sortColunm;
        bool increase;
    };
    // Starting from the survey settings: Signal (3), descending, column 0 never sorts.
    const Step steps[] = {
        { 0, 3, false }, // the skipped column changes nothing
        { 3, 3, true }, // the sorted column again: direction inverted
        { 3, 3, false }, // twice: back to the first direction
        { 1, 1, false }, // a new column keeps the direction
        { 2, 2, false },
        { 2, 2, true },
        { 0, 2, true },
    };
    auto list = SurveyLikeList();
    QSignalSpy spy(list.get(), &TSortListView::ColumnClick);
    // Each step clicks one column and checks the state it leaves; from (3, descending) the table
    // walks through skip, invert, invert back, change column, invert and skip again.
    for (const Step& s : steps) {
        list->HeaderClick(s.click);
        EXPECT_EQ(list->SortColunm(), s.sortColunm) << "click " << s.click;
        EXPECT_EQ(list->Increase(), s.increase) << "click " << s.click;
    }
    // The owner hears every click, the skipped column's too, after the state changed.
    ASSERT_EQ(spy.count(), int(std::size(steps)));
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
}

TEST(SortListView, SkippingTheSortedColumnMovesTheSortToTheNext)
{
    TSortListView list;
    // With the default sort on column 0, skipping column 0 moves the sort to column 1; skipping 2
    // while sorting 4 changes nothing.
    list.SetSkipSort1(0);
    EXPECT_EQ(list.SortColunm(), 1);
    list.SetSortColunm(4);
    list.SetSkipSort1(2);
    EXPECT_EQ(list.SortColunm(), 4);
}

// A press and release delivered to the header as the window system would.
void Click(QWidget* w, QPoint pos)
{
    // The press carries LeftButton in its buttons and the release none, with the global position
    // mapped from the widget's own.
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

TEST(SortListView, RealHeaderClickGoesThroughTheRule)
{
    auto list = SurveyLikeList();
    list->resize(400, 200);
    list->show();
    // The header needs its real geometry before section positions can be turned into click points.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    QHeaderView* h = list->header();
    // 10 pixels into the Signal section at half the header height; one click turns descending into
    // ascending.
    const QPoint signal(h->sectionViewportPosition(3) + 10, h->height() / 2);
    Click(h->viewport(), signal);
    EXPECT_TRUE(list->Increase());
    const QPoint icon(h->sectionViewportPosition(0) + 5, h->height() / 2);
    // A click 5 pixels into the icon column, the skipped one, leaves column 3 ascending, so the
    // skip rule holds for real clicks too.
    Click(h->viewport(), icon);
    EXPECT_EQ(list->SortColunm(), 3);
    EXPECT_TRUE(list->Increase());
}

TEST(HeaderLayout, ArrowPlacement)
{
    // Item 100 x 20 at (50, 0), arrow 10 x 10: 5 pixels from the right edge, centred vertically.
    const THeaderItemLayout l = LayoutHeaderItem(QRect(50, 0, 100, 20), QSize(10, 10), 30, Qt::AlignLeft);
    ASSERT_TRUE(l.hasArrow);
    EXPECT_EQ(l.arrow, QRect(135, 5, 10, 10));
    EXPECT_EQ(l.text, QRect(55, 0, 90, 20)) << "short text: the text rectangle is not pulled back";

    // No arrow for an unsorted column: no place reserved.
    const THeaderItemLayout none = LayoutHeaderItem(QRect(50, 0, 100, 20), QSize(), 300, Qt::AlignRight);
    EXPECT_FALSE(none.hasArrow);
    EXPECT_EQ(none.text, QRect(55, 0, 90, 20));
}

TEST(HeaderLayout, ColumnNarrowerThanTheArrowClipsIt)
{
    // An 8-pixel column at x = 30 keeps the arrow within its 8 pixels and leaves no room for text.
    const THeaderItemLayout l = LayoutHeaderItem(QRect(30, 0, 8, 20), QSize(10, 10), 10, Qt::AlignLeft);
    ASSERT_TRUE(l.hasArrow);
    EXPECT_EQ(l.arrow, QRect(30, 5, 8, 10));
    EXPECT_TRUE(l.text.isEmpty());
    // A header lower than the arrow clips it at the top and bottom.
    const THeaderItemLayout low = LayoutHeaderItem(QRect(0, 0, 60, 6), QSize(10, 10), 0, Qt::AlignLeft);
    EXPECT_EQ(low.arrow, QRect(45, 0, 10, 6));
}

TEST(HeaderLayout, TextPulledBackFromTheArrow)
{
    struct Case
    {
        const char* name;
        Qt::Alignment align;
        int textWidth;
        int right; // expected right end (one past) of the text rectangle
    };
    // Item (0, 0, 100, 20): text area 5..95, arrow at 85..95.
    const Case cases[] = {
        { "left, short text", Qt::AlignLeft, 77, 95 }, // 85 < 5 + 77 + 2 is false
        { "left, text reaching the arrow", Qt::AlignLeft, 79, 83 }, // 85 < 86
        { "right, always", Qt::AlignRight, 1, 83 },
        { "centre, short text", Qt::AlignHCenter, 66, 95 }, // centred end 83, 85 < 85 is false
        { "centre, longer text", Qt::AlignHCenter, 68, 83 }, // end 84, 85 < 86
    };
    // The rule the cases trace: the text end is pulled back to 83, two pixels before the arrow,
    // when the arrow's left 85 is less than the text end plus 2; right alignment is always pulled
    // back, and a centred text ends at 5 + (90 - width) / 2 + width.
    for (const Case& c : cases) {
        const THeaderItemLayout l
            = LayoutHeaderItem(QRect(0, 0, 100, 20), QSize(10, 10), c.textWidth, c.align);
        // left() + width() is the end one past the rectangle, which is what right means in the
        // cases; the left edge stays at 5 in every case.
        EXPECT_EQ(l.text.left() + l.text.width(), c.right) << c.name;
        EXPECT_EQ(l.text.left(), 5) << c.name;
    }
}

TEST(SortListView, HeaderDrawsTheArrowOfTheDirectionInTheSortedColumn)
{
    auto list = SurveyLikeList();
    // Green and red pictures tell the two directions apart in one pixel.
    QImage up(10, 10, QImage::Format_RGB32);
    up.fill(qRgb(0, 160, 0));
    QImage down(10, 10, QImage::Format_RGB32);
    down.fill(qRgb(200, 0, 0));
    list->SetIncBMP(up);
    list->SetDecBMP(down);
    list->resize(400, 200);
    list->show();
    QHeaderView* h = list->header();
    auto arrowPixel = [&] {
        // The arrow centre's pixel is read from a fresh grab of the header viewport, so each call
        // sees the current painting.
        const QRect item(h->sectionViewportPosition(3), 0, h->sectionSize(3), h->height());
        const THeaderItemLayout l = LayoutHeaderItem(item, QSize(10, 10), 0, Qt::AlignLeft);
        return QColor(h->viewport()->grab().toImage().pixel(l.arrow.center()));
    };
    // The survey list starts descending, so the red picture is drawn; one click turns it to the
    // green one.
    EXPECT_EQ(arrowPixel(), QColor(200, 0, 0)) << "descending";
    list->HeaderClick(3);
    EXPECT_EQ(arrowPixel(), QColor(0, 160, 0)) << "ascending";
}

TEST(SortListView, RowsCarryDataAndSortByTheOwnersRule)
{
    auto list = SurveyLikeList();
    const int signal[] = { 40, 90, 10 };
    for (int i = 0; i < 3; ++i) {
        // Row i carries i as data, its signal as text and picture i % 2 in column 0.
        list->AddRow({ QString(), QStringLiteral("net%1").arg(i), QString::number(i + 1),
                         QStringLiteral("%1%").arg(signal[i]) },
            i, i % 2);
    }
    list->SetOnCompare([&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        // The comparer looks up each row's signal through its data and flips the result itself
        // when descending, reading Increase at compare time.
        const int sa = signal[TSortListView::RowData(a).toInt()];
        const int sb = signal[TSortListView::RowData(b).toInt()];
        const int r = sa < sb ? -1 : (sa > sb ? 1 : 0);
        return list->Increase() ? r : -r;
    });
    list->Row(2)->setSelected(true);
    // Descending, signals 90, 40 and 10 give the data order 1, 0, 2; the selected third row
    // (signal 10) ends last and stays selected.
    list->SortRows();
    ASSERT_EQ(list->RowCount(), 3);
    EXPECT_EQ(TSortListView::RowData(list->Row(0)).toInt(), 1) << "strongest first";
    EXPECT_EQ(TSortListView::RowData(list->Row(2)).toInt(), 2);
    EXPECT_EQ(TSortListView::RowData(list->Selected()).toInt(), 2) << "the selection follows its row";
    // The first row is data 1, so its column 0 picture is 1 % 2 = 1.
    EXPECT_EQ(TSortListView::CellImage(list->Row(0), 0), 1);
    list->HeaderClick(3);
    // After the click turns the order ascending, the test sorts again and data 2 (signal 10) comes
    // first.
    list->SortRows();
    EXPECT_EQ(TSortListView::RowData(list->Row(0)).toInt(), 2) << "weakest first";
}

TEST(SortListView, SelectionIsReported)
{
    TSortListView list;
    list.AddColumn(QStringLiteral("Name"), 300);
    list.AddRow({ QStringLiteral("a") });
    list.AddRow({ QStringLiteral("b") });
    QSignalSpy spy(&list, &TSortListView::SelectItem);
    // Selecting row 1 is reported once, with true as the signal's second argument.
    list.Row(1)->setSelected(true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(1).toBool());
}

TEST(SortListView, SubItemTextOutDrawsNothingForEmptyTextAndKeepsThePadding)
{
    QImage img(100, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        // Empty text draws nothing, and the pixel in the middle stays white.
        TSortListView::SubItemTextOut(p, QString(), QRect(0, 0, 100, 20), Qt::AlignLeft);
    }
    EXPECT_EQ(img.pixel(50, 10), qRgb(255, 255, 255));
    {
        QPainter p(&img);
        p.setPen(Qt::black);
        // A text far too wide for 100 pixels still leaves columns 0 to 4 and 95 to 99 white on
        // every line: the 5-pixel padding holds on both sides.
        TSortListView::SubItemTextOut(
            p, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWW"), QRect(0, 0, 100, 20), Qt::AlignLeft);
    }
    for (int y = 0; y < 20; ++y) {
        for (int x : { 0, 1, 2, 3, 4, 95, 96, 97, 98, 99 }) {
            ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
        }
    }
}

// The cell text: 5 pixels of padding, the top moved down by half the spare height (truncated toward
// zero), end ellipsis, and for a right-to-left control the alignment mirrored and the reading
// direction right to left.
TEST(SortListView, CellTextLayoutAndPainting)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    // th is the font's line height; each cell height is given relative to it so the spare height
    // is known.
    const int th = fm.height();
    const QString longText = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    struct Case
    {
        const char* name;
        QRect cell;
        Qt::Alignment align;
        Qt::LayoutDirection dir;
        QString text;
        int top; // expected text rectangle top
        Qt::Alignment shownAlign;
        bool elided;
    };
    // Tops traced: spare 10 gives 20 + 5 = 25; spare 7 gives 3; spare -9 halves to -4, so 10 - 4 =
    // 6.
    const Case cases[] = {
        { "left, centred in a tall cell", QRect(10, 20, 120, th + 10), Qt::AlignLeft, Qt::LeftToRight,
            QStringLiteral("ab"), 25, Qt::AlignLeft, false },
        { "odd spare height rounds down", QRect(0, 0, 120, th + 7), Qt::AlignRight, Qt::LeftToRight,
            QStringLiteral("ab"), 3, Qt::AlignRight, false },
        { "negative spare height truncates toward zero", QRect(0, 10, 120, th - 9), Qt::AlignLeft,
            Qt::LeftToRight, QStringLiteral("ab"), 6, Qt::AlignLeft, false },
        { "too long: end ellipsis", QRect(0, 0, 60, th), Qt::AlignLeft, Qt::LeftToRight, longText, 0,
            Qt::AlignLeft, true },
        { "right to left mirrors left", QRect(0, 0, 120, th), Qt::AlignLeft, Qt::RightToLeft,
            QStringLiteral("ab"), 0, Qt::AlignRight, false },
        { "right to left mirrors right", QRect(0, 0, 120, th), Qt::AlignRight, Qt::RightToLeft,
            QStringLiteral("ab"), 0, Qt::AlignLeft, false },
        { "right to left keeps centre", QRect(0, 0, 120, th), Qt::AlignHCenter, Qt::RightToLeft,
            QStringLiteral("ab"), 0, Qt::AlignHCenter, false },
        { "right to left, too long", QRect(0, 0, 60, th), Qt::AlignLeft, Qt::RightToLeft, longText, 0,
            Qt::AlignRight, true },
    };
    for (const Case& c : cases) {
        const TCellTextLayout t = LayoutCellText(fm, c.text, c.cell, c.align, c.dir);
        ASSERT_TRUE(t.draw) << c.name;
        // The text rectangle is the cell less 5 pixels on each side, with the same bottom; only
        // the top moves.
        EXPECT_EQ(t.rect.left(), c.cell.left() + 5) << c.name;
        EXPECT_EQ(t.rect.right(), c.cell.right() - 5) << c.name;
        EXPECT_EQ(t.rect.top(), c.top) << c.name;
        EXPECT_EQ(t.rect.bottom(), c.cell.bottom()) << c.name;
        EXPECT_EQ(Qt::Alignment(t.flags) & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter), c.shownAlign)
            << c.name;
        // AlignAbsolute makes Qt take Left and Right literally, so the mirrored alignment is not
        // flipped back by a right-to-left layout.
        EXPECT_TRUE(t.flags & Qt::AlignAbsolute) << c.name;
        EXPECT_TRUE(t.flags & Qt::TextExpandTabs) << c.name;
        EXPECT_TRUE(t.flags & Qt::TextSingleLine) << c.name;
        EXPECT_EQ(bool(t.flags & Qt::TextForceRightToLeft), c.dir == Qt::RightToLeft) << c.name;
        EXPECT_LE(fm.horizontalAdvance(t.text), t.rect.width()) << c.name;
        // An elided text ends in the single ellipsis character U+2026, and an unelided one comes
        // back unchanged.
        EXPECT_EQ(t.text.endsWith(QChar(0x2026)), c.elided) << c.name;
        EXPECT_EQ(t.text == c.text, !c.elided) << c.name;
    }
    EXPECT_FALSE(LayoutCellText(fm, QString(), QRect(0, 0, 120, 20), Qt::AlignLeft, Qt::LeftToRight).draw);
    EXPECT_FALSE(
        LayoutCellText(fm, QStringLiteral("ab"), QRect(0, 0, 10, 20), Qt::AlignLeft, Qt::LeftToRight).draw)
        << "nothing is left between the paddings";

    // Painted by a list's row drawing: a left-aligned text lands at the left of the cell, and at
    // the right when the list reads right to left.
    for (const Qt::LayoutDirection dir : { Qt::LeftToRight, Qt::RightToLeft }) {
        TSortListView list;
        list.setLayoutDirection(dir);
        list.setFont(font);
        list.resize(260, 120);
        list.AddColumn(QStringLiteral("Name"), 200);
        list.AddRow({ QStringLiteral("ab") });
        QRect row;
        // The handler draws the cell text over the whole row rectangle, left-aligned, and keeps
        // the row for the ink search.
        list.SetOnDrawItem([&row](QPainter& p, QTreeWidgetItem* item, const QRect& rowRect, bool) {
            row = rowRect;
            p.fillRect(rowRect, Qt::white);
            p.setPen(Qt::black);
            TSortListView::SubItemTextOut(p, item->text(0), rowRect, Qt::AlignLeft);
        });
        const QImage img = list.viewport()->grab().toImage();
        ASSERT_EQ(row.width(), 200) << dir;
        QRect ink;
        // ink grows into the bounding box of every dark pixel in the row.
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                if (qGray(img.pixel(x, y)) < 128) {
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        ASSERT_FALSE(ink.isEmpty()) << dir;
        // Left to right the ink starts 5 pixels in and stays in the left half; right to left the
        // mirrored alignment puts it in the right half, ending 5 pixels before the edge.
        if (dir == Qt::LeftToRight) {
            EXPECT_GE(ink.left(), row.left() + 5);
            EXPECT_LT(ink.right(), row.left() + 100);
        } else {
            EXPECT_GT(ink.left(), row.left() + 100);
            EXPECT_LE(ink.right(), row.right() - 5);
        }
    }
}

} // namespace

// Rows the list draws itself (the device list): each cell's text starts 5 pixels in, as in the
// header, and stays clear of the grid lines above and below it.
TEST(SortListView, PlainRowsKeepTheirTextInsideTheCells)
{
    TSortListView list;
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    list.setFont(font);
    list.SetGridLines(true);
    list.resize(500, 120);
    list.AddColumn(QStringLiteral("Name"), 300);
    list.AddColumn(QStringLiteral("MAC Address"), 168);
    list.AddRow({ QStringLiteral("Hgjy QRX"), QStringLiteral("00:1A:2B:3C:4D:5E") });
    list.AddRow({ QStringLiteral("Second"), QStringLiteral("00:1A:2B:3C:4D:5F") });
    const QImage img = list.viewport()->grab().toImage();
    const QFontMetrics fm(font);
    for (int r = 0; r < 2; ++r) {
        const QRect row = list.visualItemRect(list.Row(r));
        EXPECT_GE(row.height(), fm.height() + 3) << r;
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            const int left = list.header()->sectionViewportPosition(c);
            QRect ink;
            for (int y = row.top(); y <= row.bottom(); ++y) {
                // x stops before the column's last pixel, keeping a vertical grid line out of the
                // search.
                for (int x = left; x < left + list.columnWidth(c) - 1; ++x) {
                    if (qGray(img.pixel(x, y)) < 128) {
                        ink |= QRect(x, y, 1, 1);
                    }
                }
            }
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GE(ink.left(), left + 5);
            // Strictly below the row's top line, so the text clears the grid line above.
            EXPECT_GT(ink.top(), row.top());
            EXPECT_LT(ink.bottom(), row.bottom()); // the row's last line is the grid line
        }
    }
}
