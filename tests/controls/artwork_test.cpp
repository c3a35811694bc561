// The built-in pictures: each file exists in the resources in its listed format and size.
#include "controls/artwork_resources.h"
#include "controls/artwork_table.h"
#include "controls/shaperegion.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QSet>

namespace {

// Passes the length explicitly, because a string_view from the table need not end in a NUL byte.
QString Q(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Bits per pixel from a BMP file's header.
int BmpBitCount(const QByteArray& data)
{
    // A BMP file header is 14 bytes, and the info header keeps its 16-bit bit count at file offset
    // 28, so data shorter than 30 bytes or lacking the "BM" signature gives -1, which never equals
    // the expected 24.
    if (data.size() < 30 || !data.startsWith("BM")) {
        return -1;
    }
    // The field is little-endian. For example, bytes 0x18 and 0x00 give 24, and 0x20 and 0x00 give
    // 32.
    return uchar(data[28]) | (uchar(data[29]) << 8);
}

// Checks each table entry against its file. The path must be unique and open. QImageReader must
// detect the named format, and any format other than JPEG or BMP is expected to be PNG. The
// decoded size must match the listed width and height, and type icons must carry alpha.
TEST(Artwork, EveryPictureInItsFormatAndSize)
{
    InitArtworkResources();
    QSet<QString> paths;
    for (const TArtworkEntry& e : kArtworkTable) {
        const QString path = Q(e.path);
        SCOPED_TRACE(path.toStdString());
        // The set holds only the paths of earlier entries, so a repeated path fails on its second
        // occurrence.
        EXPECT_FALSE(paths.contains(path)) << "each picture has a file of its own";
        paths.insert(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        QImageReader reader(path);
        const QByteArray fmt = reader.format();
        if (e.format == "JPEG") {
            EXPECT_EQ(fmt, "jpeg");
        } else if (e.format == "BMP") {
            EXPECT_EQ(fmt, "bmp");
            // The depth is read from the raw file bytes because the decoded QImage does not record
            // the file's bit count.
            EXPECT_EQ(BmpBitCount(data), 24);
        } else {
            EXPECT_EQ(fmt, "png");
        }
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(e.width, e.height));
        if (e.kind == TArtKind::TypeIcon) {
            EXPECT_TRUE(img.hasAlphaChannel());
        }
    }
}

// For each named face, the top-left and bottom-right pixels must be the fuchsia key and the centre
// must not be. Masking with 0xFFFFFF drops the alpha byte so that only RGB is compared.
TEST(Artwork, ButtonFacesAreFuchsiaOutsideTheirRoundedShape)
{
    for (const char* name :
        { "ImgBtnN", "ImgBtnH", "ImgBtnD", "ImgBtnSetupWizardN", "ImgBtnSetupWizardD", "ImgBtnUGN",
            "ImgBtnUGD", "ImgBtnProductRegN", "ImgBtnProductRegD", "ImgBtnExitN", "ImgBtnExitD" }) {
        const QImage img = LoadArtwork(QString::fromLatin1(name));
        ASSERT_FALSE(img.isNull()) << name;
        const QRgb key = qRgb(255, 0, 255);
        EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, key & 0xFFFFFF) << name;
        EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1) & 0xFFFFFF, key & 0xFFFFFF) << name;
        EXPECT_NE(img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF, key & 0xFFFFFF) << name;
    }
}

// A plain name maps to one path, while an indexed family such as ImgsType needs its index and
// yields an empty path without one. An unknown name loads a null image, and exactly 23 entries are
// of kind Picture.
TEST(Artwork, TableLookups)
{
    EXPECT_EQ(ArtworkResourcePath(QStringLiteral("ImgBGMain")), QStringLiteral(":/images/ImgBGMain.jpg"));
    EXPECT_EQ(ArtworkResourcePath(QStringLiteral("ImgsType"), 8), QStringLiteral(":/images/ImgsType8.png"));
    EXPECT_TRUE(ArtworkResourcePath(QStringLiteral("ImgsType")).isEmpty());
    EXPECT_TRUE(LoadArtwork(QStringLiteral("NoSuchPicture")).isNull());
    int pictures = 0;
    for (const TArtworkEntry& e : kArtworkTable) {
        // The bool adds 0 or 1 to the count.
        pictures += e.kind == TArtKind::Picture;
    }
    EXPECT_EQ(pictures, 23);
}

