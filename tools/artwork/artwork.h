#pragma once
// The picture families of qrx-artwork and the drawing they share: fonts, canvases and the drawn
// objects (drawing.cpp), backgrounds (backgrounds.cpp), button faces (buttons.cpp), tutorial
// diagrams and mode pictures (diagrams.cpp), survey icons and sort arrows (icons.cpp).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class QPainterPath;

namespace artwork {

// ----------------------------------------------------------------------------------------------
// Fonts, canvases and drawn objects

void LoadFonts();
QFont Font(double px, bool bold = false);
QFont TitleFont(double px, int weight = QFont::Bold);
// Every picture is drawn in the coordinates of its scale-1 size; the scale set here multiplies the
// pixels of every canvas (their device pixel ratio), so one painter draws both sizes.
void SetScale(int scale);
int Scale();
// A canvas of w x h at the current scale.
QImage Canvas(int w, int h, QColor fill = Qt::transparent);

void Aa(QPainter& p);

// The access point: a white enclosure seen slightly from above, antennas, status lights, badge.
void DrawAccessPoint(QPainter& p, const QRectF& r, bool antennas = true, bool glow = false);

void DrawWaves(QPainter& p, QPointF c, double r0, double step, int n, QColor col, double startDeg,
    double spanDeg, double width = 2.0);

void DrawComputer(QPainter& p, const QRectF& r);

void DrawLaptop(QPainter& p, const QRectF& r);

// A four-port router seen from the back: WAN and LAN 1-4 ports, antennas.
void DrawRouter(QPainter& p, const QRectF& r, QList<QPointF>* lanPorts);

void DrawCable(QPainter& p, const QPainterPath& path, QColor col, double width = 4);

void DrawPlug(QPainter& p, QPointF at, double angleDeg, QColor col);

void StepBadge(QPainter& p, QPointF c, const QString& n);

void Label(QPainter& p, const QRectF& r, const QString& text, QColor col, double px, bool bold,
    int align = Qt::AlignHCenter | Qt::AlignTop);

// ----------------------------------------------------------------------------------------------
// Pictures

enum class BtnState { Normal, Hot, Down };

QImage BGMain();
QImage FrameBG();
QImage BGProgress();
QImage BGAutorun();
QImage PageButton(BtnState st);
QImage LauncherButton(int w, int h, const QString& label, int icon, bool down);
QImage GuideEntry(const QString& label, bool hot);
QImage Tutorial();
QImage Tutorial2();
QImage ModeAP();
QImage ModeBridge();
QImage TypeIcon(int index);
QImage SortArrow(bool up);

} // namespace artwork
