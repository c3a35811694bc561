/*
 * Draws the two focus indicators of the image buttons, both in the black frame colour: a dotted
 * rectangle inset from the button's edges, and short solid marks at the four corners. Each saves
 * and restores the painter, so the caller's pen, brush and hints are left as they were.
 */
#include "controls/imagebuttons_paint.h"
#include "controls/imagebuttons.h"

#include <QPainter>

namespace imagebuttons_detail {

void DrawFocusRectInset(QPainter& p, const QRect& r, int inset)
{
    const QRect fr = r.adjusted(inset, inset, -inset - 1, -inset - 1);
    // A rectangle too small for the inset draws nothing.
    if (fr.width() <= 0 || fr.height() <= 0) {
        return;
    }
    QPen pen(kWindowFrame);
    pen.setStyle(Qt::DotLine);
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(fr);
    p.restore();
}

} // namespace imagebuttons_detail

using imagebuttons_detail::kWindowFrame;

void DrawCornerFocusMarks(QPainter& p, const QRect& r)
{
    if (r.isEmpty()) {
        return;
    }
    const int n = 5; // 6 pixels from the corner pixel on
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    p.save();
    p.setPen(kWindowFrame);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawLine(l, t, l + n, t);
    p.drawLine(l, t, l, t + n);
    p.drawLine(rt, t, rt - n, t);
    p.drawLine(rt, t, rt, t + n);
    p.drawLine(l, b, l + n, b);
    p.drawLine(l, b, l, b - n);
    p.drawLine(rt, b, rt - n, b);
    p.drawLine(rt, b, rt, b - n);
    p.restore();
}
