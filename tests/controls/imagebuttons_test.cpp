// The image buttons: face choice, strip parts, shaping, double clicks and hover.
#include "controls/imagebuttons.h"
#include "platform/ui/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

using F = TFaceChoice;

// Pairs a label, printed on failure, with an input and the face and mode it must produce.
struct FaceCase
{
    const char* name;
    TFaceInput in;
    TFaceChoice out;
};

TFaceInput All(bool disabled, bool pressed, bool inside, bool shift, bool autoShape)
{
    // The last four fields are set true, so every picture counts as present; individual cases then
    // clear single has-flags.
    return { disabled, pressed, inside, shift, autoShape, true, true, true, true };
}

// Priority runs disabled, then pressed, then hover, then normal. A missing chosen picture falls
// back to Face, and ColorFace is used when Face is missing too. Shift mode needs hover with shift
// and auto-shape, shift without shape gives Offset, and otherwise the mode is Plain. In the
// onlyOver case FaceOver is still shown although Face is absent.
TEST(TrifaceFaceChoice, FirstRuleThatApplies)
{
    TFaceInput noOver = All(false, false, true, true, true);
    noOver.hasFaceOver = false;
    TFaceInput noOverPlain = All(false, false, true, false, false);
    noOverPlain.hasFaceOver = false;
    TFaceInput noDisable = All(true, false, false, false, false);
    noDisable.hasFaceDisable = false;
    TFaceInput noDown = All(false, true, true, false, false);
    noDown.hasFaceDown = false;
    // The expected ColorFace result for this case means a default-constructed input has none of
    // the pictures.
    TFaceInput nothing;
    nothing.disabled = true;
    TFaceInput onlyOver = All(false, false, true, false, false);
    onlyOver.hasFace = false;
    onlyOver.hasFaceDown = onlyOver.hasFaceDisable = false;
    TFaceInput shiftNothing = All(false, false, true, true, true);
    shiftNothing.hasFace = shiftNothing.hasFaceOver = false;

    const FaceCase cases[] = {
        { "normal", All(false, false, false, false, false), { F::Face, F::Plain } },
        { "disabled beats pressed and hover", All(true, true, true, true, true),
            { F::FaceDisable, F::Plain } },
        { "pressed beats hover", All(false, true, true, true, true), { F::FaceDown, F::Plain } },
        { "hover", All(false, false, true, false, false), { F::FaceOver, F::Plain } },
        { "hover with shift and shape", All(false, false, true, true, true), { F::FaceOver, F::Shift } },
        { "hover with shift, no shape", All(false, false, true, true, false), { F::FaceOver, F::Offset } },
        { "shift without FaceOver shows Face shifted", noOver, { F::Face, F::Shift } },
        { "hover without FaceOver shows Face", noOverPlain, { F::Face, F::Plain } },
        { "disabled without FaceDisable shows Face", noDisable, { F::Face, F::Plain } },
        { "pressed without FaceDown shows Face", noDown, { F::Face, F::Plain } },
        { "no pictures at all: the flat face", nothing, { F::ColorFace, F::Plain } },
        { "hover picture but no Face: the flat face only when not chosen", onlyOver,
            { F::FaceOver, F::Plain } },
        { "shift with neither picture: flat face", shiftNothing, { F::ColorFace, F::Plain } },
    };
    for (const FaceCase& c : cases) {
        const TFaceChoice got = ChooseTrifaceFace(c.in);
        EXPECT_EQ(got.face, c.out.face) << c.name;
        EXPECT_EQ(got.mode, c.out.mode) << c.name;
    }
}

