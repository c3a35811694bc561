#pragma once
// The painting that the image buttons share (imagebuttons*.cpp); not for other users of
// imagebuttons.h, which declares DrawCornerFocusMarks.

#include <QColor>
#include <QRect>

class QPainter;

namespace imagebuttons_detail {

inline const QColor kWindowFrame(0, 0, 0);

// The dotted focus rectangle, inset from r by inset pixels on every side.
void DrawFocusRectInset(QPainter& p, const QRect& r, int inset);

} // namespace imagebuttons_detail
