/*
 * Paints the full-size background pictures of the setup wizard and its autorun screen. Each
 * function opens a QPainter on a fresh image from Canvas, turns on antialiasing with Aa and lays
 * gradients, strokes, text and drawn objects back to front, so later fills cover earlier ones.
 * BGMain, FrameBG and BGAutorun are 600 wide; BGProgress is 190 x 50. PaintBanner is the shared
 * top banner used by BGMain.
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
// Backgrounds

namespace {

void PaintBanner(QPainter& p, const QRectF& r)
{
    // A horizontal gradient darkens the banner's left side, where the title text sits.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(8, 28, 60));
    g.setColorAt(0.6, QColor(18, 64, 128));
    g.setColorAt(1, QColor(28, 98, 176));
    p.fillRect(r, g);
    // Flowing light lines.
    p.save();
    // The clip keeps the curves, which end 10 px past the right edge, and the glow inside the
    // banner; save and restore keep it from reaching later drawing.
    p.setClipRect(r);
    for (int i = 0; i < 7; ++i) {
        QPainterPath path;
        // Seven curves start at 25 % of the height and step down 10 % each, ending at 85 %. Their
        // alpha rises from 18 to 54.
        const double y0 = r.top() + r.height() * (0.25 + 0.1 * i);
        path.moveTo(r.left() + r.width() * 0.25, y0 + 40);
        path.cubicTo(r.left() + r.width() * 0.5, y0 - 50, r.left() + r.width() * 0.7, y0 + 60, r.right() + 10,
            y0 - 20);
        p.setPen(QPen(QColor(140, 200, 255, 18 + 6 * i), 1.2));
        p.drawPath(path);
    }
    // A faint glow of radius 160 sits 120 px left of the right edge, behind where BGMain draws the
    // access point.
    QRadialGradient glow(QPointF(r.right() - 120, r.top() + r.height() * 0.55), 160);
    glow.setColorAt(0, QColor(120, 190, 255, 70));
    glow.setColorAt(1, QColor(120, 190, 255, 0));
    p.fillRect(r, glow);
    p.restore();
}

} // namespace

QImage BGMain()
{
    QImage img = Canvas(600, 450, Qt::white);
    QPainter p(&img);
    Aa(p);
    // Regions from top to bottom: banner 0 to 105, page area 105 to 429, footer 429 to 450.
    PaintBanner(p, QRectF(0, 0, 600, 105));
    // Product name and the wizard's title.
    p.setPen(Qt::white);
    p.setFont(TitleFont(30, QFont::Bold));
    p.drawText(QRectF(24, 14, 340, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRX-512"));
    p.setPen(QColor(170, 210, 250));
    p.setFont(TitleFont(13, QFont::Normal));
    p.drawText(QRectF(26, 52, 360, 20), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("300 Mbps Wireless-N PoE Access Point"));
    p.setPen(QColor(255, 255, 255, 220));
    p.setFont(TitleFont(15, QFont::DemiBold));
    p.drawText(QRectF(26, 74, 360, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Setup Wizard"));
    DrawWaves(p, QPointF(508, 44), 14, 9, 4, QColor(160, 215, 255, 200), 35, 110, 2.2);
    DrawAccessPoint(p, QRectF(448, 50, 120, 40), true, true);
    // Accent line under the banner.
    QLinearGradient acc(0, 0, 600, 0);
    acc.setColorAt(0, QColor(255, 170, 40));
    acc.setColorAt(1, QColor(255, 120, 30));
    // The accent fills the banner's last two rows, 103 to 105, over the banner.
    p.fillRect(QRectF(0, 103, 600, 2), acc);
    // The page area (pages cover it with their own background).
    QLinearGradient pg(0, 105, 0, 429);
    pg.setColorAt(0, QColor(252, 253, 255));
    pg.setColorAt(1, QColor(226, 236, 247));
    p.fillRect(QRectF(0, 105, 600, 324), pg);
    // Footer.
    QLinearGradient fg(0, 429, 0, 450);
    fg.setColorAt(0, QColor(22, 52, 96));
    fg.setColorAt(1, QColor(10, 30, 62));
    p.fillRect(QRectF(0, 429, 600, 21), fg);
    p.setPen(QColor(160, 195, 235));
    p.setFont(Font(10));
    p.drawText(QRectF(14, 429, 572, 21), Qt::AlignVCenter | Qt::AlignLeft,
        QStringLiteral("IEEE 802.11n  \u00b7  2x2 MIMO  \u00b7  802.3af Power over Ethernet"));
    p.drawText(QRectF(14, 429, 572, 21), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("QRX-512"));
    return img;
}

QImage FrameBG()
{
    QImage img = Canvas(600, 323, Qt::white);
    QPainter p(&img);
    Aa(p);
    QLinearGradient g(0, 0, 0, 323);
    g.setColorAt(0, QColor(252, 253, 255));
    g.setColorAt(0.7, QColor(238, 244, 251));
    g.setColorAt(1, QColor(222, 233, 246));
    p.fillRect(img.rect(), g);
    // Soft sweeping arcs in the lower right.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i) {
        // Rings grow by 26 px and fade from alpha 26 to 11.
        p.setPen(QPen(QColor(120, 170, 225, 26 - 3 * i), 1.4));
        const double rr = 160 + 26 * i;
        // The centre, (640, 360), lies outside the 600 x 323 canvas, so only arcs show in the
        // lower right.
        p.drawEllipse(QPointF(640, 360), rr, rr * 0.72);
    }
    // Button bar shading along the bottom.
    QLinearGradient bar(0, 280, 0, 323);
    bar.setColorAt(0, QColor(255, 255, 255, 0));
    bar.setColorAt(1, QColor(200, 218, 240, 120));
    p.fillRect(QRectF(0, 280, 600, 43), bar);
    p.setPen(QColor(200, 214, 232));
    // The half-pixel y centres the 1 px line on one pixel row.
    p.drawLine(QPointF(12, 282.5), QPointF(588, 282.5));
    return img;
}

QImage BGProgress()
{
    QImage img = Canvas(190, 50, Qt::white);
    QPainter p(&img);
    Aa(p);
    QLinearGradient g(0, 0, 0, 50);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(224, 236, 250));
    p.fillRect(img.rect(), g);
    QLinearGradient acc(0, 0, 190, 0);
    acc.setColorAt(0, QColor(20, 70, 140));
    acc.setColorAt(1, QColor(40, 130, 220));
    p.fillRect(QRectF(0, 0, 190, 3), acc);
    p.setPen(QColor(90, 126, 168));
    p.setBrush(Qt::NoBrush);
    // With antialiasing off, the 189 x 49 rectangle puts its one-pixel outline on the canvas's
    // outermost pixels in scale-1 coordinates.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawRect(0, 0, 189, 49);
    return img;
}

QImage BGAutorun()
{
    QImage img = Canvas(600, 450, QColor(8, 18, 36));
    QPainter p(&img);
    Aa(p);
    QRadialGradient g(QPointF(170, 250), 420);
    g.setColorAt(0, QColor(30, 78, 140));
    g.setColorAt(0.5, QColor(14, 38, 76));
    g.setColorAt(1, QColor(6, 14, 30));
    p.fillRect(img.rect(), g);
    // Light streaks.
    for (int i = 0; i < 9; ++i) {
        QPainterPath path;
        // Nine streaks start every 14 px from y 300, and their alpha rises from 14 to 54.
        const double y0 = 300 + i * 14;
        path.moveTo(-20, y0);
        path.cubicTo(160, y0 - 120 + i * 6, 360, y0 + 60, 620, y0 - 170 + i * 4);
        p.setPen(QPen(QColor(120, 190, 255, 14 + 5 * i), 1.3));
        p.drawPath(path);
    }
    // Title.
    p.setPen(Qt::white);
    p.setFont(TitleFont(38, QFont::Bold));
    p.drawText(QRectF(34, 28, 400, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRX-512"));
    p.setPen(QColor(160, 205, 250));
    p.setFont(TitleFont(14, QFont::Normal));
    p.drawText(QRectF(36, 76, 420, 22), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("300 Mbps Wireless-N PoE Access Point"));
    // The gradient ends fully transparent at x 236, so the last 20 px of the 220 px accent stay
    // invisible.
    QLinearGradient acc(36, 0, 236, 0);
    acc.setColorAt(0, QColor(255, 170, 40));
    acc.setColorAt(1, QColor(255, 120, 30, 0));
    p.fillRect(QRectF(36, 104, 220, 2), acc);
    // The product with its radio waves.
    DrawWaves(p, QPointF(170, 230), 40, 22, 5, QColor(150, 210, 255, 170), 30, 120, 3);
    DrawAccessPoint(p, QRectF(60, 240, 220, 74), true, true);
    // Reflection.
    p.setPen(Qt::NoPen);
    QLinearGradient refl(0, 330, 0, 370);
    refl.setColorAt(0, QColor(255, 255, 255, 28));
    refl.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(refl);
    // A faint rounded band under the access point suggests its reflection.
    p.drawRoundedRect(QRectF(62, 330, 216, 30), 6, 6);
    // The menu column.
    p.setPen(QColor(140, 190, 240, 90));
    p.drawLine(QPointF(340, 140), QPointF(340, 400));
    p.setPen(QColor(170, 210, 250));
    p.setFont(Font(12, true));
    p.drawText(
        QRectF(356, 118, 197, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Installation CD"));
    p.setPen(QColor(120, 150, 190));
    p.setFont(Font(10));
    p.drawText(QRectF(20, 420, 560, 20), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Insert the CD, choose Setup Wizard and follow the steps on the screen."));
    return img;
}

} // namespace artwork
