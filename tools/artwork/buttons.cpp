/*
 * Renders button face images. PageButton and LauncherButton paint on an antialiased ARGB canvas
 * from Canvas and then pass it through FlattenOnKey. FlattenOnKey turns it into an opaque RGB32
 * image by blending each pixel's alpha against the colour the button usually sits on, and at scale
 * 1 it replaces faint pixels with magenta. DrawLauncherIcon supplies the small glyph inside the
 * launcher's disc. GuideEntry skips flattening and returns its canvas as is, because it fills
 * every pixel with an opaque gradient.
 */
#include "artwork.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace artwork {

// ----------------------------------------------------------------------------------------------
// Buttons: magenta outside the shape, edges blended with the colour they usually stand on.

namespace {

// Above scale 1 nothing is keyed here: every pixel is blended with the background, and the key is
// put in afterwards where the scale-1 face has it (KeyLikeScaleOne), so both shapes are the same.
QImage FlattenOnKey(const QImage& argb, QColor typicalBackground)
{
    // The output keeps the source's device pixel ratio, so a scaled image still reports its
    // logical size.
    QImage out(argb.size(), QImage::Format_RGB32);
    out.setDevicePixelRatio(argb.devicePixelRatio());
    // Keying depends on the global scale set through SetScale, so that scale has to be set before
    // any button is built.
    const bool keyed = Scale() == 1;
    // Converting to non-premultiplied ARGB32 means the colour channels read below are not already
    // scaled by alpha, which the blend formula needs.
    const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(s[x]);
            // At scale 1, a pixel under alpha 110 (about 43% cover) becomes the magenta key. Above
            // scale 1 the test is skipped and the pixel is blended like any other.
            if (a < 110 && keyed) {
                d[x] = qRgb(255, 0, 255);
                continue;
            }
            // Straight alpha blend against the background. For a = 200 and a red of 255 over 238,
            // f ≈ 0.784 and the result is 255·0.784 + 238·0.216 ≈ 251.3, rounded to 251.
            const double f = a / 255.0;
            auto mix = [&](int c, int b) { return int(std::lround(c * f + b * (1 - f))); };
            int r = mix(qRed(s[x]), typicalBackground.red());
            int g = mix(qGreen(s[x]), typicalBackground.green());
            int b = mix(qBlue(s[x]), typicalBackground.blue());
            if (r == 255 && g == 0 && b == 255) {
                g = 1; // never the key colour inside the shape
            }
            d[x] = qRgb(r, g, b);
        }
    }
    return out;
}

