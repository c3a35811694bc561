// High-density screens: run at a scale factor of 2 (the test command runs this suite again with
// QT_SCALE_FACTOR=2; at scale 1 the checks skip). Every window keeps the layout it has at scale 1
// in logical pixels, including the shapes of its buttons, while the built-in pictures it shows are
// the ones drawn at twice the pixels.
#include "app/ui/application.h"
#include "controls/artwork_resources.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "launcher/formautorun.h"
#include "pages/formwpssurvey.h"
#include "shell/formmain.h"
#include "shell/formprogress.h"
#include "shell/formres.h"
#include "shell/framebase.h"
#include "shell/picturebox.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The windows of the program, created as start-up creates them, without running a page.
class CWindows
{
public:
    CWindows()
    {
        InstallApplicationFont();
        if (!FormRes) {
            m_res = std::make_unique<TFormRes>();
            FormRes = m_res.get();
        }
        QObject* mainWindow = ApplicationMainWindow();
        m_autorun = std::make_unique<TFormAutorun>();
        SetApplicationMainWindow(mainWindow);
        m_main = std::make_unique<TFormMain>();
        m_progress = std::make_unique<TFormProgress>();
        m_survey = std::make_unique<TFormWPSSurvey>();
        for (QWidget* w : Tops()) {
            w->setAttribute(Qt::WA_DontShowOnScreen, true);
            w->show();
        }
        QCoreApplication::processEvents();
    }
    ~CWindows()
    {
        m_survey.reset();
        m_progress.reset();
        m_main.reset();
        m_autorun.reset();
        if (m_res) {
            FormRes = nullptr;
        }
    }
    QList<QWidget*> Tops() const
    {
        return { m_autorun.get(), m_main.get(), m_progress.get(), m_survey.get() };
    }

private:
    std::unique_ptr<TFormRes> m_res;
    std::unique_ptr<TFormAutorun> m_autorun;
    std::unique_ptr<TFormMain> m_main;
    std::unique_ptr<TFormProgress> m_progress;
    std::unique_ptr<TFormWPSSurvey> m_survey;
};

QString RegionText(const QRegion& region)
{
    QStringList rects;
    for (const QRect& r : region) {
        rects << QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return rects.join(u' ');
}

// One line per widget below top, in creation order: its path of names (an unnamed widget by its
// class), its geometry and, for a shaped one, its region; all in logical pixels.
// A window is described by its size only: its place is centred on a screen that has half as many
// logical pixels at scale 2.
void Describe(const QWidget* w, const QString& path, QStringList& out)
{
    const QRect g = w->isWindow() ? QRect(QPoint(), w->size()) : w->geometry();
    QString line
        = QStringLiteral("%1 %2,%3,%4,%5").arg(path).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    if (!w->mask().isEmpty()) {
        line += QStringLiteral(" mask ") + RegionText(w->mask());
    }
    out << line;
    int index = 0;
    for (const QObject* child : w->children()) {
        if (const auto* cw = qobject_cast<const QWidget*>(child)) {
            const QString name = cw->objectName().isEmpty()
                ? QString::fromLatin1(cw->metaObject()->className())
                : cw->objectName();
            Describe(cw, path + u'/' + name + u'#' + QString::number(index++), out);
        }
    }
}

QStringList Layout(const CWindows& windows)
{
    QStringList out;
    for (const QWidget* top : windows.Tops()) {
        Describe(top, top->objectName(), out);
    }
    return out;
}

bool HighDensity()
{
    return qGuiApp->devicePixelRatio() >= 2.0;
}

} // namespace

// Writes the layout to the file QRX_GEOMETRY_OUT names: the scale-1 reference, made in a process
// of its own by the test below.
TEST(HighDensity, WritesTheLayoutForComparison)
{
    const QString file = qEnvironmentVariable("QRX_GEOMETRY_OUT");
    if (file.isEmpty()) {
        GTEST_SKIP() << "QRX_GEOMETRY_OUT not set";
    }
    ASSERT_EQ(qGuiApp->devicePixelRatio(), 1.0);
    CWindows windows;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Layout(windows).join(u'\n').toUtf8());
}

TEST(HighDensity, EveryWindowKeepsItsLogicalLayoutAndButtonShapes)
{
    if (!HighDensity()) {
        GTEST_SKIP() << "runs at a scale factor of 2";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("layout-1x.txt"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The reference is a plain 96-dpi screen at scale 1 whatever this process runs on: a 192-dpi X
    // screen without scaling would give its fonts and style metrics twice the pixels instead.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    env.insert(QStringLiteral("QRX_GEOMETRY_OUT"), file);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=HighDensity.WritesTheLayoutForComparison") });
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList reference = QString::fromUtf8(f.readAll()).split(u'\n');

    CWindows windows;
    const QStringList layout = Layout(windows);
    ASSERT_GT(reference.size(), 100);
    EXPECT_EQ(layout.size(), reference.size());
    int differences = 0;
    for (qsizetype i = 0; i < std::min(layout.size(), reference.size()); ++i) {
        if (layout[i] != reference[i] && ++differences <= 10) {
            ADD_FAILURE() << "at 2x: " << layout[i].toStdString()
                          << "\nat 1x: " << reference[i].toStdString();
        }
    }
    EXPECT_EQ(differences, 0);
    // The shaped buttons are among what was compared.
    EXPECT_TRUE(layout.filter(QStringLiteral(" mask ")).size() > 10);
}

TEST(HighDensity, ButtonsAndPicturesShowTheTwiceFinerPictures)
{
    if (!HighDensity()) {
        GTEST_SKIP() << "runs at a scale factor of 2";
    }
    CWindows windows;
    int faces = 0;
    int pictures = 0;
    int menuPictures = 0;
    for (QWidget* top : windows.Tops()) {
        SCOPED_TRACE(top->objectName().toStdString());
        for (const TTrifaceBtn* b : top->findChildren<TTrifaceBtn*>()) {
            SCOPED_TRACE(b->objectName().toStdString());
            ASSERT_FALSE(b->Face().isNull());
            EXPECT_EQ(b->Face().devicePixelRatio(), 2.0);
            EXPECT_EQ(b->size(), LogicalSize(b->Face()));
            for (const QImage& other : { b->FaceOver(), b->FaceDown() }) {
                EXPECT_TRUE(other.isNull() || other.devicePixelRatio() == 2.0);
            }
            ++faces;
        }
        for (const TPictureBox* p : top->findChildren<TPictureBox*>()) {
            if (!p->Picture().isNull()) {
                EXPECT_EQ(p->Picture().devicePixelRatio(), 2.0) << p->objectName().toStdString();
                ++pictures;
            }
        }
        for (const TKestImage* k : top->findChildren<TKestImage*>()) {
            if (!k->pixmap().isNull()) {
                EXPECT_EQ(k->pixmap().devicePixelRatio(), 2.0) << k->objectName().toStdString();
                ++menuPictures;
            }
        }
        // The window itself is drawn at twice the pixels: text and lines as fine as the pictures.
        const QPixmap shot = top->grab();
        EXPECT_EQ(shot.devicePixelRatio(), 2.0);
        EXPECT_EQ(shot.size(), top->size() * 2);
    }
    EXPECT_GT(faces, 40);
    EXPECT_GT(pictures, 3);
    EXPECT_GE(menuPictures, 2);
    for (const QImage& icon : FormRes->ImgsType->Images()) {
        EXPECT_EQ(icon.devicePixelRatio(), 2.0);
        EXPECT_EQ(LogicalSize(icon), QSize(16, 16));
    }
}
