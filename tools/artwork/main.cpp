// qrx-artwork: draws the program's built-in pictures (backgrounds, button faces, launcher buttons,
// guide menu entries, tutorial diagrams, mode pictures, survey icons, sort arrows) and writes them,
// with the resource list, into a folder.
//
//   qrx-artwork <images folder> [<qrc file>]
//
// Every file of the artwork table is written in the table's format and size, and once more at each
// higher scale of the table with that many times the pixels ("ImgBtnN@2x.bmp"): the same drawing at
// a finer grain, for high-density screens.

#include "artwork.h"
#include "controls/artwork_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using namespace artwork;

// ----------------------------------------------------------------------------------------------

std::map<std::string, std::function<QImage()>> Painters()
{
    // Maps each table entry name to the call that draws it. Type icons are not in the map, because
    // Draw sends them to TypeIcon by their index.
    std::map<std::string, std::function<QImage()>> m;
    m["ImgBGMain"] = BGMain;
    m["ImgFrameBG"] = FrameBG;
    m["ImgBtnN"] = [] { return PageButton(BtnState::Normal); };
    m["ImgBtnH"] = [] { return PageButton(BtnState::Hot); };
    m["ImgBtnD"] = [] { return PageButton(BtnState::Down); };
    m["ImgBGProgress"] = BGProgress;
    m["ImgTutorial"] = Tutorial;
    m["ImgBGAutorun"] = BGAutorun;
    m["ImgBtnSetupWizardN"]
        = [] { return LauncherButton(197, 32, QStringLiteral("Setup Wizard"), 0, false); };
    m["ImgBtnSetupWizardD"] = [] { return LauncherButton(197, 32, QStringLiteral("Setup Wizard"), 0, true); };
    m["ImgBtnUGN"] = [] { return LauncherButton(197, 31, QStringLiteral("User's Guide"), 1, false); };
    m["ImgBtnUGD"] = [] { return LauncherButton(197, 31, QStringLiteral("User's Guide"), 1, true); };
    m["ImgBtnProductRegN"]
        = [] { return LauncherButton(197, 30, QStringLiteral("Product Registration"), 2, false); };
    m["ImgBtnProductRegD"]
        = [] { return LauncherButton(197, 30, QStringLiteral("Product Registration"), 2, true); };
    m["ImgBtnExitN"] = [] { return LauncherButton(197, 31, QStringLiteral("Exit"), 3, false); };
    m["ImgBtnExitD"] = [] { return LauncherButton(197, 31, QStringLiteral("Exit"), 3, true); };
    m["ImgTutorial2"] = Tutorial2;
    m["ImgBtnUG_UGN"] = [] { return GuideEntry(QStringLiteral("User's Guide"), false); };
    m["ImgBtnUG_UGD"] = [] { return GuideEntry(QStringLiteral("User's Guide"), true); };
    m["ImgBtnUG_QIGN"] = [] { return GuideEntry(QStringLiteral("Quick Installation Guide"), false); };
    m["ImgBtnUG_QIGD"] = [] { return GuideEntry(QStringLiteral("Quick Installation Guide"), true); };
    m["ImgAP"] = ModeAP;
    m["ImgBridge"] = ModeBridge;
    m["IncBMP"] = [] { return SortArrow(true); };
    m["DecBMP"] = [] { return SortArrow(false); };
    return m;
}

// JPEG and BMP drop alpha by converting to RGB32 first. Any other format string is written as PNG
// in ARGB32, so transparency survives. A false return is counted as a failure by main.
bool Save(const QImage& img, const QString& file, std::string_view format)
{
    if (format == "JPEG") {
        QImageWriter w(file, "jpeg");
        w.setQuality(92);
        return w.write(img.convertToFormat(QImage::Format_RGB32));
    }
    if (format == "BMP") {
        QImageWriter w(file, "bmp");
        return w.write(img.convertToFormat(QImage::Format_RGB32)); // written as 24-bit
    }
    QImageWriter w(file, "png");
    return w.write(img.convertToFormat(QImage::Format_ARGB32));
}

QString Str(std::string_view s)
{
    // A string_view need not end in a terminator, so its length is passed explicitly.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString FileAtScale(const TArtworkEntry& e, int scale)
{
    // Only the file name of the scaled path is kept, because main joins it onto the output folder
    // and onto the qrc alias.
    return QFileInfo(Str(ArtworkPathAtScale(e.path, scale))).fileName();
}

// A keyed face drawn at a higher scale takes its key exactly where the scale-1 face has it, so a
// button shaped by either face has the same outline in window coordinates; the key colour never
// stands for a drawn pixel.
QImage KeyLikeScaleOne(const QImage& high, const QImage& one)
{
    const QRgb key = qRgb(255, 0, 255);
    // The scale is the width ratio. For a 20-pixel face over a 10-pixel one it is 2, so output
    // pixel (5, 3) takes its key from base pixel (2, 1).
    const int scale = high.width() / one.width();
    QImage out = high.convertToFormat(QImage::Format_RGB32);
    const QImage base = one.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(base.constScanLine(y / scale));
        for (int x = 0; x < out.width(); ++x) {
            // Only the RGB bits are compared, and the top byte of RGB32 is ignored.
            if ((b[x / scale] & 0xFFFFFF) == (key & 0xFFFFFF)) {
                d[x] = key;
            } else if ((d[x] & 0xFFFFFF) == (key & 0xFFFFFF)) {
                // A drawn pixel that happens to match the key is moved one step in green.
                d[x] = qRgb(255, 1, 255);
            }
        }
    }
    return out;
}