// Draws one of four line glyphs centred in r, chosen by which: 0 is the star, 1 the book, 2 the
// card with check, and any other value the power symbol. Painter state is saved and restored, so
// the caller's pen and brush survive.
void DrawLauncherIcon(QPainter& p, const QRectF& r, int which, QColor col)
{
    p.save();
    p.setPen(QPen(col, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    switch (which) {
    case 0: { // wizard: a gear-like star and spark
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten vertices at 36° steps start straight up (−90°). Even indices use the outer
            // radius 0.45·width and odd ones the inner 0.2·width, which gives a filled
            // five-pointed star.
            const double a = M_PI / 5 * i - M_PI / 2;
            const double rr = (i % 2 == 0) ? r.width() * 0.45 : r.width() * 0.2;
            const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
            i == 0 ? star.moveTo(pt) : star.lineTo(pt);
        }
        star.closeSubpath();
        p.setBrush(col);
        p.drawPath(star);
        break;
    }
    case 1: { // guide: an open book
        QPainterPath book;
        book.moveTo(c.x(), r.top() + 3);
        book.quadTo(c.x() - 4, r.top() + 1, r.left() + 1, r.top() + 2);
        book.lineTo(r.left() + 1, r.bottom() - 2);
        book.quadTo(c.x() - 4, r.bottom() - 3, c.x(), r.bottom() - 1);
        book.quadTo(c.x() + 4, r.bottom() - 3, r.right() - 1, r.bottom() - 2);
        book.lineTo(r.right() - 1, r.top() + 2);
        book.quadTo(c.x() + 4, r.top() + 1, c.x(), r.top() + 3);
        p.drawPath(book);
        p.drawLine(QPointF(c.x(), r.top() + 3), QPointF(c.x(), r.bottom() - 1));
        break;
    }
    case 2: { // registration: a check in a card
        p.drawRoundedRect(r.adjusted(1, 2, -1, -2), 2, 2);
        QPainterPath tick;
        tick.moveTo(r.left() + 4, c.y());
        tick.lineTo(c.x() - 1, r.bottom() - 5);
        tick.lineTo(r.right() - 3, r.top() + 5);
        p.setPen(QPen(col, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        break;
    }
    default: { // exit: a power symbol
        p.setPen(QPen(col, 2, Qt::SolidLine, Qt::RoundCap));
        const double rr = r.width() * 0.38;
        // Qt arc angles are in sixteenths of a degree, counter-clockwise from 3 o'clock. Starting
        // at 120° and sweeping 300° ends at 60°, leaving a 60° gap centred on the top, through
        // which the vertical stroke is drawn.
        p.drawArc(QRectF(c.x() - rr, c.y() - rr + 1, 2 * rr, 2 * rr), 120 * 16, 300 * 16);
        p.drawLine(QPointF(c.x(), r.top() + 1), QPointF(c.x(), c.y()));
        break;
    }
    }
    p.restore();
}

} // namespace

// Draws the 85×21 logical page button for one state; each state picks three gradient colours and a
// border colour. The result is flattened against a pale blue background.
QImage PageButton(BtnState st)
{
    const int w = 85, h = 21;
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Aa(p);
    // The half-pixel inset puts the 1-pixel border on pixel centres, so it stays crisp.
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    QColor top, mid, bot, border;
    switch (st) {
    case BtnState::Normal:
        top = QColor(255, 255, 255), mid = QColor(236, 242, 249), bot = QColor(206, 220, 238);
        border = QColor(112, 142, 180);
        break;
    case BtnState::Hot:
        top = QColor(255, 252, 240), mid = QColor(255, 236, 190), bot = QColor(252, 204, 110);
        border = QColor(214, 140, 30);
        break;
    case BtnState::Down:
        top = QColor(170, 196, 226), mid = QColor(196, 216, 240), bot = QColor(222, 234, 248);
        border = QColor(58, 100, 150);
        break;
    }
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    // Stops at 0.48 and 0.52, with a slightly darker second colour, make a sharp step at
    // mid-height that splits the face into two bands.
    g.setColorAt(0.48, mid);
    g.setColorAt(0.52, mid.darker(103));
    g.setColorAt(1, bot);
    p.setPen(QPen(border, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 7, 7);
    // The inner white highlight is left off the pressed state, so that state has no inner rim.
    if (st != BtnState::Down) {
        p.setPen(QPen(QColor(255, 255, 255, 190), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
    }
    p.end();
    return FlattenOnKey(img, QColor(238, 244, 251));
}

// Builds a pill-shaped launcher button of any size: gradient body, top gloss, an icon disc holding
// DrawLauncherIcon's glyph, a shadowed label and a chevron at the right. The down flag selects the
// brighter pressed palette. The result is flattened against dark navy.
QImage LauncherButton(int w, int h, const QString& label, int icon, bool down)
{
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Aa(p);
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    // A radius of half the inner height makes both ends fully round.
    const double rad = (h - 1) / 2.0;
    QLinearGradient g(0, 0, 0, h);
    if (down) {
        g.setColorAt(0, QColor(110, 190, 255));
        g.setColorAt(0.5, QColor(40, 130, 225));
        g.setColorAt(0.51, QColor(22, 110, 210));
        g.setColorAt(1, QColor(40, 150, 240));
    } else {
        g.setColorAt(0, QColor(70, 100, 140));
        g.setColorAt(0.5, QColor(34, 58, 94));
        g.setColorAt(0.51, QColor(22, 42, 74));
        g.setColorAt(1, QColor(32, 60, 100));
    }
    p.setPen(QPen(down ? QColor(170, 225, 255) : QColor(110, 150, 200), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, rad, rad);
    // Gloss.
    QLinearGradient gloss(0, 1, 0, h / 2.0);
    gloss.setColorAt(0, QColor(255, 255, 255, down ? 110 : 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(QRectF(3, 1.5, w - 6, h / 2.0 - 1), rad - 2, rad - 2);
    // Icon disc.
    const double d = h - 8;
    const QRectF disc(5, 4, d, d);
    QRadialGradient dg(disc.center() - QPointF(2, 2), d);
    dg.setColorAt(0, down ? QColor(255, 255, 255) : QColor(255, 200, 90));
    dg.setColorAt(1, down ? QColor(200, 235, 255) : QColor(240, 140, 30));
    p.setBrush(dg);
    p.drawEllipse(disc);
    DrawLauncherIcon(p, disc.adjusted(d * 0.2, d * 0.2, -d * 0.2, -d * 0.2), icon,
        down ? QColor(20, 90, 180) : QColor(90, 40, 0));
    // Label.
    p.setFont(Font(13, true));
    // The label is drawn twice: first as a translucent black shadow shifted one pixel right and
    // down, then in white on top.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(
        QRectF(disc.right() + 9, 1, w - disc.right() - 16, h), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.setPen(Qt::white);
    p.drawText(
        QRectF(disc.right() + 8, 0, w - disc.right() - 16, h), Qt::AlignLeft | Qt::AlignVCenter, label);
    // Chevron.
    p.setPen(QPen(QColor(255, 255, 255, down ? 230 : 150), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The chevron's tip (cx + 1) sits 14 pixels in from the right edge, centred vertically.
    const double cx = w - 15, cy = h / 2.0;
    p.drawPolyline(QList<QPointF> { { cx - 3, cy - 4 }, { cx + 1, cy }, { cx - 3, cy + 4 } });
    p.end();
    return FlattenOnKey(img, QColor(16, 40, 78));
}

// Draws a 198×21 guide list entry: a horizontal gradient, a bottom rule, a bullet dot and the
// label, which is bold only when hot. The canvas fill matches the idle gradient's end colour.
QImage GuideEntry(const QString& label, bool hot)
{
    QImage img = Canvas(198, 21, QColor(14, 34, 66));
    QPainter p(&img);
    Aa(p);
    QLinearGradient g(0, 0, 198, 0);
    if (hot) {
        g.setColorAt(0, QColor(40, 130, 225));
        g.setColorAt(1, QColor(22, 80, 160));
    } else {
        g.setColorAt(0, QColor(24, 50, 90));
        g.setColorAt(1, QColor(14, 34, 66));
    }
    p.fillRect(img.rect(), g);
    p.setPen(hot ? QColor(150, 210, 255) : QColor(60, 96, 146));
    // y = 20.5 places the 1-pixel rule on the last pixel row.
    p.drawLine(QPointF(0, 20.5), QPointF(198, 20.5));
    p.setPen(Qt::NoPen);
    p.setBrush(hot ? QColor(255, 200, 80) : QColor(120, 170, 230));
    p.drawEllipse(QPointF(30, 10.5), 2.8, 2.8);
    p.setPen(hot ? Qt::white : QColor(200, 220, 245));
    p.setFont(Font(11, hot));
    p.drawText(QRectF(40, 0, 150, 21), Qt::AlignLeft | Qt::AlignVCenter, label);
    return img;
}

} // namespace artwork
