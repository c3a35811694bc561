#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>

#include <optional>

// Window regions of shaped buttons, built from the button's face picture.
//
// A pixel is transparent when the Euclidean distance between its (R, G, B) and the transparent
// colour's (R, G, B) is at most the tolerance. Every horizontal run of opaque pixels of a row becomes
// one rectangle one pixel high; rows are walked from the top down and the rectangles are united in
// batches of at most kRegionBatchSize.

inline constexpr int kRegionBatchSize = 1000;

// True when (r, g, b) lies within tolerance of the transparent colour. A negative tolerance makes
// no pixel transparent.
bool IsTransparentPixel(QRgb pixel, QRgb transColor, int tolerance);

// Number of horizontal runs of opaque pixels over all rows of the face.
qsizetype CountOpaqueRuns(const QImage& face, QRgb transColor, int tolerance);

// The faults of shaping a button, with the texts the user is shown for them.
enum class TShapeError {
    None,
    DibSection, // "Failed to create DIB section."
    BatchRegion, // "!hBatchRgn": one batch of rectangles could not be made a region
    Region, // "Failed to create region."
    WindowRegion, // "Failed to set window region."
};
QString ShapeErrorText(TShapeError error);

// The region of all opaque pixels of the face. Returns nothing when the face cannot be read as a
// 24-bit picture (a null face or one that cannot be converted: Region) or a batch region cannot be
// made (BatchRegion); the fault goes to *error when given (None on success). batchSize below 1
// counts as 1.
std::optional<QRegion> RegionFromFace(const QImage& face, QRgb transColor, int tolerance,
    int batchSize = kRegionBatchSize, TShapeError* error = nullptr);

// The graphics steps of shaping that the system may refuse when it runs out of resources. Qt's
// regions and masks do not fail on their own, so the refusal is made on purpose, by tests only,
// through ScopedShapeFault; every step checks ShapeStepRefused where the system call would fail.
enum class TShapeStep { DibSection, BatchRegion, Region, WindowRegion };
bool ShapeStepRefused(TShapeStep step);

// Makes one shaping step refuse for the lifetime of the object.
class ScopedShapeFault
{
public:
    explicit ScopedShapeFault(TShapeStep step);
    ~ScopedShapeFault();
    ScopedShapeFault(const ScopedShapeFault&) = delete;
    ScopedShapeFault& operator=(const ScopedShapeFault&) = delete;

private:
    std::optional<TShapeStep> m_previous;
};
