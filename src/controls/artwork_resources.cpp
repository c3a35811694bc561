/*
 * Bridges QString callers to the std::string_view table in artwork_table and loads the listed
 * pictures from the Qt resource system. A load goes from name and index to the 1x path, then to
 * the scaled file name, then to a QImage. That image is tagged with the scale as its device pixel
 * ratio, so LogicalSize gives back the 1x size.
 */
#include "controls/artwork_resources.h"

#include "controls/artwork_table.h"

#include <QGuiApplication>

#include <cmath>

static void InitQrxResource()
{
    Q_INIT_RESOURCE(qrx);
}

void InitArtworkResources()
{
    // A function-local static runs the lambda once, with thread-safe initialisation guaranteed by
    // C++11, so repeated calls register the resources a single time.
    static const bool done = [] {
        InitQrxResource();
        return true;
    }();
    (void)done;
}

int ArtworkScale()
{
    // The highest ratio of all screens: a window may move to any of them, and a finer picture drawn
    // smaller loses less than a coarse one drawn larger.
    return qGuiApp && qGuiApp->devicePixelRatio() > 1.0 ? kArtworkHighScale : 1;
}

QString ArtworkResourcePath(const QString& name, int index)
{
    const QByteArray utf8 = name.toUtf8();
    // The returned view points into the table's static strings, not into utf8, so it stays valid
    // after utf8 is gone.
    const std::string_view path = ArtworkPath(std::string_view(utf8.constData(), size_t(utf8.size())), index);
    return QString::fromUtf8(path.data(), qsizetype(path.size()));
}

QString ArtworkResourcePathAtScale(const QString& path, int scale)
{
    const QByteArray utf8 = path.toUtf8();
    return QString::fromStdString(
        ArtworkPathAtScale(std::string_view(utf8.constData(), size_t(utf8.size())), scale));
}

QImage LoadArtworkAt(const QString& name, int index, int scale)
{
    InitArtworkResources();
    const QString path = ArtworkResourcePath(name, index);
    if (path.isEmpty()) {
        return {};
    }
    QImage image(ArtworkResourcePathAtScale(path, scale));
    if (!image.isNull()) {
        // A scale of 0 or less still gives ratio 1, matching ArtworkPathAtScale, which leaves the
        // path unscaled for such values.
        image.setDevicePixelRatio(scale < 1 ? 1 : scale);
    }
    return image;
}

QImage LoadArtwork(const QString& name, int index)
{
    return LoadArtworkAt(name, index, ArtworkScale());
}

QSize LogicalSize(const QImage& image)
{
    const QSizeF s = image.deviceIndependentSize();
    return { int(std::lround(s.width())), int(std::lround(s.height())) };
}
