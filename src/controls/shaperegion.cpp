#include "controls/shaperegion.h"

#include <QList>
#include <QRect>

#include <cmath>

bool IsTransparentPixel(QRgb pixel, QRgb transColor, int tolerance)
{
    if (tolerance < 0) {
        return false;
    }
    const int dr = qRed(pixel) - qRed(transColor);
    const int dg = qGreen(pixel) - qGreen(transColor);
    const int db = qBlue(pixel) - qBlue(transColor);
    // Compare squares: exact, and the same as comparing the square root with the tolerance.
    const qint64 d2 = qint64(dr) * dr + qint64(dg) * dg + qint64(db) * db;
    return d2 <= qint64(tolerance) * tolerance;
}

namespace {

std::optional<TShapeStep> g_refusedStep;

// The face as 24-bit colour, the way the shaping reads it.
QImage As24Bit(const QImage& face)
{
    if (face.isNull()) {
        return {};
    }
    return face.convertToFormat(QImage::Format_RGB888);
}

// The device pixels per window pixel of a face: its device pixel ratio when that is a whole number
// above 1, else 1.
int FaceScale(const QImage& img)
{
    const qreal dpr = img.devicePixelRatio();
    const int scale = int(std::lround(dpr));
    return scale > 1 && std::abs(dpr - scale) < 1e-6 ? scale : 1;
}

// The region is in window (logical) pixels. A window's shape cannot be finer than its pixels, so a
// face drawn for a high-density screen is read in blocks, and a block with any pixel of the
// transparent colour is left out: no such pixel is ever shown. A face whose transparent pixels come
// in whole blocks (the built-in ones) gives the region of its 1x sibling.
//
// Calls fn with every run of opaque window pixels, rows from the top down. A face drawn at a scale
// above 1 is read in blocks of scale x scale device pixels, one per window pixel: a window pixel is
// opaque only when its whole block is, so no pixel of the transparent colour is ever inside.
template <typename Fn> void ForEachRun(const QImage& img, QRgb transColor, int tolerance, Fn&& fn)
{
    const int scale = FaceScale(img);
    const int w = img.width() / scale;
    const int h = img.height() / scale;
    QList<uchar> opaque(w);
    for (int y = 0; y < h; ++y) {
        opaque.fill(1);
        for (int dy = 0; dy < scale; ++dy) {
            const uchar* line = img.constScanLine(y * scale + dy);
            for (int x = 0; x < w * scale; ++x) {
                const uchar* px = line + 3 * qsizetype(x);
                if (IsTransparentPixel(qRgb(px[0], px[1], px[2]), transColor, tolerance)) {
                    opaque[x / scale] = 0;
                }
            }
        }
        int x = 0;
        while (x < w) {
            while (x < w && !opaque[x]) {
                ++x;
            }
            if (x >= w) {
                break;
            }
            const int start = x;
            while (x < w && opaque[x]) {
                ++x;
            }
            fn(QRect(start, y, x - start, 1));
        }
    }
}

} // namespace

qsizetype CountOpaqueRuns(const QImage& face, QRgb transColor, int tolerance)
{
    const QImage img = As24Bit(face);
    qsizetype n = 0;
    ForEachRun(img, transColor, tolerance, [&n](const QRect&) { ++n; });
    return n;
}

bool ShapeStepRefused(TShapeStep step)
{
    return g_refusedStep == step;
}

ScopedShapeFault::ScopedShapeFault(TShapeStep step)
    : m_previous(g_refusedStep)
{
    g_refusedStep = step;
}

ScopedShapeFault::~ScopedShapeFault()
{
    g_refusedStep = m_previous;
}

std::optional<QRegion> RegionFromFace(
    const QImage& face, QRgb transColor, int tolerance, int batchSize, TShapeError* error)
{
    const auto fail = [error](TShapeError e) -> std::optional<QRegion> {
        if (error) {
            *error = e;
        }
        return std::nullopt;
    };
    if (error) {
        *error = TShapeError::None;
    }
    const QImage img = As24Bit(face);
    if (img.isNull() || ShapeStepRefused(TShapeStep::Region)) {
        return fail(TShapeError::Region);
    }
    if (batchSize < 1) {
        batchSize = 1;
    }
    // First pass: how many rectangles there will be.
    const qsizetype runs = CountOpaqueRuns(img, transColor, tolerance);
    QList<QRect> rects;
    rects.reserve(runs);
    // Second pass, top row first: one rectangle per run.
    ForEachRun(img, transColor, tolerance, [&rects](const QRect& r) { rects.append(r); });

    QRegion result;
    for (qsizetype i = 0; i < rects.size(); i += batchSize) {
        const qsizetype n = std::min<qsizetype>(batchSize, rects.size() - i);
        if (ShapeStepRefused(TShapeStep::BatchRegion)) {
            return fail(TShapeError::BatchRegion);
        }
        QRegion batch;
        batch.setRects(rects.constData() + i, int(n));
        result = result.united(batch);
    }
    return result;
}

QString ShapeErrorText(TShapeError error)
{
    switch (error) {
    case TShapeError::None:
        return {};
    case TShapeError::DibSection:
        return QStringLiteral("Failed to create DIB section.");
    case TShapeError::BatchRegion:
        return QStringLiteral("!hBatchRgn");
    case TShapeError::Region:
        return QStringLiteral("Failed to create region.");
    case TShapeError::WindowRegion:
        return QStringLiteral("Failed to set window region.");
    }
    return {};
}