// The 90 by 20 strip is cut into numFaces equal parts. With one face, every state uses the whole
// strip. With two faces, pressed uses part 1 and disabled falls back to part 0. With three faces,
// disabled uses part 2. With four faces, normal gets 90/4 = 22 pixels, while pressed and disabled
// get an empty QRect, which is distinct from the nullopt returned for zero faces or an empty strip
// size.
TEST(BitmapBtnStrip, PartOfTheStripByStateAndFaceCount)
{
    struct Case
    {
        int numFaces;
        bool pressed;
        bool disabled;
        std::optional<QRect> src;
    };
    const QSize strip(90, 20);
    const Case cases[] = {
        { 0, false, false, std::nullopt },
        { 1, false, false, QRect(0, 0, 90, 20) },
        { 1, true, false, QRect(0, 0, 90, 20) },
        { 1, false, true, QRect(0, 0, 90, 20) },
        { 2, false, false, QRect(0, 0, 45, 20) },
        { 2, true, false, QRect(45, 0, 45, 20) },
        { 2, false, true, QRect(0, 0, 45, 20) },
        { 3, false, false, QRect(0, 0, 30, 20) },
        { 3, true, false, QRect(30, 0, 30, 20) },
        { 3, false, true, QRect(60, 0, 30, 20) },
        { 4, false, false, QRect(0, 0, 22, 20) },
        { 4, true, false, QRect() },
        { 4, false, true, QRect() },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BitmapBtnSourceRect(strip, c.numFaces, c.pressed, c.disabled), c.src)
            << c.numFaces << " faces, pressed " << c.pressed << ", disabled " << c.disabled;
    }
    EXPECT_EQ(BitmapBtnSourceRect(QSize(), 2, false, false), std::nullopt);
}

// A rounded face: fuchsia corners, solid colour inside.
QImage RoundFace(QColor inside, int w = 40, int h = 16)
{
    // The rounded rectangle with radius 6 leaves the corners fuchsia, while the centre (20,8) of
    // the default 40 by 16 face takes the inside colour.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 255));
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(inside);
    p.drawRoundedRect(QRect(0, 0, w, h), 6, 6);
    return img;
}