TEST(Artwork, PathAtScaleNamesTheHighDensityFile)
{
    struct Case
    {
        std::string_view path;
        int scale;
        std::string_view expected;
    };
    for (const Case& c : { Case { ":/images/ImgBtnN.bmp", 2, ":/images/ImgBtnN@2x.bmp" },
             Case { ":/images/ImgBtnN.bmp", 1, ":/images/ImgBtnN.bmp" },
             Case { ":/images/ImgsType8.png", 3, ":/images/ImgsType8@3x.png" },
             Case { "dir.d/NoExtension", 2, "dir.d/NoExtension@2x" } }) {
        EXPECT_EQ(ArtworkPathAtScale(c.path, c.scale), c.expected);
    }
}

// Every picture has a high-density sibling in the same format with exactly twice the pixels each
// way; read for the screen it carries device pixel ratio 2, so its logical size is the 1x size.
TEST(Artwork, EveryPictureHasASiblingOfTwiceThePixels)
{
    InitArtworkResources();
    for (const TArtworkEntry& e : kArtworkTable) {
        const QString path = Q(e.path);
        const QString path2x = ArtworkResourcePathAtScale(path, kArtworkHighScale);
        SCOPED_TRACE(path2x.toStdString());
        // This fails if the high-scale path comes back identical to the 1x path, which would make
        // every later comparison trivially pass.
        ASSERT_NE(path2x, path);
        QFile f(path2x);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        QImageReader reader(path2x);
        EXPECT_EQ(reader.format(), QImageReader(path).format());
        if (e.format == "BMP") {
            EXPECT_EQ(BmpBitCount(data), 24);
        }
        // The header size must be exactly double. For example, an entry listed at 40 by 16 needs
        // an 80 by 32 sibling.
        EXPECT_EQ(reader.size(), QSize(e.width, e.height) * 2);
        const QImage img = LoadArtworkAt(Q(e.name), e.index, kArtworkHighScale);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(e.width, e.height) * 2);
        EXPECT_EQ(img.devicePixelRatio(), 2.0);
        // With ratio 2, LogicalSize must give back the listed size, so the 80 by 32 image reports
        // 40 by 16.
        EXPECT_EQ(LogicalSize(img), QSize(e.width, e.height));
        EXPECT_EQ(LoadArtworkAt(Q(e.name), e.index, 1).devicePixelRatio(), 1.0);
        if (e.kind == TArtKind::TypeIcon) {
            EXPECT_TRUE(img.hasAlphaChannel());
        }
    }
}

// A keyed picture is fuchsia at 2x exactly where it is at 1x, so a button shaped by its 2x face has
// the outline of the 1x one in window coordinates.
TEST(Artwork, KeyedPicturesShapeTheSameAtBothScales)
{
    // Only BMP entries are checked, since the key-colour shaping is tested on those faces.
    for (const TArtworkEntry& e : kArtworkTable) {
        if (e.format != "BMP") {
            continue;
        }
        SCOPED_TRACE(std::string(e.name));
        const QImage one = LoadArtworkAt(Q(e.name), e.index, 1);
        const QImage two = LoadArtworkAt(Q(e.name), e.index, kArtworkHighScale);
        const auto r1 = RegionFromFace(one, qRgb(255, 0, 255), 0);
        const auto r2 = RegionFromFace(two, qRgb(255, 0, 255), 0);
        ASSERT_TRUE(r1 && r2);
        EXPECT_FALSE(r1->isEmpty());
        // The region built from the 2x face is compared directly with the 1x region, so
        // RegionFromFace must report it in window pixels rather than device pixels.
        EXPECT_EQ(*r2, *r1);
        // Read pixel by pixel: a 2x pixel is fuchsia exactly when its 1x pixel is.
        const QImage a = one.convertToFormat(QImage::Format_RGB32);
        const QImage b = two.convertToFormat(QImage::Format_RGB32);
        int mismatches = 0;
        for (int y = 0; y < b.height(); ++y) {
            for (int x = 0; x < b.width(); ++x) {
                // Integer division maps each 2x pixel to its 1x source. For example, 2x pixels
                // (4,6), (5,6), (4,7) and (5,7) all compare against 1x pixel (2,3).
                const bool key1 = (a.pixel(x / 2, y / 2) & 0xFFFFFF) == 0xFF00FF;
                const bool key2 = (b.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
                mismatches += key1 != key2;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace
