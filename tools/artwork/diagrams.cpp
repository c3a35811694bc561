/*
 * Paints the setup step pictures and the two operating-mode pictures as fixed-size scaled images.
 * Each function makes a canvas with Canvas, enables antialiasing with Aa and lays a
 * white-to-pale-blue vertical gradient. It then composes the scene from the shared drawing helpers
 * at hard-coded logical coordinates. Tutorial relies on DrawRouter reporting its LAN port
 * positions, so the cables end exactly on the ports. The two step pictures close with a dark blue
 * bar carrying the instruction text.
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
// Tutorial diagrams and mode pictures

QImage Tutorial()
{
    // The step pictures share one layout: a numbered badge at the top left, a title beside it, the
    // scene in the middle and an instruction bar along the bottom.
    QImage img = Canvas(516, 270, Qt::white);
    QPainter p(&img);
    Aa(p);
    QLinearGradient bg(0, 0, 0, 270);
    bg.setColorAt(0, QColor(255, 255, 255));
    bg.setColorAt(1, QColor(236, 243, 251));
    p.fillRect(img.rect(), bg);
    // The badge is centred at (24, 24) with radius 13, so the title starting at x = 44 clears it
    // by 7 pixels.
    StepBadge(p, QPointF(24, 24), QStringLiteral("1"));
    Label(p, QRectF(44, 12, 460, 24), QStringLiteral("Connect the access point to your network"),
        QColor(20, 60, 120), 15, true, Qt::AlignLeft | Qt::AlignVCenter);

    // Computers on the local network.
    const QRectF pcs[] = { QRectF(22, 62, 62, 52), QRectF(22, 140, 62, 52) };
    // Two computers are stacked at y = 62 and y = 140; the array is reused below to start each
    // cable.
    for (const QRectF& r : pcs) {
        DrawComputer(p, r);
    }
    Label(p, QRectF(6, 196, 94, 30), QStringLiteral("Computers"), QColor(60, 70, 86), 11, true);

    // Router, seen from the back.
    QList<QPointF> lan;
    // lan starts empty and DrawRouter appends the bottom-centre of LAN ports 1 to 4 in order.
    // Afterwards lan[0] to lan[3] are valid, and index i is port i + 1.
    const QRectF router(150, 108, 176, 46);
    DrawRouter(p, router, &lan);
    Label(p, QRectF(176, 84, 124, 16), QStringLiteral("Router"), QColor(60, 70, 86), 11, true);

    // Network cables from the computers to router LAN 1 and 2.
    const QColor grey(150, 160, 175);
    for (int i = 0; i < 2; ++i) {
        QPainterPath c;
        // Each cable leaves the computer 6 pixels inside its right edge, at 85% of its height. The
        // second control point sits 60 pixels below the port, so the curve rises into the port
        // vertically and ends 4 pixels below its bottom.
        const QPointF from(pcs[i].right() - 6, pcs[i].top() + pcs[i].height() * 0.85);
        c.moveTo(from);
        c.cubicTo(from + QPointF(40, 0), lan[i] + QPointF(0, 60), lan[i] + QPointF(0, 4));
        DrawCable(p, c, grey, 3);
    }

    // The access point.
    const QRectF ap(380, 120, 112, 38);
    // The waves are drawn before the access point, so the device body covers their lower ends.
    // They are three arcs from radius 12 in steps of 8, swept 110° from 35°.
    DrawWaves(p, QPointF(436, 96), 12, 8, 3, QColor(40, 130, 225, 200), 35, 110, 2);
    // At a height of 38, which is above the 26 threshold, the access point also draws its text
    // badge.
    DrawAccessPoint(p, ap, true, false);
    Label(p, QRectF(364, 170, 144, 16), QStringLiteral("Access Point"), QColor(60, 70, 86), 11, true);
    // Its LAN port.
    const QRectF apPort(ap.left() + ap.width() * 0.16, ap.bottom() - 11, 13, 9);
    p.setPen(QPen(QColor(90, 96, 108), 1));
    p.setBrush(QColor(24, 26, 30));
    p.drawRect(apPort);

    // The highlighted cable: router LAN 4 to the access point's LAN port.
    QPainterPath main;
    // The highlighted cable runs from 4 pixels below router LAN 4, down and across, into the
    // bottom-centre of the access point's port.
    const QPointF a = lan[3] + QPointF(0, 4);
    const QPointF b(apPort.center().x(), apPort.bottom());
    main.moveTo(a);
    main.cubicTo(a + QPointF(0, 70), b + QPointF(-20, 70), b);
    DrawCable(p, main, QColor(255, 140, 20), 4.5);
    // DrawPlug's body extends 14 pixels above the point it is given. Offsetting by 14 makes each
    // plug cover the 14 pixels of cable just below each end.
    DrawPlug(p, a + QPointF(0, 14), 0, QColor(255, 150, 40));
    DrawPlug(p, b + QPointF(0, 14), 0, QColor(255, 150, 40));
    // Callouts.
    auto callout = [&](QPointF at, const QString& t) {
        p.save();
        p.setFont(Font(10, true));
        const double tw = QFontMetricsF(p.font()).horizontalAdvance(t) + 12;
        const QRectF box(at.x() - tw / 2, at.y(), tw, 17);
        p.setPen(QPen(QColor(230, 120, 10), 1));
        p.setBrush(QColor(255, 246, 230));
        p.drawRoundedRect(box, 8, 8);
        p.setPen(QColor(170, 80, 0));
        p.drawText(box, Qt::AlignCenter, t);
        p.restore();
    };
    callout(QPointF(lan[3].x() + 6, 192), QStringLiteral("LAN port"));
    // This callout is shifted 40 pixels right of the access point's port rather than centred on
    // it.
    callout(QPointF(b.x() + 40, 192), QStringLiteral("LAN (PoE)"));

    // The instruction.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 70, 140));
    p.drawRoundedRect(QRectF(10, 226, 496, 36), 6, 6);
    // Label word-wraps, so this sentence can break onto a second line inside the 36-pixel bar.
    Label(p, QRectF(20, 226, 476, 36),
        QStringLiteral("Connect an Ethernet cable from a LAN port of the router to the LAN port of the "
                       "access point."),
        Qt::white, 12, true, Qt::AlignCenter);
    return img;
}

QImage Tutorial2()
{
    // 552×240 logical pixels. The scene is the enlarged rear panel on the right and the adapter
    // and outlet on the left.
    QImage img = Canvas(552, 240, Qt::white);
    QPainter p(&img);
    Aa(p);
    QLinearGradient bg(0, 0, 0, 240);
    bg.setColorAt(0, QColor(255, 255, 255));
    bg.setColorAt(1, QColor(236, 243, 251));
    p.fillRect(img.rect(), bg);
    StepBadge(p, QPointF(24, 24), QStringLiteral("2"));
    Label(p, QRectF(44, 12, 480, 24), QStringLiteral("Power on the access point"), QColor(20, 60, 120), 15,
        true, Qt::AlignLeft | Qt::AlignVCenter);

    // Rear panel of the access point, enlarged.
    const QRectF panel(196, 58, 330, 100);
    QLinearGradient pg(panel.topLeft(), panel.bottomLeft());
    pg.setColorAt(0, QColor(244, 246, 250));
    pg.setColorAt(1, QColor(200, 208, 220));
    p.setPen(QPen(QColor(140, 150, 166), 1.2));
    p.setBrush(pg);
    p.drawRoundedRect(panel, 10, 10);
    Label(p, QRectF(panel.left() + 12, panel.top() + 6, 200, 14), QStringLiteral("QRX-512  rear panel"),
        QColor(90, 100, 118), 10, true, Qt::AlignLeft);
    // LAN (PoE) port.
    const QRectF lanPort(panel.left() + 30, panel.top() + 38, 36, 28);
    p.setPen(QPen(QColor(100, 106, 118), 1.2));
    p.setBrush(QColor(26, 28, 34));
    p.drawRect(lanPort);
    p.setBrush(QColor(200, 170, 60));
    p.setPen(Qt::NoPen);
    // A thin gold strip near the top of the port stands for the contacts; the router ports use the
    // same colour.
    p.drawRect(QRectF(lanPort.left() + 8, lanPort.top() + 3, 20, 3));
    Label(p, QRectF(lanPort.left() - 14, lanPort.bottom() + 6, 64, 14), QStringLiteral("LAN (PoE)"),
        QColor(60, 70, 86), 10, true);
    // Power jack.
    const QPointF jack(panel.left() + 150, panel.top() + 52);
    p.setPen(QPen(QColor(90, 96, 108), 1.5));
    p.setBrush(QColor(40, 42, 48));
    // An outer dark ring of radius 11 with a light pin of radius 3 at the centre.
    p.drawEllipse(jack, 11, 11);
    p.setBrush(QColor(190, 196, 204));
    p.drawEllipse(jack, 3, 3);
    Label(p, QRectF(jack.x() - 40, jack.y() + 20, 80, 14), QStringLiteral("DC 12V"), QColor(60, 70, 86), 10,
        true);
    // Power switch, set to On.
    const QRectF sw(panel.left() + 232, panel.top() + 36, 58, 30);
    p.setPen(QPen(QColor(90, 96, 108), 1.2));
    p.setBrush(QColor(50, 54, 62));
    p.drawRoundedRect(sw, 4, 4);
    QLinearGradient kg(sw.topLeft(), sw.bottomLeft());
    kg.setColorAt(0, QColor(120, 230, 120));
    kg.setColorAt(1, QColor(40, 160, 60));
    p.setBrush(kg);
    p.setPen(Qt::NoPen);
    // The green knob fills the left half of the switch, the side labelled ON, so the switch reads
    // as set to On. OFF is drawn in grey on the right half.
    p.drawRoundedRect(QRectF(sw.left() + 3, sw.top() + 3, sw.width() / 2 - 3, sw.height() - 6), 3, 3);
    p.setPen(Qt::white);
    p.setFont(Font(10, true));
    p.drawText(QRectF(sw.left() + 3, sw.top(), sw.width() / 2 - 3, sw.height()), Qt::AlignCenter,
        QStringLiteral("ON"));
    p.setPen(QColor(170, 176, 186));
    p.drawText(QRectF(sw.center().x(), sw.top(), sw.width() / 2 - 3, sw.height()), Qt::AlignCenter,
        QStringLiteral("OFF"));
    Label(p, QRectF(sw.left() - 14, sw.bottom() + 6, sw.width() + 28, 14), QStringLiteral("Power switch"),
        QColor(60, 70, 86), 10, true);
    // Arrow to the switch.
    p.setPen(QPen(QColor(40, 160, 60), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The arrow's shaft ends 4 pixels above the switch and its head's tip 3 pixels above it, 14
    // pixels in from the switch's left edge.
    p.drawLine(QPointF(sw.left() + 14, sw.top() - 18), QPointF(sw.left() + 14, sw.top() - 4));
    p.drawPolyline(QList<QPointF> { { sw.left() + 9, sw.top() - 9 }, { sw.left() + 14, sw.top() - 3 },
        { sw.left() + 19, sw.top() - 9 } });

    // Power adapter with its cord to the jack and its wall plug.
    const QRectF brick(52, 84, 78, 50);
    QLinearGradient bgrad(brick.topLeft(), brick.bottomLeft());
    bgrad.setColorAt(0, QColor(70, 74, 84));
    bgrad.setColorAt(1, QColor(26, 28, 34));
    p.setPen(QPen(QColor(16, 18, 22), 1));
    p.setBrush(bgrad);
    p.drawRoundedRect(brick, 8, 8);
    p.setPen(QColor(170, 176, 188));
    p.setFont(Font(9, true));
    p.drawText(brick, Qt::AlignCenter, QStringLiteral("12V  1A"));
    // Prongs towards the wall.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 206));
    // Two prongs stick 9 pixels out of the adapter's left side, toward the outlet spanning x 14 to
    // 42.
    p.drawRect(QRectF(brick.left() - 9, brick.top() + 14, 9, 4));
    p.drawRect(QRectF(brick.left() - 9, brick.top() + 32, 9, 4));
    // Wall outlet.
    p.setPen(QPen(QColor(160, 166, 176), 1));
    p.setBrush(QColor(246, 246, 242));
    p.drawRoundedRect(QRectF(14, 80, 28, 58), 4, 4);
    Label(p, QRectF(0, 142, 60, 14), QStringLiteral("Outlet"), QColor(60, 70, 86), 10, true);
    Label(p, QRectF(44, 142, 96, 14), QStringLiteral("Power adapter"), QColor(60, 70, 86), 10, true);
    // Cord.
    QPainterPath cord;
    cord.moveTo(brick.right(), brick.center().y());
    // The cord leaves the adapter's right side, sags below the panel and ends 24 pixels left of
    // the jack centre, where the barrel plug drawn next covers it.
    cord.cubicTo(
        brick.right() + 40, brick.center().y() + 50, jack.x() - 60, jack.y() + 70, jack.x() - 24, jack.y());
    DrawCable(p, cord, QColor(40, 42, 48), 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 42, 48));
    // The plug spans jack.x − 26 to jack.x − 10, so its right end reaches the jack's 11-pixel
    // outer ring.
    p.drawRoundedRect(QRectF(jack.x() - 26, jack.y() - 5, 16, 10), 2, 2);

    // The instruction.
    p.setBrush(QColor(20, 70, 140));
    p.drawRoundedRect(QRectF(10, 190, 532, 40), 6, 6);
    Label(p, QRectF(20, 190, 512, 40),
        QStringLiteral(
            "Plug the power adapter into the access point and an outlet, then set the power switch "
            "to On."),
        Qt::white, 12, true, Qt::AlignCenter);
    return img;
}

// Access point mode picture, 208×102: a cloud labelled LAN, a cable into the access point, and
// waves toward two laptops.
QImage ModeAP()
{
    QImage img = Canvas(208, 102, Qt::white);
    QPainter p(&img);
    Aa(p);
    QLinearGradient bg(0, 0, 0, 102);
    bg.setColorAt(0, QColor(255, 255, 255));
    bg.setColorAt(1, QColor(228, 238, 250));
    p.fillRect(img.rect(), bg);
    // Wired side: the network.
    QList<QPointF> dummy;
    p.save();
    p.setPen(QPen(QColor(120, 130, 146), 1));
    p.setBrush(QColor(220, 230, 244));
    // The cloud is three outlined ellipses. Repainting the main one slightly smaller without a pen
    // hides the small ellipses' outlines where they overlap it, leaving one merged outline.
    p.drawEllipse(QPointF(26, 60), 20, 14);
    p.drawEllipse(QPointF(16, 54), 10, 9);
    p.drawEllipse(QPointF(36, 52), 12, 10);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(26, 60), 19, 13);
    p.restore();
    Label(p, QRectF(4, 52, 44, 16), QStringLiteral("LAN"), QColor(40, 70, 120), 10, true, Qt::AlignCenter);
    QPainterPath c;
    c.moveTo(46, 62);
    c.cubicTo(60, 62, 62, 66, 78, 66);
    DrawCable(p, c, QColor(255, 140, 20), 2.5);
    DrawWaves(p, QPointF(100, 46), 9, 7, 3, QColor(40, 130, 225), 20, 140, 1.8);
    // At height 18 the access point is below the badge threshold, so no text is drawn on it.
    DrawAccessPoint(p, QRectF(76, 54, 50, 18), true, false);
    // Wireless clients.
    DrawWaves(p, QPointF(128, 58), 8, 7, 2, QColor(40, 130, 225, 160), -30, 60, 1.5);
    DrawLaptop(p, QRectF(150, 20, 44, 28));
    DrawLaptop(p, QRectF(156, 60, 40, 26));
    Label(p, QRectF(0, 86, 208, 16), QStringLiteral("Access Point"), QColor(20, 60, 120), 11, true);
    return img;
}

// Wireless bridge picture, 226×117: an existing access point and the bridge device linked by a
// dashed arc, with a computer wired to the bridge.
QImage ModeBridge()
{
    QImage img = Canvas(226, 117, Qt::white);
    QPainter p(&img);
    Aa(p);
    QLinearGradient bg(0, 0, 0, 117);
    bg.setColorAt(0, QColor(255, 255, 255));
    bg.setColorAt(1, QColor(228, 238, 250));
    p.fillRect(img.rect(), bg);
    // The existing wireless network's access point.
    DrawAccessPoint(p, QRectF(12, 60, 54, 20), true, false);
    Label(p, QRectF(0, 84, 80, 14), QStringLiteral("Wireless network"), QColor(60, 70, 86), 9, true);
    // The QRX-512 as a bridge, with a wired computer.
    DrawAccessPoint(p, QRectF(112, 60, 54, 20), true, false);
    Label(p, QRectF(96, 84, 86, 14), QStringLiteral("QRX-512"), QColor(60, 70, 86), 9, true);
    // The wireless link between them.
    p.setPen(QPen(QColor(40, 130, 225), 2, Qt::DashLine, Qt::RoundCap));
    QPainterPath link;
    link.moveTo(40, 40);
    // Quadratic arc between the two antenna tops, with its control point at the midpoint x = 89,
    // so it peaks above both devices.
    link.quadTo(89, 14, 138, 40);
    p.setBrush(Qt::NoBrush);
    p.drawPath(link);
    // Each end of the link arc gets a short two-ring wave.
    DrawWaves(p, QPointF(39, 44), 6, 6, 2, QColor(40, 130, 225), 20, 140, 1.5);
    DrawWaves(p, QPointF(139, 44), 6, 6, 2, QColor(40, 130, 225), 20, 140, 1.5);
    QPainterPath c;
    c.moveTo(166, 72);
    c.cubicTo(180, 72, 180, 64, 190, 64);
    DrawCable(p, c, QColor(255, 140, 20), 2.5);
    DrawComputer(p, QRectF(186, 38, 34, 34));
    Label(p, QRectF(0, 100, 226, 16), QStringLiteral("Wireless Bridge"), QColor(20, 60, 120), 11, true);
    return img;
}

} // namespace artwork
