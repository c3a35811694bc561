/*
 * Implements the flat button the picture buttons build on. It keeps three colours, an optional
 * glyph list and a default flag, and paints in three overridable steps: face, glyph and caption.
 * Each step is wrapped in save/restore, so one step's pen, brush or font cannot leak into the
 * next. Subclasses replace the face or caption step and reuse DrawColorFace, DrawColorText,
 * ShapeToFace and DoRedrawButton. Setters skip the repaint when the value is unchanged. Shaping
 * turns a face image into a window mask and records the outcome.
 */
#include "controls/imagebuttons.h"
#include "controls/imagebuttons_paint.h"

#include "platform/ui/dialogs.h"

#include <QBitmap>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

// TColorBtn, the flat button the picture buttons derive from. TTrifaceBtn is in
// imagebuttons_triface.cpp, TBitmapBtn in imagebuttons_bitmap.cpp, the painting they share in
// imagebuttons_paint.cpp.

using imagebuttons_detail::DrawFocusRectInset;
using imagebuttons_detail::kWindowFrame;

namespace {

// Round to the nearest integer, halves to even.
int RoundEven(double v)
{
    // std::nearbyint follows the current rounding mode, round-to-nearest-even by default: 2.5
    // gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

// A one-colour silhouette of a glyph: its opaque pixels.
QBitmap GlyphMask(const QPixmap& glyph)
{
    // A pixmap with alpha gives its mask directly. Otherwise createHeuristicMask takes the
    // background colour from a corner pixel and removes that colour inward from the edges.
    if (glyph.hasAlphaChannel()) {
        return glyph.mask();
    }
    return QBitmap::fromImage(glyph.toImage().createHeuristicMask());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TColorBtn

TColorBtn::TColorBtn(QWidget* parent)
    : QAbstractButton(parent)
    , m_colorLo(palette().color(QPalette::Dark))
    , m_colorHi(palette().color(QPalette::Light))
    , m_color(palette().color(QPalette::Button))
{
    setFocusPolicy(Qt::StrongFocus);
}

TColorBtn::~TColorBtn() = default;

void TColorBtn::SetColorLo(const QColor& c)
{
    if (c == m_colorLo) {
        return;
    }
    m_colorLo = c;
    update();
}

void TColorBtn::SetColorHi(const QColor& c)
{
    if (c == m_colorHi) {
        return;
    }
    m_colorHi = c;
    update();
}

void TColorBtn::SetColor(const QColor& c)
{
    if (c == m_color) {
        return;
    }
    m_color = c;
    update();
}

void TColorBtn::SetGlyphs(const QList<QPixmap>& glyphs)
{
    m_glyphs = glyphs;
    update();
}

void TColorBtn::SetGlyphIndex(int index)
{
    if (index == m_glyphIndex) {
        return;
    }
    m_glyphIndex = index;
    update();
}

void TColorBtn::SetDefaultButton(bool on)
{
    if (on == m_default) {
        return;
    }
    m_default = on;
    update();
}

TButtonDrawState TColorBtn::DrawState() const
{
    TButtonDrawState st;
    st.pressed = isDown();
    st.disabled = !isEnabled();
    st.focused = hasFocus();
    st.isDefault = m_default;
    return st;
}

QSize TColorBtn::sizeHint() const
{
    return { 75, 25 };
}

bool TColorBtn::HasGlyph() const
{
    // The index is checked against the list each time, so an index left out of range after
    // SetGlyphs shrinks the list simply draws no glyph.
    return !m_glyphs.isEmpty() && m_glyphIndex >= 0 && m_glyphIndex < m_glyphs.size()
        && !m_glyphs.at(m_glyphIndex).isNull();
}

void TColorBtn::DoRedrawButton()
{
    // A shaped button's masked-out corners show the parent. The parent therefore repaints the
    // button's rectangle in its own coordinates, via geometry(), and then the button repaints
    // itself.
    if (QWidget* par = parentWidget()) {
        par->update(geometry());
    }
    update();
}

void TColorBtn::ReportShapeError(TShapeError error)
{
    m_shapeError = error;
    if (error != TShapeError::None) {
        // Passing None only records the state; no box is shown.
        ShowExceptionBox(ShapeErrorText(error));
    }
}

bool TColorBtn::ShapeToFace(const QImage& face, const QColor& transColor, int tolerance)
{
    const QImage dib = face.convertToFormat(QImage::Format_RGB888);
    // A null conversion and a refused step both report DibSection and leave the previous mask in
    // place.
    if (dib.isNull() || ShapeStepRefused(TShapeStep::DibSection)) {
        ReportShapeError(TShapeError::DibSection);
        return false;
    }
    TShapeError fault = TShapeError::None;
    const std::optional<QRegion> rgn
        = RegionFromFace(dib, transColor.rgb(), tolerance, kRegionBatchSize, &fault);
    if (!rgn) {
        // If RegionFromFace fails without naming a fault, Region is reported instead of None, so
        // the failure is still recorded and shown.
        ReportShapeError(fault == TShapeError::None ? TShapeError::Region : fault);
        return false;
    }
    if (ShapeStepRefused(TShapeStep::WindowRegion)) {
        ReportShapeError(TShapeError::WindowRegion);
        return false;
    }
    // An all-transparent face hides the whole button (an empty mask would show all of it).
    setMask(rgn->isEmpty() ? QRegion(-1, -1, 1, 1) : *rgn);
    // Success resets the recorded fault, so LastShapeError no longer returns an earlier one.
    ReportShapeError(TShapeError::None);
    return true;
}

void TColorBtn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TButtonDrawState st = DrawState();
    p.save();
    DoDrawButtonFace(p, st);
    p.restore();
    p.save();
    DoDrawButtonGlyph(p, st);
    p.restore();
    p.save();
    DoDrawButtonText(p, st);
    p.restore();
}

void TColorBtn::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click is a second button-down, so fast clicks each count.
    mousePressEvent(e);
}

void TColorBtn::changeEvent(QEvent* e)
{
    // A font change alters the caption's metrics, and an enabled change switches to or from the
    // embossed look, so both repaint. The base handler still runs afterwards.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange) {
        update();
    }
    QAbstractButton::changeEvent(e);
}

