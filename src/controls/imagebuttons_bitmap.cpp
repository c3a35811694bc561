/*
 * Implements TBitmapBtn, whose faces are cut from one image strip of equal faces side by side.
 * BitmapBtnSourceRect picks the face for the current state, and DoDrawButtonFace stretches it over
 * the button. FaceSize, in logical pixels, drives sizeHint and SetBounds. With AutoShape on, it
 * also sets a fixed size and a window mask shaped from the first face. Setters that change the
 * strip, the face count, the shape flag or the transparency reshape before redrawing.
 */
#include "controls/artwork_resources.h"
#include "controls/imagebuttons.h"
#include "controls/imagebuttons_paint.h"

#include "platform/ui/dialogs.h"

#include <QBitmap>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

// ---------------------------------------------------------------------------------------------
// TBitmapBtn

std::optional<QRect> BitmapBtnSourceRect(QSize strip, int numFaces, bool pressed, bool disabled)
{
    if (strip.isEmpty() || numFaces < 1) {
        return std::nullopt;
    }
    // Integer division drops leftover columns. A 170-pixel strip of 2 faces gives fw 85; of 3
    // faces gives 56, leaving 2 columns unused.
    const int fw = strip.width() / numFaces;
    const int h = strip.height();
    if (disabled) {
        // Disabled: the third face with 3 faces, the first (normal) face with 2, and the whole
        // strip with 1. With 4 or more faces nothing is drawn.
        switch (numFaces) {
        case 1:
            return QRect(QPoint(0, 0), strip);
        case 2:
            return QRect(0, 0, fw, h);
        case 3:
            return QRect(2 * fw, 0, fw, h);
        default:
            return QRect();
        }
    }
    // Pressed: the second face with 2 or 3 faces, the whole strip with 1, and nothing with 4 or
    // more.
    if (pressed) {
        switch (numFaces) {
        case 1:
            return QRect(QPoint(0, 0), strip);
        case 2:
        case 3:
            return QRect(fw, 0, fw, h);
        default:
            return QRect();
        }
    }
    return QRect(0, 0, fw, h);
}

TBitmapBtn::TBitmapBtn(QWidget* parent)
    : TColorBtn(parent)
{
}

QSize TBitmapBtn::FaceSize() const
{
    if (m_faces.isNull() || m_numFaces < 1) {
        return {};
    }
    // In logical pixels: a strip of a high-density screen takes the size of its 1x sibling.
    const QSize strip = LogicalSize(m_faces);
    return { strip.width() / m_numFaces, strip.height() };
}

void TBitmapBtn::SetFaces(const QImage& img)
{
    if (img == m_faces && img.isNull() == m_faces.isNull()) {
        return;
    }
    m_faces = img;
    ApplyShapeState();
    DoRedrawButton();
}

void TBitmapBtn::SetNumFaces(int n)
{
    if (n == m_numFaces) {
        return;
    }
    m_numFaces = n;
    ApplyShapeState();
    DoRedrawButton();
}

void TBitmapBtn::SetFocusRect(bool on)
{
    if (on == m_focusRect) {
        return;
    }
    m_focusRect = on;
    DoRedrawButton();
}

void TBitmapBtn::SetAutoShape(bool on)
{
    if (on == m_autoShape) {
        return;
    }
    // AutoShape cannot be turned on before a strip is set. The call is then ignored and the flag
    // stays off.
    if (on && m_faces.isNull()) {
        return;
    }
    m_autoShape = on;
    ApplyShapeState();
    DoRedrawButton();
}

void TBitmapBtn::SetTransColor(const QColor& c)
{
    if (c == m_transColor) {
        return;
    }
    m_transColor = c;
    ApplyShapeState();
    DoRedrawButton();
}

void TBitmapBtn::SetTransTolerance(qint16 t)
{
    if (t == m_transTolerance) {
        return;
    }
    m_transTolerance = t;
    ApplyShapeState();
    DoRedrawButton();
}

void TBitmapBtn::SetBounds(int left, int top, int width, int height)
{
    const QSize fs = FaceSize();
    // AutoShape replaces the requested size with one face's logical size: a 170×21 strip of 2
    // faces gives 85×21.
    if (m_autoShape && !fs.isEmpty()) {
        width = fs.width();
        height = fs.height();
    }
    setGeometry(left, top, width, height);
}

QSize TBitmapBtn::sizeHint() const
{
    const QSize fs = FaceSize();
    return fs.isEmpty() ? TColorBtn::sizeHint() : fs;
}

void TBitmapBtn::ApplyShapeState()
{
    DoShapeButton();
}

bool TBitmapBtn::DoShapeButton()
{
    const QSize fs = FaceSize();
    // Without shaping, the button drops any earlier fixed size and mask and clears the recorded
    // fault.
    if (!m_autoShape || fs.isEmpty()) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        clearMask();
        ReportShapeError(TShapeError::None);
        return true;
    }
    // The fixed size is in logical pixels, while the face copied below is in device pixels. At
    // scale 2, an 85×21 button is shaped from a 170×42 face with ratio 2.
    setFixedSize(fs);
    // The first face in the strip's own pixels; its device pixel ratio goes with it.
    return ShapeToFace(
        m_faces.copy(0, 0, m_faces.width() / m_numFaces, m_faces.height()), m_transColor, m_transTolerance);
}

void TBitmapBtn::DoDrawButtonFace(QPainter& p, const TButtonDrawState& st)
{
    const std::optional<QRect> src = BitmapBtnSourceRect(m_faces.size(), m_numFaces, st.pressed, st.disabled);
    if (!src) {
        DrawColorFace(p, st);
        return;
    }
    if (!src->isEmpty()) {
        // The source rectangle is in image pixels, as is m_faces.size(), so a 2x strip maps onto
        // the whole logical button rectangle.
        p.drawImage(rect(), m_faces, *src);
    }
    // Corner marks are drawn instead of a dotted rectangle, also for the default button; with
    // FocusRect off no marks are drawn.
    if (m_focusRect && (st.focused || st.isDefault)) {
        DrawCornerFocusMarks(p, rect());
    }
}
