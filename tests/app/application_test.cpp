// The application-wide pieces inside the test program: the exception guard of the message loop and
// the application font.
#include "app/globalvar.h"
#include "app/ui/application.h"
#include "platform/ui/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace {

TEST(Startup, ExceptionInTheLoopIsShownAndTheLoopGoesOn)
{
    ScopedDialogSeam seam;
    g_Var.AppTitle = QStringLiteral("Setup");
    // DeliverGuarded hands back the callable's result when nothing is thrown, and false after any
    // throw, standard or not.
    EXPECT_TRUE(DeliverGuarded([] { return true; }));
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw std::runtime_error("Access violation"); }));
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw 42; }));
    // Only the two throwing calls show a box; the call that succeeds shows none.
    const auto shown = DialogSeam::Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].kind, DialogSeam::Kind::Error);
    // The box's caption is the application title set above.
    EXPECT_EQ(shown[0].caption, QStringLiteral("Setup"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Access violation"));
    // A thrown int carries no text, so the box shows an empty message.
    EXPECT_EQ(shown[1].text, QString()); // not a standard exception: the empty message
}

TEST(Startup, ApplicationFontIsEightPoint)
{
    const QFont saved = QApplication::font();
    const bool tahoma = InstallApplicationFont();
    EXPECT_EQ(QApplication::font().pointSize(), 8);
    // The return value tells whether the Tahoma file was found; the point size is 8 either way.
    EXPECT_EQ(tahoma, QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")));
    if (tahoma) {
        EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Tahoma"));
    }
    // The saved font is put back so later tests see the font they started with.
    QApplication::setFont(saved);
}

// Bold text is drawn heavier than regular text in the application's font.
TEST(Startup, BoldTahomaIsDrawnBold)
{
    if (!InstallApplicationFont()) {
        GTEST_SKIP() << "no Tahoma";
    }
    // Counts the dark pixels of one line of text drawn black on white at 8 points.
    const auto ink = [](bool bold) {
        QFont font(QStringLiteral("Tahoma"), 8);
        font.setBold(bold);
        QImage img(300, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(2, 20, QStringLiteral("I accept the terms in the License Agreement."));
        p.end();
        int dark = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                dark += qGray(img.pixel(x, y)) < 128;
            }
        }
        return dark;
    };
    // Bold must leave over a fifth more ink: with 500 dark pixels regular, bold needs more than
    // 600 (integer division).
    EXPECT_GT(ink(true), ink(false) * 6 / 5);
}

} // namespace
