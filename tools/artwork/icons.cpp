/*
 * Draws the 16 x 16 survey icons and the 10 x 10 sort arrows into images. TypeIcon takes a canvas
 * from Canvas(16, 16), calls Aa, and picks painters by index: indexes 2 and 3 draw the lock over
 * the access point or the adapter, and every index from 4 up goes to the signal bars as index - 3.
 * SortArrow builds its own opaque image, filled with the key colour (255, 0, 255) and sized and
 * pixel-ratioed by Scale, so it is painted in 10 x 10 logical coordinates.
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
// Survey icons (16 x 16) and sort arrows (10 x 10)

namespace {

void IconAP(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 74, 84));
    p.drawRect(QRectF(3, 1, 1.5, 8));
    p.drawRect(QRectF(11.5, 1, 1.5, 8));
    QLinearGradient g(0, 8, 0, 14);
    g.setColorAt(0, QColor(250, 251, 253));
    g.setColorAt(1, QColor(180, 190, 204));
    p.setPen(QPen(QColor(90, 104, 124), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 8.5, 13, 5.5), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 80));
    p.drawRect(QRectF(9, 10.5, 1.5, 1.5));
    p.setBrush(QColor(40, 130, 240));
    p.drawRect(QRectF(11.5, 10.5, 1.5, 1.5));
}

void IconAdapter(QPainter& p)
{
    // A USB wireless adapter with its signal.
    QLinearGradient g(0, 6, 0, 14);
    g.setColorAt(0, QColor(90, 150, 230));
    g.setColorAt(1, QColor(30, 80, 170));
    p.setPen(QPen(QColor(20, 50, 110), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 7.5, 10, 6), 1.5, 1.5);
    p.setBrush(QColor(200, 206, 214));
    p.setPen(QPen(QColor(120, 126, 136), 1));
    p.drawRect(QRectF(11.5, 8.5, 3, 4));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 130, 225), 1.2, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree, so each wave spans 100 or 90 degrees around the
    // top.
    p.drawArc(QRectF(3.5, 3, 6, 6), 40 * 16, 100 * 16);
    p.drawArc(QRectF(1, 0.5, 11, 11), 45 * 16, 90 * 16);
}

void IconLock(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(120, 90, 10), 1.3));
    // The span from 0 to 180 degrees is the upper half of the ellipse, so the shackle's ends drop
    // into the top of the body drawn below.
    p.drawArc(QRectF(10, 5.5, 5, 6), 0, 180 * 16);
    QLinearGradient g(0, 9, 0, 16);
    g.setColorAt(0, QColor(255, 220, 90));
    g.setColorAt(1, QColor(210, 150, 20));
    p.setPen(QPen(QColor(130, 90, 0), 1));
    p.setBrush(g);
    p.drawRect(QRectF(9, 9, 6.5, 6.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 0));
    p.drawRect(QRectF(11.8, 11, 1, 2.5));
}

// filled is how many of the five bars are lit, counted from the left: 1 is red, 2 or 3 amber, 4 or
// more blue. Index 4 gives one bar and index 8 gives all five.
void IconSignal(QPainter& p, int filled)
{
    QColor on;
    if (filled == 1) {
        on = QColor(220, 40, 40);
    } else if (filled <= 3) {
        on = QColor(235, 190, 20);
    } else {
        on = QColor(30, 100, 220);
    }
    // Antialiasing is turned off so the integer bars fill whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 5; ++i) {
        // Bar i is 2 wide at x = 1 + 3i and 3 + 3i high, resting on row 14. Bar 0 covers rows 12
        // to 14, and bar 4 covers rows 0 to 14.
        const int h = 3 + i * 3;
        const QRect bar(1 + i * 3, 15 - h, 2, h);
        if (i < filled) {
            p.fillRect(bar, on);
            // Each lit bar gets a lighter one-pixel stripe down its left edge.
            p.fillRect(QRect(bar.left(), bar.top(), 1, bar.height()), on.lighter(130));
        } else {
            p.fillRect(bar, QColor(200, 204, 210));
        }
    }
}

} // namespace

QImage TypeIcon(int index)
{
    QImage img = Canvas(16, 16);
    QPainter p(&img);
    Aa(p);
    switch (index) {
    case 0:
        IconAP(p);
        break;
    case 1:
        IconAdapter(p);
        break;
    case 2:
        IconAP(p);
        IconLock(p);
        break;
    case 3:
        IconAdapter(p);
        IconLock(p);
        break;
    default:
        IconSignal(p, index - 3);
        break;
    }
    return img;
}

QImage SortArrow(bool up)
{
    QImage img(10 * Scale(), 10 * Scale(), QImage::Format_RGB32);
    img.setDevicePixelRatio(Scale());
    img.fill(qRgb(255, 0, 255));
    QPainter p(&img);
    // The arrow rows must land on exact pixels, with no blended edge against the key colour.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 90, 120));
    // A solid triangle, 7 pixels wide and 4 high, centred.
    for (int i = 0; i < 4; ++i) {
        // Row i is 1 + 2i wide, starting at x = 4 - i. Pointing up puts the 1-pixel tip on row 3
        // and the 7-pixel base on row 6, spanning x 1 to 7; pointing down swaps them.
        const int y = up ? 3 + i : 6 - i;
        p.fillRect(QRect(4 - i, y, 1 + 2 * i, 1), QColor(70, 90, 120));
    }
    return img;
}

} // namespace artwork