// The picture of entry e at the current scale; null (reported) when there is no painter.
QImage Draw(const TArtworkEntry& e, const std::map<std::string, std::function<QImage()>>& painters)
{
    // Type icon entries bypass the painter map and are drawn by e.index.
    if (e.kind == TArtKind::TypeIcon) {
        return TypeIcon(e.index);
    }
    const auto it = painters.find(std::string(e.name));
    if (it == painters.end()) {
        std::fprintf(stderr, "qrx-artwork: no painter for %s\n", std::string(e.name).c_str());
        return {};
    }
    return it->second();
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used unless the caller chose a platform, so drawing needs no
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: qrx-artwork <images folder> [<qrc file>]\n");
        // Exit code 2 means bad usage; every other failure exits with 1.
        return 2;
    }
    LoadFonts();
    const QDir out(args.at(1));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "qrx-artwork: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    const auto painters = Painters();
    int failures = 0;
    // Each entry is drawn once per scale in kArtworkScales. The scale-1 image is kept in one, so
    // higher BMP scales can copy its key. This only works when scale 1 is drawn first; otherwise
    // one stays null and the higher BMP is saved unkeyed.
    for (const TArtworkEntry& e : kArtworkTable) {
        QImage one;
        for (const int scale : kArtworkScales) {
            SetScale(scale);
            QImage img = Draw(e, painters);
            if (img.isNull()) {
                ++failures;
                // A null image ends this entry's remaining scales and counts as a single failure.
                break;
            }
            // A wrong size skips only this scale. For example, a 16 x 16 entry at scale 2 must
            // come back as 32 x 32. If the wrong size is at scale 1, one stays null.
            if (img.width() != e.width * scale || img.height() != e.height * scale) {
                std::fprintf(
                    stderr, "qrx-artwork: %s drawn at the wrong size\n", std::string(e.name).c_str());
                ++failures;
                continue;
            }
            if (scale == 1) {
                one = img;
            } else if (e.format == "BMP" && !one.isNull()) {
                img = KeyLikeScaleOne(img, one);
            }
            const QString file = out.filePath(FileAtScale(e, scale));
            if (!Save(img, file, e.format)) {
                std::fprintf(stderr, "qrx-artwork: cannot write %s\n", qPrintable(file));
                ++failures;
            }
        }
    }
    SetScale(1);
    // --preview takes the qrc argument's place. With it, no qrc is written and main returns from
    // this branch.
    if (args.size() >= 4 && args.at(2) == QStringLiteral("--preview")) {
        // Viewable copies: every picture as PNG, the small ones enlarged on one sheet.
        const QDir pv(args.at(3));
        QDir().mkpath(pv.path());
        QImage sheet(900, 900, QImage::Format_RGB32);
        sheet.fill(QColor(128, 128, 128));
        QPainter sp(&sheet);
        int x = 4, y = 4, rowH = 0;
        for (const TArtworkEntry& e : kArtworkTable) {
            const QString name = QFileInfo(Str(e.path)).fileName();
            const QImage img(out.filePath(name));
            // Pictures 500 or more wide are written as their own PNG and left off the sheet. Only
            // the scale-1 files are read.
            if (e.width >= 500) {
                img.save(pv.filePath(name + QStringLiteral(".png")));
                continue;
            }
            // Entries up to 16 wide are enlarged 4 times, and those up to 100 wide twice. A
            // 10-pixel arrow becomes 40 pixels.
            const int scale = e.width <= 16 ? 4 : (e.width <= 100 ? 2 : 1);
            const QImage big = img.scaled(img.size() * scale);
            // The row wraps when the next picture would pass x 896. The new row starts below the
            // tallest picture so far, plus a 4-pixel gap.
            if (x + big.width() > 896) {
                x = 4;
                y += rowH + 4;
                rowH = 0;
            }
            sp.drawImage(x, y, big);
            x += big.width() + 4;
            rowH = std::max(rowH, big.height());
        }
        sp.end();
        sheet.save(pv.filePath(QStringLiteral("sheet.png")));
        return failures == 0 ? 0 : 1;
    }
    if (args.size() >= 3) {
        QFile qrc(args.at(2));
        if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "qrx-artwork: cannot write %s\n", qPrintable(args.at(2)));
            return 1;
        }
        // File paths are written relative to the qrc's own folder, while each alias is always
        // images/<name>.
        const QString rel = QFileInfo(args.at(2)).absoluteDir().relativeFilePath(out.absolutePath());
        QTextStream ts(&qrc);
        ts << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n";
        // The list is ordered by scale first, then by entry. Every entry is listed at every scale,
        // whether or not its file was written.
        for (const int scale : kArtworkScales) {
            for (const TArtworkEntry& e : kArtworkTable) {
                const QString name = FileAtScale(e, scale);
                ts << "    <file alias=\"images/" << name << "\">" << rel << '/' << name << "</file>\n";
            }
        }
        ts << "  </qresource>\n</RCC>\n";
    }
    // Any drawing or writing failure gives exit code 1, even though the qrc was written.
    return failures == 0 ? 0 : 1;
}