void TColorBtn::DoDrawButtonFace(QPainter& p, const TButtonDrawState& st)
{
    DrawColorFace(p, st);
}

void TColorBtn::DrawColorFace(QPainter& p, const TButtonDrawState& st)
{
    QRect r = rect();
    // A default or focused button gets an outer frame in the window-frame colour, and the rest of
    // the face is drawn one pixel inside it.
    if (st.isDefault || st.focused) {
        p.setPen(kWindowFrame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    // Pressed: a flat rectangle outlined in the dark colour, without the 3-D edges.
    if (st.pressed) {
        p.setPen(m_colorLo);
        p.setBrush(m_color);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    p.fillRect(r, m_color);
    // One-pixel 3-D frame: light top-left, frame colour bottom-right.
    p.setPen(m_colorHi);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(kWindowFrame);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    r.adjust(1, 1, -1, -1);
    if (r.isEmpty()) {
        return;
    }
    p.setPen(m_colorLo);
    // Inner shadow along the bottom and up the right side, ending one pixel above r's top, on the
    // outer top row already drawn in the light colour.
    const QPoint pts[] = { { r.left(), r.bottom() }, { r.right(), r.bottom() }, { r.right(), r.top() - 1 } };
    p.drawPolyline(pts, 3);
}

void TColorBtn::DoDrawButtonGlyph(QPainter& p, const TButtonDrawState& st)
{
    if (!HasGlyph()) {
        return;
    }
    const QPixmap& g = m_glyphs.at(m_glyphIndex);
    const int tw = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
    // Centres glyph and caption as one group. For a 75-wide button, a 16-pixel glyph and a
    // 40-pixel caption, x = round((75 - 40 - 16 - 2) / 2) = round(8.5) = 8. The +2 in y lowers the
    // glyph: a 25-high button and a 16-high glyph give round(5.5) = 6.
    int x = RoundEven((width() - tw - g.width() - 2) / 2.0);
    int y = RoundEven((height() - g.height() + 2) / 2.0);
    // Pressed moves the glyph one pixel down-right, as the caption is moved.
    if (st.pressed) {
        ++x;
        ++y;
    }
    if (st.disabled) {
        // Embossed: the silhouette in the light colour one pixel down-right, then in the dark colour.
        const QBitmap mask = GlyphMask(g);
        QPixmap hi(g.size());
        QPixmap lo(g.size());
        hi.fill(m_colorHi);
        hi.setMask(mask);
        lo.fill(m_colorLo);
        lo.setMask(mask);
        p.drawPixmap(x + 1, y + 1, hi);
        p.drawPixmap(x, y, lo);
        return;
    }
    p.drawPixmap(x, y, g);
}

void TColorBtn::DoDrawButtonText(QPainter& p, const TButtonDrawState& st)
{
    DrawColorText(p, st);
}

void TColorBtn::DrawColorText(QPainter& p, const TButtonDrawState& st)
{
    if (text().isEmpty()) {
        return;
    }
    QRect r = rect();
    if (HasGlyph()) {
        // With a glyph, the caption area starts at the glyph width plus 6 pixels and the caption
        // is centred in what is left.
        r.setLeft(r.left() + m_glyphs.at(m_glyphIndex).width() + 6);
    }
    if (st.pressed) {
        r.translate(1, 1);
    }
    p.setFont(font());
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // A disabled caption is embossed like the glyph: a light copy one pixel down-right, then the
    // dark copy over it.
    if (st.disabled) {
        p.setPen(m_colorHi);
        p.drawText(r.translated(1, 1), flags, text());
        p.setPen(m_colorLo);
        p.drawText(r, flags, text());
    } else {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r, flags, text());
    }
    if (st.focused) {
        // The focus rectangle is inset 4 pixels from the whole button, not from the shifted
        // caption area.
        DrawFocusRectInset(p, rect(), 4);
    }
}
