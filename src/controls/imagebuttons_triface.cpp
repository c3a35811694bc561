/*
 * Paints a button from up to four face pictures (normal, hovered, pressed, disabled).
 * ChooseTrifaceFace picks the face from the button's state, falling back to the normal face and
 * then to TColorBtn's colour face. Setters store a picture or option and redraw; those that change
 * the outline go through ApplyShapeState, which with auto-shape on fixes the widget to the face's
 * size and masks it to the face. Mouse tracking keeps m_mouseInside current so hover faces and the
 * raised hover text follow the pointer. Focus marks and auto-shape exclude each other.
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

using imagebuttons_detail::DrawFocusRectInset;
using imagebuttons_detail::kWindowFrame;

// ---------------------------------------------------------------------------------------------
// Face choice

TFaceChoice ChooseTrifaceFace(const TFaceInput& in)
{
    TFaceChoice c;
    bool has = false;
    if (in.disabled) {
        c.face = TFaceChoice::FaceDisable;
        has = in.hasFaceDisable;
    } else if (in.pressed) {
        c.face = TFaceChoice::FaceDown;
        has = in.hasFaceDown;
    } else if (in.mouseInside && in.shiftOnOver) {
        // With shift-on-over the normal face stands in for a missing hover face, and it is drawn
        // raised: over a shadow (Shift) when shaped, else only moved one pixel up and left
        // (Offset).
        c.face = in.hasFaceOver ? TFaceChoice::FaceOver : TFaceChoice::Face;
        has = in.hasFaceOver || in.hasFace;
        c.mode = in.autoShape ? TFaceChoice::Shift : TFaceChoice::Offset;
    } else if (in.mouseInside) {
        c.face = TFaceChoice::FaceOver;
        has = in.hasFaceOver;
    } else {
        c.face = TFaceChoice::Face;
        has = in.hasFace;
    }
    // A chosen picture that is missing falls back to the normal face, keeping the mode already
    // chosen; pressed with no down face draws Face. With no normal face either, the colour face is
    // drawn plain.
    if (!has) {
        c.face = TFaceChoice::Face;
        if (!in.hasFace) {
            return { TFaceChoice::ColorFace, TFaceChoice::Plain };
        }
    }
    return c;
}

// ---------------------------------------------------------------------------------------------
// TTrifaceBtn

TTrifaceBtn::TTrifaceBtn(QWidget* parent)
    : TColorBtn(parent)
{
    setMouseTracking(true);
}

void TTrifaceBtn::SetFace(const QImage& img)
{
    // The ratio is compared too, since it changes the logical size and so the shape.
    if (img == m_face && img.isNull() == m_face.isNull()
        && img.devicePixelRatio() == m_face.devicePixelRatio()) {
        return;
    }
    m_face = img;
    // The shape and fixed size come from this face alone, so they are rebuilt before the redraw.
    ApplyShapeState();
    DoRedrawButton();
}

void TTrifaceBtn::SetFaceOver(const QImage& img)
{
    if (img == m_faceOver) {
        return;
    }
    m_faceOver = img;
    DoRedrawButton();
}

void TTrifaceBtn::SetFaceDown(const QImage& img)
{
    if (img == m_faceDown) {
        return;
    }
    m_faceDown = img;
    DoRedrawButton();
}

void TTrifaceBtn::SetFaceDisable(const QImage& img)
{
    if (img == m_faceDisable) {
        return;
    }
    m_faceDisable = img;
    DoRedrawButton();
}

void TTrifaceBtn::SetFocusRect(bool on)
{
    if (on == m_focusRect) {
        return;
    }
    m_focusRect = on;
    if (on && m_autoShape) {
        // A shaped button shows no focus marks: the two exclude each other.
        m_autoShape = false;
        ApplyShapeState();
    }
    DoRedrawButton();
}

void TTrifaceBtn::SetAutoShape(bool on)
{
    if (on == m_autoShape) {
        return;
    }
    // Shaping asked for without a face is ignored, so m_autoShape stays false.
    if (on && m_face.isNull()) {
        return; // nothing to shape by
    }
    m_autoShape = on;
    if (on) {
        m_focusRect = false;
    }
    ApplyShapeState();
    DoRedrawButton();
}

void TTrifaceBtn::SetTransColor(const QColor& c)
{
    if (c == m_transColor) {
        return;
    }
    m_transColor = c;
    ApplyShapeState();
    DoRedrawButton();
}

void TTrifaceBtn::SetTransTolerance(qint16 t)
{
    if (t == m_transTolerance) {
        return;
    }
    m_transTolerance = t;
    ApplyShapeState();
    DoRedrawButton();
}

void TTrifaceBtn::SetShiftOnOver(bool on)
{
    if (on == m_shiftOnOver) {
        return;
    }
    m_shiftOnOver = on;
    DoRedrawButton();
}

// Sizes are those of the face on the screen: a face of a high-density screen (device pixel ratio 2)
// takes the logical size of its 1x sibling, and it is drawn into that rectangle at full grain.
void TTrifaceBtn::SetBounds(int left, int top, int width, int height)
{
    // With shaping on, the requested size is replaced by the face's, so only the position is taken
    // and the button stays fitted to its mask.
    if (m_autoShape && !m_face.isNull()) {
        width = LogicalSize(m_face).width();
        height = LogicalSize(m_face).height();
    }
    setGeometry(left, top, width, height);
}

QSize TTrifaceBtn::sizeHint() const
{
    return m_face.isNull() ? TColorBtn::sizeHint() : LogicalSize(m_face);
}

void TTrifaceBtn::ApplyShapeState()
{
    DoShapeButton();
}

bool TTrifaceBtn::DoShapeButton()
{
    if (!m_autoShape || m_face.isNull()) {
        // Undoes the fixed size of an earlier shaping so layouts can size the button again,
        // removes the mask and clears any reported fault.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        clearMask();
        ReportShapeError(TShapeError::None);
        return true;
    }
    // The button takes the face's size; layout changes keep it.
    setFixedSize(LogicalSize(m_face));
    return ShapeToFace(m_face, m_transColor, m_transTolerance);
}

TFaceChoice TTrifaceBtn::CurrentFaceChoice() const
{
    const TButtonDrawState st = DrawState();
    TFaceInput in;
    in.disabled = st.disabled;
    in.pressed = st.pressed;
    // Keyboard hotness counts as hovering, so SetHot shows the same face as the mouse.
    in.mouseInside = m_mouseInside || m_hot;
    in.shiftOnOver = m_shiftOnOver;
    in.autoShape = m_autoShape;
    in.hasFace = !m_face.isNull();
    in.hasFaceOver = !m_faceOver.isNull();
    in.hasFaceDown = !m_faceDown.isNull();
    in.hasFaceDisable = !m_faceDisable.isNull();
    return ChooseTrifaceFace(in);
}

void TTrifaceBtn::DrawShifted(QPainter& p, const QImage& img)
{
    // The face raised by one pixel up and left over its own dark shadow, within the window region.
    const QRegion shape = mask().isEmpty() ? QRegion(rect()) : mask();
    p.setClipRegion(shape);
    p.fillRect(rect(), Qt::black);
    // A point stays only if the pixel one down and right is also in the shape, so the right and
    // bottom edge of the shape keeps the black fill, which reads as the shadow.
    p.setClipRegion(shape.intersected(shape.translated(-1, -1)));
    p.drawImage(QRect(QPoint(-1, -1), size()), img);
    p.setClipping(false);
}

void TTrifaceBtn::DoDrawButtonFace(QPainter& p, const TButtonDrawState& st)
{
    const TFaceChoice c = CurrentFaceChoice();
    const QImage* img = nullptr;
    switch (c.face) {
    case TFaceChoice::ColorFace:
        DrawColorFace(p, st);
        return;
    case TFaceChoice::Face:
        img = &m_face;
        break;
    case TFaceChoice::FaceOver:
        img = &m_faceOver;
        break;
    case TFaceChoice::FaceDown:
        img = &m_faceDown;
        break;
    case TFaceChoice::FaceDisable:
        img = &m_faceDisable;
        break;
    }
    switch (c.mode) {
    case TFaceChoice::Plain:
        p.drawImage(rect(), *img);
        break;
    case TFaceChoice::Offset:
        // The image moved up-left by one leaves its own right column and bottom row undrawn.
        p.drawImage(QRect(QPoint(-1, -1), size()), *img);
        break;
    case TFaceChoice::Shift:
        DrawShifted(p, *img);
        break;
    }
    // Marks show for focus or for the default button, and only with the focus option on.
    if (m_focusRect && (st.focused || st.isDefault)) {
        DrawCornerFocusMarks(p, rect());
    }
}

void TTrifaceBtn::DoDrawButtonText(QPainter& p, const TButtonDrawState& state)
{
    TButtonDrawState st = state;
    // The corner marks from DoDrawButtonFace replace the text's focus rectangle.
    if (!m_face.isNull()) {
        st.focused = false; // the corner marks stand for the focus rectangle
    }
    // The hover text is raised one pixel up-left like the face, starting 6 pixels past the glyph
    // when there is one; other states use TColorBtn's text drawing.
    if ((m_mouseInside || m_hot) && m_shiftOnOver && !st.disabled && !st.pressed) {
        if (text().isEmpty()) {
            return;
        }
        QRect r = rect();
        if (HasGlyph()) {
            r.setLeft(r.left() + Glyphs().at(GlyphIndex()).width() + 6);
        }
        p.setFont(font());
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r.translated(-1, -1), Qt::AlignCenter | Qt::TextSingleLine, text());
        if (st.focused) {
            // Reached only without a face, since st.focused was cleared otherwise.
            DrawFocusRectInset(p, rect(), 4);
        }
        return;
    }
    DrawColorText(p, st);
}

void TTrifaceBtn::SetHot(bool on)
{
    if (on == m_hot) {
        return;
    }
    m_hot = on;
    DoRedrawButton();
}

void TTrifaceBtn::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_tracking) {
        m_tracking = true; // from now on the leave is reported
    }
    const bool inside = rect().contains(e->position().toPoint());
    // Redraws only when the pointer crosses the edge, not on every move.
    if (inside != m_mouseInside) {
        m_mouseInside = inside;
        DoRedrawButton();
    }
    TColorBtn::mouseMoveEvent(e);
}

void TTrifaceBtn::leaveEvent(QEvent* e)
{
    m_tracking = false;
    if (m_mouseInside) {
        m_mouseInside = false;
        DoRedrawButton();
    }
    TColorBtn::leaveEvent(e);
}
