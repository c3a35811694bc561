// The small controls: centred edit, picture button, ellipsis label, paint panel.
#include "controls/smallcontrols.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// A one-colour 20 x 10 picture, so any single pixel tells which picture a control shows.
QPixmap Pic(QColor c)
{
    QPixmap pm(20, 10);
    pm.fill(c);
    return pm;
}

QColor Shown(const TKestImage& k)
{
    // Reads pixel (1, 1) of the pixmap the control shows now; the tests name pictures by their
    // colour.
    return QColor(k.pixmap().toImage().pixel(1, 1));
}

TEST(CenterEdit, TextIsCentred)
{
    TCenterEdit e;
    // Only the horizontal bits are compared; the vertical alignment is left free.
    EXPECT_EQ(e.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Blue, yellow and gray source labels serve as Image0, Image1 and Image3; every widget is a child
// of form, which the members declared after it need, and all are freed with the fixture.
struct KestFixture : ::testing::Test
{
    QWidget form;
    QWidget* panel = new QWidget(&form);
    QLabel* normal = new QLabel(&form);
    QLabel* hot = new QLabel(&form);
    QLabel* off = new QLabel(&form);
    void SetUp() override
    {
        normal->setPixmap(Pic(Qt::blue));
        hot->setPixmap(Pic(Qt::yellow));
        off->setPixmap(Pic(Qt::gray));
    }
    TKestImage* Make(bool withDisabled)
    {
        // Mouse-over is on and slots 0 and 1 are always filled; slot 3 only on request, and slot 2
        // never.
        auto* k = new TKestImage(panel);
        k->SetImageSource(TKestImage::isrcImage);
        k->SetMouseOverEffect(true);
        k->SetImage(0, normal);
        k->SetImage(1, hot);
        if (withDisabled) {
            k->SetImage(3, off);
        }
        return k;
    }
};

TEST_F(KestFixture, HoverShowsThePictureOneAndFiresTheEvents)
{
    TKestImage* k = Make(false);
    EXPECT_EQ(Shown(*k), QColor(Qt::blue)) << "assigning Image0 shows it";
    QSignalSpy enter(k, &TKestImage::mouseEnter);
    QSignalSpy leave(k, &TKestImage::mouseLeave);
    // MouseEntered and MouseLeft are called directly, so no real enter or leave event is needed.
    k->MouseEntered();
    EXPECT_EQ(Shown(*k), QColor(Qt::yellow));
    k->MouseLeft();
    EXPECT_EQ(Shown(*k), QColor(Qt::blue));
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(leave.count(), 1);
}

TEST_F(KestFixture, DisabledWithoutImage3KeepsItsPictureAndIgnoresTheMouse)
{
    TKestImage* k = Make(false);
    // Disabled with no Image3: Image0 stays shown, and the mouse calls neither change the picture
    // nor emit a signal.
    k->setEnabled(false);
    EXPECT_EQ(Shown(*k), QColor(Qt::blue));
    QSignalSpy enter(k, &TKestImage::mouseEnter);
    QSignalSpy leave(k, &TKestImage::mouseLeave);
    k->MouseEntered();
    EXPECT_EQ(Shown(*k), QColor(Qt::blue));
    k->MouseLeft();
    EXPECT_EQ(enter.count() + leave.count(), 0);
    // Enabling again while the mouse is inside shows the highlighted picture.
    k->MouseEntered();
    k->setEnabled(true);
    EXPECT_EQ(Shown(*k), QColor(Qt::yellow));
}

TEST_F(KestFixture, DisablingShowsImage3)
{
    // With Image3 assigned, disabling both shows it and moves the index to 3.
    TKestImage* k = Make(true);
    k->setEnabled(false);
    EXPECT_EQ(Shown(*k), QColor(Qt::gray));
    EXPECT_EQ(k->ImageIndex(), 3);
}

TEST_F(KestFixture, TabButtonsOfOneGroupReleaseEachOther)
{
    TKestImage* a = Make(false);
    TKestImage* b = Make(false);
    TKestImage* other = Make(false);
    // Tab style with mouse-over off, so only presses change the pictures; the size gives the
    // presses a place to land.
    for (TKestImage* k : { a, b, other }) {
        k->SetImageStyle(TKestImage::isTabButton);
        k->SetMouseOverEffect(false);
        k->resize(20, 10);
    }
    // Tags make groups: a and b share 1, other has 2.
    a->SetTag(1);
    b->SetTag(1);
    other->SetTag(2);
    QTest::mousePress(b, Qt::LeftButton);
    QTest::mousePress(other, Qt::LeftButton);
    EXPECT_EQ(b->ImageIndex(), 1);
    QTest::mousePress(a, Qt::LeftButton);
    EXPECT_EQ(a->ImageIndex(), 1);
    EXPECT_EQ(b->ImageIndex(), 0) << "same group released";
    EXPECT_EQ(other->ImageIndex(), 1) << "other group untouched";
    QTest::mousePress(b, Qt::RightButton);
    EXPECT_EQ(b->ImageIndex(), 1) << "any button selects a tab";
    EXPECT_EQ(a->ImageIndex(), 0);
}

TEST_F(KestFixture, PushButtonAndClick)
{
    TKestImage* k = Make(false);
    k->SetImageStyle(TKestImage::isPushButton);
    k->SetMouseOverEffect(false);
    k->resize(20, 10);
    QSignalSpy clicked(k, &TKestImage::clicked);
    // Every mouse button presses the picture; only the left one clicks.
    for (const Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton }) {
        QTest::mousePress(k, button, {}, QPoint(5, 5));
        EXPECT_EQ(k->ImageIndex(), 1) << button;
        EXPECT_EQ(Shown(*k), QColor(Qt::yellow)) << button;
        QTest::mouseRelease(k, button, {}, QPoint(5, 5));
        EXPECT_EQ(k->ImageIndex(), 0) << button;
        EXPECT_EQ(Shown(*k), QColor(Qt::blue)) << button;
    }
    EXPECT_EQ(clicked.count(), 1);
}

TEST(KestImage, ImageListSource)
{
    TKestImage k;
    k.SetImageIndex(2);
    EXPECT_EQ(k.ImageIndex(), 0) << "no list: nothing changes";
    // Assigning the list shows its picture 0, the red one.
    k.SetImageList({ Pic(Qt::red), Pic(Qt::green), Pic(Qt::blue) });
    EXPECT_EQ(Shown(k), QColor(Qt::red));
    k.SetImageIndex(2);
    EXPECT_EQ(Shown(k), QColor(Qt::blue));
    // Index 7 is past the three pictures and is ignored, keeping 2.
    k.SetImageIndex(7);
    EXPECT_EQ(k.ImageIndex(), 2);
}

TEST_F(KestFixture, AssigningTheImageListShowsIndexZeroOfEitherSource)
{
    // Pictures from other controls: the list is not their source, but assigning it shows Image0.
    TKestImage* k = Make(false);
    // Index 1 shows the yellow Image1 first, so the later blue proves the return to Image0.
    k->SetImageIndex(1);
    ASSERT_EQ(Shown(*k), QColor(Qt::yellow));
    k->SetImageList({ Pic(Qt::red), Pic(Qt::green) });
    EXPECT_EQ(k->ImageIndex(), 0);
    EXPECT_EQ(Shown(*k), QColor(Qt::blue));
    // From the list itself: its picture 0, whatever index was shown before.
    TKestImage fromList;
    fromList.SetImageList({ Pic(Qt::red), Pic(Qt::green) });
    fromList.SetImageIndex(1);
    // A second list replaces the first while index 1 is shown; the index still returns to 0.
    fromList.SetImageList({ Pic(Qt::cyan), Pic(Qt::magenta) });
    EXPECT_EQ(fromList.ImageIndex(), 0);
    EXPECT_EQ(Shown(fromList), QColor(Qt::cyan));
}

TEST(EllipsisLabel, ShorteningRules)
{
    QFont f;
    f.setPixelSize(12);
    const QFontMetrics fm(f);
    const QString path = QStringLiteral("/media/cdrom/Documents/Manual/UserGuide.pdf");
    // The width fits the shortened form with 2 pixels to spare.
    const int w = fm.horizontalAdvance(QStringLiteral("/media/...UserGuide.pdf")) + 2;
    // The three flags, as this test uses them: the first shortens at the end and keeps the start;
    // the second cuts back to whole words; the third keeps the last path part behind an ellipsis;
    // with all false the text stays whole even when too wide.
    EXPECT_EQ(TEllipsisLabel::Elide(path, fm, w, false, false, false), path) << "no flag: unchanged";
    const QString p = TEllipsisLabel::Elide(path, fm, w, false, false, true);
    EXPECT_TRUE(p.endsWith(QStringLiteral("/UserGuide.pdf"))) << qPrintable(p);
    EXPECT_TRUE(p.contains(QStringLiteral("..."))) << qPrintable(p);
    EXPECT_LE(fm.horizontalAdvance(p), w);
    const QString e = TEllipsisLabel::Elide(path, fm, w, true, false, false);
    EXPECT_TRUE(e.startsWith(QStringLiteral("/media"))) << qPrintable(e);
    EXPECT_LE(fm.horizontalAdvance(e), w);
    const QString words = QStringLiteral("Unable to open the user guide.");
    const QString wd = TEllipsisLabel::Elide(
        words, fm, fm.horizontalAdvance(QStringLiteral("Unable to op")), false, true, false);
    EXPECT_EQ(wd, QStringLiteral("Unable to...")) << qPrintable(wd);
    EXPECT_EQ(TEllipsisLabel::Elide(words, fm, 1000, true, true, true), words) << "fits: unchanged";
}

TEST(PaintPanel, OwnerPaintingReplacesThePanelsOwn)
{
    TPaintPanel panel;
    panel.resize(50, 30);
    panel.setText(QStringLiteral("Searching..."));
    EXPECT_EQ(panel.Caption(), QStringLiteral("Searching..."));
    int calls = 0;
    // The handler gets the panel and a painter; grab calls it at least once, and its magenta
    // covers the centre pixel (25, 15), so nothing the panel draws lands there.
    panel.SetOnPaint([&](TPaintPanel* pp, QPainter& p) {
        ++calls;
        p.fillRect(pp->rect(), Qt::magenta);
    });
    const QImage shot = panel.grab().toImage();
    EXPECT_GE(calls, 1);
    EXPECT_EQ(QColor(shot.pixel(25, 15)), QColor(Qt::magenta));
}

} // namespace