TEST(TrifaceBtn, AutoShapeTakesTheFaceSizeAndItsRegion)
{
    QWidget host;
    host.resize(200, 100);
    auto* b = new TTrifaceBtn(&host);
    const QImage face = RoundFace(Qt::blue);
    b->SetAutoShape(true);
    // Auto-shape is refused while the button has no face, so it must be set again after SetFace.
    EXPECT_FALSE(b->AutoShape()) << "no face yet: AutoShape stays off";
    b->SetFace(face);
    b->SetAutoShape(true);
    ASSERT_TRUE(b->AutoShape());
    EXPECT_FALSE(b->FocusRect()) << "a shaped button shows no focus marks";
    EXPECT_EQ(b->size(), face.size());
    EXPECT_EQ(b->mask(), *RegionFromFace(face, qRgb(255, 0, 255), 0));
    EXPECT_FALSE(b->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(b->mask().contains(QPoint(20, 8)));
    // SetBounds keeps the requested position but forces the face size, so 100 by 50 becomes 40 by
    // 16.
    b->SetBounds(5, 6, 100, 50);
    EXPECT_EQ(b->geometry(), QRect(5, 6, 40, 16));
    b->setGeometry(1, 1, 90, 90);
    EXPECT_EQ(b->size(), face.size()) << "a layout cannot resize a shaped button";
    // Turning the focus marks on removes the shape.
    b->SetFocusRect(true);
    EXPECT_FALSE(b->AutoShape());
    EXPECT_TRUE(b->mask().isEmpty());
    b->setGeometry(1, 1, 90, 30);
    EXPECT_EQ(b->size(), QSize(90, 30));
}

// Pixel (255,3,251) is at distance 5 from fuchsia (a 3-4-5 triangle), so it stays opaque at
// tolerance 0 and leaves the mask once the tolerance is 5.
TEST(TrifaceBtn, ToleranceReshapes)
{
    QWidget host;
    auto* b = new TTrifaceBtn(&host);
    QImage face = RoundFace(Qt::blue);
    face.setPixel(20, 8, qRgb(255, 3, 251)); // 5 away from fuchsia
    b->SetFace(face);
    b->SetAutoShape(true);
    EXPECT_TRUE(b->mask().contains(QPoint(20, 8)));
    b->SetTransTolerance(5);
    EXPECT_FALSE(b->mask().contains(QPoint(20, 8)));
    EXPECT_EQ(b->LastShapeError(), TShapeError::None);
}

// A shaping fault reaches the user as the error box with its text; the button keeps its previous
// region and the next shaping works again, with no box.
TEST(ShapedButtons, ShapingFaultsAreShownInTheErrorBoxAndKeepThePreviousRegion)
{
    // Each fault step is paired with the text that must appear both in LastShapeErrorText and in
    // the single error box.
    struct Case
    {
        TShapeStep step;
        const char* text;
    };
    const Case cases[] = {
        { TShapeStep::DibSection, "Failed to create DIB section." },
        { TShapeStep::BatchRegion, "!hBatchRgn" },
        { TShapeStep::Region, "Failed to create region." },
        { TShapeStep::WindowRegion, "Failed to set window region." },
    };
    QImage face = RoundFace(Qt::blue);
    face.setPixel(20, 8, qRgb(255, 3, 251)); // 5 away from fuchsia
    for (const Case& c : cases) {
        // Each fault is tried on both button kinds. The std::function calls SetTransTolerance on
        // the concrete type, while the checks go through the shared TColorBtn pointer.
        for (const bool strip : { false, true }) {
            const std::string name = std::string(c.text) + (strip ? " (strip)" : " (triface)");
            // DialogSeam::Shown lists the boxes shown while this seam exists, and a fresh seam is
            // made per case so that counts start at zero.
            ScopedDialogSeam seam;
            QWidget host;
            TColorBtn* b = nullptr;
            std::function<void(qint16)> setTolerance;
            if (strip) {
                auto* s = new TBitmapBtn(&host);
                s->SetNumFaces(1);
                s->SetFaces(face);
                s->SetAutoShape(true);
                setTolerance = [s](qint16 t) { s->SetTransTolerance(t); };
                b = s;
            } else {
                auto* t = new TTrifaceBtn(&host);
                t->SetFace(face);
                t->SetAutoShape(true);
                setTolerance = [t](qint16 v) { t->SetTransTolerance(v); };
                b = t;
            }
            const QRegion before = b->mask();
            ASSERT_TRUE(before.contains(QPoint(20, 8))) << name;
            {
                ScopedShapeFault fault(c.step);
                // Without the fault, tolerance 5 would drop pixel (20,8). The fault must instead
                // leave the earlier mask in place.
                setTolerance(5); // would make (20, 8) transparent
            }
            EXPECT_EQ(b->mask(), before) << name;
            EXPECT_EQ(b->LastShapeErrorText(), QString::fromLatin1(c.text)) << name;
            const auto shown = DialogSeam::Shown();
            ASSERT_EQ(shown.size(), 1) << name;
            EXPECT_EQ(shown[0].kind, DialogSeam::Kind::Error) << name;
            EXPECT_EQ(shown[0].text, QString::fromLatin1(c.text)) << name;

            // Tolerance 6 still covers the distance of 5, and it differs from the value whose
            // shaping failed.
            setTolerance(6);
            EXPECT_FALSE(b->mask().contains(QPoint(20, 8))) << name;
            EXPECT_EQ(b->LastShapeError(), TShapeError::None) << name;
            // The count stays at 1, so a successful reshaping adds no box.
            EXPECT_EQ(DialogSeam::Shown().size(), 1) << name;
        }
    }
}

TEST(ColorBtn, DoubleClickCountsAsASecondClick)
{
    TTrifaceBtn b;
    b.resize(80, 20);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QSignalSpy clicks(&b, &QAbstractButton::clicked);
    const QPointF pos(10, 10);
    auto send = [&](QEvent::Type t) {
        QMouseEvent e(t, pos, b.mapToGlobal(pos), Qt::LeftButton,
            t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&b, &e);
    };
    // What the system sends for a fast double click: press, release, double click, release.
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    // Two clicks are expected, so the double-click event must act as a second press rather than
    // being swallowed.
    EXPECT_EQ(clicks.count(), 2);
}

// Renders the widget and samples its middle pixel. For a 40 by 16 button this is (20,8), inside
// the rounded face.
QRgb Centre(QWidget& w)
{
    return w.grab().toImage().pixel(w.width() / 2, w.height() / 2);
}

// A move to (20,8) marks the mouse inside and swaps red Face for green FaceOver. A Leave event
// restores Face. Disabling without a FaceDisable picture keeps Face.
TEST(TrifaceBtn, HoverTrackingShowsFaceOverUntilTheMouseLeaves)
{
    QWidget host;
    host.resize(200, 100);
    auto* b = new TTrifaceBtn(&host);
    b->setGeometry(10, 10, 40, 16);
    b->SetFace(RoundFace(Qt::red));
    b->SetFaceOver(RoundFace(Qt::green));
    host.show();
    EXPECT_EQ(QColor(Centre(*b)), QColor(Qt::red));
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 8), b->mapToGlobal(QPointF(20, 8)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    EXPECT_TRUE(b->IsMouseInside());
    EXPECT_EQ(QColor(Centre(*b)), QColor(Qt::green));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    EXPECT_FALSE(b->IsMouseInside());
    EXPECT_EQ(QColor(Centre(*b)), QColor(Qt::red));
    // Disabled with no FaceDisable: Face.
    b->setEnabled(false);
    EXPECT_EQ(b->CurrentFaceChoice().face, TFaceChoice::Face);
    EXPECT_EQ(QColor(Centre(*b)), QColor(Qt::red));
}

// With auto-shape and shift-on-over, hovering selects Shift mode, which draws the face above a
// black shadow. Row 15, the last of 16, shows the shadow and the centre stays white.
TEST(TrifaceBtn, ShiftOnOverRaisesTheFaceOverAShadow)
{
    QWidget host;
    host.resize(200, 100);
    auto* b = new TTrifaceBtn(&host);
    b->SetFace(RoundFace(Qt::white, 40, 16));
    b->SetAutoShape(true);
    b->SetShiftOnOver(true);
    host.show();
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 8), b->mapToGlobal(QPointF(20, 8)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    ASSERT_EQ(b->CurrentFaceChoice().mode, TFaceChoice::Shift);
    const QImage shot = b->grab().toImage();
    // The bottom row of the shape is the shadow, the middle is the face.
    EXPECT_EQ(QColor(shot.pixel(20, 15)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(20, 8)), QColor(Qt::white));
}

// Both buttons use the flat face. EXPECT_NE shows that the caption draws something, and sampling
// row 12 from x 5 to 54 against pixel (30,3) of the captionless button shows that it draws neither
// text nor focus marks.
TEST(TrifaceBtn, EmptyCaptionDrawsNoTextAndNoFocusRectangle)
{
    TColorBtn withText;
    withText.resize(60, 24);
    TColorBtn empty;
    empty.resize(60, 24);
    withText.setText(QStringLiteral("Next"));
    // Same flat face; only the caption differs.
    const QImage a = withText.grab().toImage();
    const QImage b = empty.grab().toImage();
    EXPECT_NE(a, b);
    bool anyDifferentFromFace = false;
    for (int x = 5; x < 55; ++x) {
        anyDifferentFromFace |= b.pixel(x, 12) != b.pixel(30, 3);
    }
    EXPECT_FALSE(anyDifferentFromFace) << "no text pixels without a caption";
}

// A face of a high-density screen (twice the pixels, device pixel ratio 2) sizes and shapes its
// button in logical pixels exactly as its 1x sibling does; so does a strip of two such faces.
TEST(ShapedButtons, FaceOfTwiceThePixelsKeepsTheLogicalSizeAndShape)
{
    const QImage one = RoundFace(Qt::blue);
    // Fast scaling turns each pixel into a 2 by 2 block, giving 80 by 32 device pixels with the
    // same fuchsia corners. With ratio 2 the logical size is 40 by 16.
    const QImage pixels = one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage two = pixels;
    two.setDevicePixelRatio(2);
    const QRegion expected = *RegionFromFace(one, qRgb(255, 0, 255), 0);
    QWidget host;
    host.resize(200, 100);

    auto* triface = new TTrifaceBtn(&host);
    triface->SetFace(two);
    triface->SetAutoShape(true);
    // Both size and sizeHint use the logical 40 by 16 size rather than the 80 by 32 pixels.
    EXPECT_EQ(triface->size(), one.size());
    EXPECT_EQ(triface->sizeHint(), one.size());
    EXPECT_EQ(triface->mask(), expected);
    triface->SetBounds(5, 6, 100, 50);
    EXPECT_EQ(triface->geometry(), QRect(QPoint(5, 6), one.size()));

    // The strip is 160 by 32 device pixels with a red right half. Because pixels is drawn before
    // the ratio is set, the copy lands pixel for pixel in the left half.
    QImage strip(two.width() * 2, two.height(), QImage::Format_RGB32);
    strip.fill(Qt::red);
    QPainter(&strip).drawImage(0, 0, pixels);
    strip.setDevicePixelRatio(2);
    auto* bitmap = new TBitmapBtn(&host);
    bitmap->SetFaces(strip);
    bitmap->SetAutoShape(true);
    // A face size of 40 by 16 from the 80-logical-pixel strip means it is read as two faces, with
    // the shape taken from the left one.
    EXPECT_EQ(bitmap->FaceSize(), one.size());
    EXPECT_EQ(bitmap->size(), one.size());
    EXPECT_EQ(bitmap->mask(), expected);
}

} // namespace
