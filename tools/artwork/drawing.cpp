/*
 * Holds shared drawing state and the primitives every picture is built from. Two globals steer all
 * output: the font family, changed by LoadFonts, and the scale factor set by SetScale. Canvas
 * multiplies the scale into the pixel size and records it as the device pixel ratio, so callers
 * paint in logical coordinates. The Draw helpers each save painter state, paint one object sized
 * from the rectangle or point they are given, and restore it, so they can be called in any order
 * on one painter. Later draws cover earlier ones, so callers order them back to front.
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

namespace {

// The family used by Font. It stays at this default unless LoadFonts finds a family in the loaded
// file.
QString g_family = QStringLiteral("DejaVu Sans");

} // namespace

// Registers a regular and a bold font file from a fixed directory; only the regular file's family
// name is taken. Must run before Font for the loaded family to apply. A failed load leaves the
// default family in place.
void LoadFonts()
{
    const QString dir = QStringLiteral("/usr/share/wine/fonts/");
    const int id = QFontDatabase::addApplicationFont(dir + QStringLiteral("tahoma.ttf"));
    QFontDatabase::addApplicationFont(dir + QStringLiteral("tahomabd.ttf"));
    if (id >= 0) {
        const QStringList fams = QFontDatabase::applicationFontFamilies(id);
        if (!fams.isEmpty()) {
            g_family = fams.first();
        }
    }
}

QFont Font(double px, bool bold)
{
    QFont f(g_family);
    // The pixel size is rounded to the nearest integer, so 10.6 becomes 11. Hinting is off, so
    // outlines are not snapped to the pixel grid.
    f.setPixelSize(int(std::lround(px)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Unlike Font, this always uses the fixed family regardless of LoadFonts, and it takes a numeric
// weight instead of a bold flag.
QFont TitleFont(double px, int weight)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(std::lround(px)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

namespace {
int g_scale = 1;
} // namespace

void SetScale(int scale)
{
    // Values below 1 clamp to 1, so SetScale(0) or a negative scale gives scale 1.
    g_scale = scale < 1 ? 1 : scale;
}

int Scale()
{
    return g_scale;
}

QImage Canvas(int w, int h, QColor fill)
{
    // Pixel dimensions are the logical size times the scale: 85×21 at scale 2 is 170×42. The
    // device pixel ratio lets a painter on this image keep using the logical 85×21 coordinates.
    QImage img(w * g_scale, h * g_scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(g_scale);
    img.fill(fill);
    return img;
}

// Render hints belong to one painter, so each picture calls this right after creating its
// QPainter.
void Aa(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// ----------------------------------------------------------------------------------------------
// Drawn objects

// The access point: a white enclosure seen slightly from above, antennas, status lights, badge.
void DrawAccessPoint(QPainter& p, const QRectF& r, bool antennas, bool glow)
{
    p.save();
    const double w = r.width();
    const double h = r.height();
    // The top face takes 28% of the height and the front face the rest; for h = 38 the top is
    // 10.64 high.
    const double topH = h * 0.28;
    const QRectF front(r.left(), r.top() + topH, w, h - topH);

    if (glow) {
        QRadialGradient g(r.center(), w * 0.9);
        g.setColorAt(0, QColor(90, 170, 255, 90));
        g.setColorAt(1, QColor(90, 170, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(r.center(), w * 0.95, h * 1.3);
    }
    // Shadow.
    p.setPen(Qt::NoPen);
    QRadialGradient sh(QPointF(r.center().x(), r.bottom() + h * 0.06), w * 0.6);
    sh.setColorAt(0, QColor(0, 0, 0, 90));
    sh.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(sh);
    p.drawEllipse(QPointF(r.center().x(), r.bottom() + h * 0.05), w * 0.6, h * 0.12);

    if (antennas) {
        // Antennas are at least 2.5 wide. They start 0.85·h above the top and reach 0.1·h down,
        // and are drawn before the top face so the enclosure covers their lower ends.
        const double aw = std::max(2.5, w * 0.035);
        for (double fx : { 0.16, 0.84 }) {
            const double x = r.left() + w * fx;
            QRectF ant(x - aw / 2, r.top() - h * 0.85, aw, h * 0.95);
            QLinearGradient ag(ant.topLeft(), ant.topRight());
            ag.setColorAt(0, QColor(70, 74, 82));
            ag.setColorAt(0.5, QColor(130, 136, 146));
            ag.setColorAt(1, QColor(55, 58, 64));
            p.setBrush(ag);
            p.drawRoundedRect(ant, aw / 2, aw / 2);
            p.setBrush(QColor(50, 52, 58));
            p.drawRoundedRect(QRectF(x - aw * 0.9, r.top() + topH * 0.2, aw * 1.8, topH * 0.7), 1.5, 1.5);
        }
    }
    // Top face.
    QPainterPath top;
    // The top face is a trapezoid whose back edge is 6% narrower on each side, which gives the
    // slanted look from above.
    const double inset = w * 0.06;
    top.moveTo(r.left() + inset, r.top());
    top.lineTo(r.right() - inset, r.top());
    top.lineTo(r.right(), r.top() + topH);
    top.lineTo(r.left(), r.top() + topH);
    top.closeSubpath();
    QLinearGradient tg(r.topLeft(), QPointF(r.left(), r.top() + topH));
    tg.setColorAt(0, QColor(250, 251, 253));
    tg.setColorAt(1, QColor(222, 228, 236));
    p.setBrush(tg);
    p.setPen(QPen(QColor(160, 170, 184), std::max(0.8, w * 0.006)));
    p.drawPath(top);
    // Front face.
    QLinearGradient fg(front.topLeft(), front.bottomLeft());
    fg.setColorAt(0, QColor(246, 248, 251));
    fg.setColorAt(0.55, QColor(226, 231, 238));
    fg.setColorAt(1, QColor(196, 204, 216));
    p.setBrush(fg);
    p.drawRoundedRect(front, h * 0.08, h * 0.08);
    // Blue trim line.
    const double trimY = front.top() + front.height() * 0.72;
    QLinearGradient trim(front.left(), 0, front.right(), 0);
    trim.setColorAt(0, QColor(30, 110, 200, 0));
    trim.setColorAt(0.2, QColor(30, 120, 215));
    trim.setColorAt(0.8, QColor(30, 120, 215));
    trim.setColorAt(1, QColor(30, 110, 200, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(trim);
    p.drawRect(QRectF(front.left() + 2, trimY, front.width() - 4, std::max(1.0, h * 0.035)));
    // Status lights.
    const double led = std::max(2.0, h * 0.07);
    const QColor leds[]
        = { QColor(60, 220, 90), QColor(60, 220, 90), QColor(70, 160, 255), QColor(255, 190, 40) };
    double lx = front.left() + front.width() * 0.58;
    const double ly = front.top() + front.height() * 0.38;
    for (const QColor& c : leds) {
        QRadialGradient lg(QPointF(lx, ly), led * 1.6);
        lg.setColorAt(0, c.lighter(150));
        lg.setColorAt(0.45, c);
        lg.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
        p.setBrush(lg);
        p.drawEllipse(QPointF(lx, ly), led * 1.4, led * 1.4);
        lx += led * 3.2;
    }
    // Badge.
    if (h > 26) {
        p.setPen(QColor(40, 70, 110));
        p.setFont(TitleFont(std::max(6.0, h * 0.17), QFont::Bold));
        p.drawText(QRectF(front.left() + w * 0.06, front.top(), w * 0.5, front.height() * 0.72),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRX-512"));
    }
    p.restore();
}

// Draws n concentric arcs about c with radius r0 + step·i, each at col's alpha scaled by 1 −
// 0.22·i; with three rings the factors are 1, 0.78 and 0.56. Angles are in degrees
// counter-clockwise from 3 o'clock and are converted to Qt's sixteenths.
void DrawWaves(QPainter& p, QPointF c, double r0, double step, int n, QColor col, double startDeg,
    double spanDeg, double width)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < n; ++i) {
        QColor cc = col;
        cc.setAlphaF(static_cast<float>(col.alphaF() * (1.0 - 0.22 * i)));
        p.setPen(QPen(cc, width, Qt::SolidLine, Qt::RoundCap));
        const double rr = r0 + step * i;
        p.drawArc(QRectF(c.x() - rr, c.y() - rr, 2 * rr, 2 * rr), int(startDeg * 16), int(spanDeg * 16));
    }
    p.restore();
}

void DrawComputer(QPainter& p, const QRectF& r)
{
    p.save();
    // The screen takes the top 72% of r. The stand neck runs from 72% to 88% of the height, and
    // the foot fills the bottom 10%.
    const QRectF screen(r.left(), r.top(), r.width(), r.height() * 0.72);
    p.setPen(QPen(QColor(60, 66, 76), 1.2));
    QLinearGradient bez(screen.topLeft(), screen.bottomLeft());
    bez.setColorAt(0, QColor(88, 94, 106));
    bez.setColorAt(1, QColor(48, 52, 60));
    p.setBrush(bez);
    p.drawRoundedRect(screen, 3, 3);
    const QRectF glass = screen.adjusted(3, 3, -3, -6);
    QLinearGradient gg(glass.topLeft(), glass.bottomRight());
    gg.setColorAt(0, QColor(120, 190, 250));
    gg.setColorAt(1, QColor(30, 90, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(gg);
    p.drawRect(glass);
    p.setBrush(QColor(255, 255, 255, 50));
    // A translucent white triangle across the glass's top-left corner serves as a reflection.
    QPainterPath shine;
    shine.moveTo(glass.topLeft());
    shine.lineTo(glass.left() + glass.width() * 0.55, glass.top());
    shine.lineTo(glass.left(), glass.top() + glass.height() * 0.7);
    shine.closeSubpath();
    p.drawPath(shine);
    p.setBrush(QColor(90, 96, 108));
    const double cx = r.center().x();
    p.drawRect(QRectF(cx - r.width() * 0.06, screen.bottom(), r.width() * 0.12, r.height() * 0.16));
    p.drawRoundedRect(
        QRectF(cx - r.width() * 0.28, r.bottom() - r.height() * 0.1, r.width() * 0.56, r.height() * 0.1), 2,
        2);
    p.restore();
}

void DrawLaptop(QPainter& p, const QRectF& r)
{
    p.save();
    // The lid is 80% wide and centred. The keyboard base is a trapezoid that widens from the lid's
    // width to the full width of r.
    const QRectF lid(r.left() + r.width() * 0.1, r.top(), r.width() * 0.8, r.height() * 0.68);
    p.setPen(QPen(QColor(70, 76, 86), 1));
    p.setBrush(QColor(80, 86, 98));
    p.drawRoundedRect(lid, 2, 2);
    QLinearGradient gg(lid.topLeft(), lid.bottomRight());
    gg.setColorAt(0, QColor(130, 200, 255));
    gg.setColorAt(1, QColor(40, 100, 180));
    p.setPen(Qt::NoPen);
    p.setBrush(gg);
    p.drawRect(lid.adjusted(2, 2, -2, -2));
    QPainterPath base;
    base.moveTo(lid.left(), lid.bottom());
    base.lineTo(lid.right(), lid.bottom());
    base.lineTo(r.right(), r.bottom());
    base.lineTo(r.left(), r.bottom());
    base.closeSubpath();
    QLinearGradient bg(QPointF(0, lid.bottom()), QPointF(0, r.bottom()));
    bg.setColorAt(0, QColor(200, 206, 214));
    bg.setColorAt(1, QColor(150, 158, 170));
    p.setBrush(bg);
    p.setPen(QPen(QColor(110, 116, 128), 0.8));
    p.drawPath(base);
    p.restore();
}

// A four-port router seen from the back: WAN and LAN 1-4 ports, antennas.
void DrawRouter(QPainter& p, const QRectF& r, QList<QPointF>* lanPorts)
{
    p.save();
    p.setPen(Qt::NoPen);
    for (double fx : { 0.1, 0.9 }) {
        QLinearGradient ag(
            QPointF(r.left() + r.width() * fx - 2, 0), QPointF(r.left() + r.width() * fx + 2, 0));
        ag.setColorAt(0, QColor(40, 42, 48));
        ag.setColorAt(0.5, QColor(100, 104, 112));
        ag.setColorAt(1, QColor(40, 42, 48));
        p.setBrush(ag);
        p.drawRoundedRect(
            QRectF(r.left() + r.width() * fx - 2.5, r.top() - r.height() * 0.9, 5, r.height()), 2.5, 2.5);
    }
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, QColor(74, 80, 92));
    body.setColorAt(1, QColor(34, 38, 46));
    p.setBrush(body);
    p.setPen(QPen(QColor(20, 22, 28), 1));
    p.drawRoundedRect(r, 6, 6);
    // Ports.
    const double pw = r.width() * 0.11;
    const double ph = r.height() * 0.38;
    const double py = r.top() + r.height() * 0.46;
    p.setFont(Font(9, true));
    for (int i = 0; i < 5; ++i) {
        // Ports are pw wide at a spacing of 1.45·pw, with an extra half-port gap after WAN. For
        // width 176, pw = 19.36, WAN starts 17.6 in and LAN 1 starts 55.35 in.
        const double px = r.left() + r.width() * 0.1 + i * (pw * 1.45) + (i > 0 ? pw * 0.5 : 0);
        const QRectF port(px, py, pw, ph);
        p.setPen(QPen(QColor(150, 156, 166), 1));
        // The WAN port is tinted blue; the LAN ports are near black.
        p.setBrush(i == 0 ? QColor(28, 60, 110) : QColor(18, 20, 24));
        p.drawRect(port);
        p.setBrush(QColor(200, 170, 60));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(port.left() + pw * 0.2, port.top() + 1.5, pw * 0.6, 2));
        p.setPen(QColor(215, 220, 228));
        // Port labels sit in a 12-pixel band just above each port, widened 6 pixels on each side
        // and bottom-aligned toward the port.
        p.drawText(QRectF(px - 6, port.top() - 13, pw + 12, 12), Qt::AlignHCenter | Qt::AlignBottom,
            i == 0 ? QStringLiteral("WAN") : QString::number(i));
        if (i > 0 && lanPorts) {
            lanPorts->append(QPointF(port.center().x(), port.bottom()));
        }
    }
    p.setPen(QColor(120, 200, 255));
    p.setFont(Font(9, true));
    p.drawText(QRectF(r.right() - r.width() * 0.22, r.bottom() - 12, r.width() * 0.2, 11), Qt::AlignRight,
        QStringLiteral("LAN"));
    p.restore();
}

// Draws the path three times: a darker outline 2 pixels wider, then the body colour, then a thin
// lighter highlight at 30% of the width. The highlight is shifted up and left by 15% of the width,
// giving a rounded sheen.
void DrawCable(QPainter& p, const QPainterPath& path, QColor col, double width)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(col.darker(160), width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(col, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(col.lighter(150), width * 0.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path.translated(-width * 0.15, -width * 0.15));
    p.restore();
}

// Draws a connector at 'at', rotated by angleDeg. In local coordinates the 10×14 body sits above
// the origin (y from −14 to 0), with a light contact strip along its bottom, so the contact end
// lies at 'at'.
void DrawPlug(QPainter& p, QPointF at, double angleDeg, QColor col)
{
    p.save();
    p.translate(at);
    p.rotate(angleDeg);
    p.setPen(QPen(col.darker(170), 1));
    p.setBrush(col);
    p.drawRoundedRect(QRectF(-5, -14, 10, 14), 2, 2);
    p.setBrush(QColor(220, 225, 230));
    p.drawRect(QRectF(-3.5, -3, 7, 3));
    p.restore();
}

void StepBadge(QPainter& p, QPointF c, const QString& n)
{
    p.save();
    // The highlight centre is offset 3 pixels up and left of the disc centre. The white text is
    // centred in the 26×26 square around c.
    QRadialGradient g(c - QPointF(3, 3), 16);
    g.setColorAt(0, QColor(90, 170, 250));
    g.setColorAt(1, QColor(20, 90, 180));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(g);
    p.drawEllipse(c, 13, 13);
    p.setPen(Qt::white);
    p.setFont(TitleFont(15));
    p.drawText(QRectF(c.x() - 13, c.y() - 13, 26, 26), Qt::AlignCenter, n);
    p.restore();
}

// Word wrapping is always added to the given alignment, so long text breaks within r instead of
// running past it.
void Label(QPainter& p, const QRectF& r, const QString& text, QColor col, double px, bool bold, int align)
{
    p.save();
    p.setPen(col);
    p.setFont(Font(px, bold));
    p.drawText(r, align | Qt::TextWordWrap, text);
    p.restore();
}

} // namespace artwork
