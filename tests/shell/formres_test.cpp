// The image form: built-in pictures and their replacement from the settings file.
#include "app/globalvar.h"
#include "controls/artwork_table.h"
#include "controls/imagebuttons.h"
#include "platform/ui/dialogs.h"
#include "shell/formmain.h"
#include "shell/formres.h"
#include "shell/picturebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program folder with a settings file; g_Var is loaded from it for one test.
class FormResTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        program = dir.filePath(QStringLiteral("qrx-setup"));
        seam = std::make_unique<ScopedDialogSeam>();
    }
    void TearDown() override
    {
        seam.reset();
        g_Var.InitFrom(QDir(dir.path()).filePath(QStringLiteral("gone/qrx-setup")));
    }

    void WriteIni(const QByteArray& text)
    {
        QFile f(program + QStringLiteral(".ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void Load() { g_Var.InitFrom(program); }

    // A picture of one colour in a file, in the format its extension names.
    QString MakePicture(const QString& relative, QSize size, QColor colour)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        EXPECT_TRUE(img.save(path));
        return path;
    }

    static QColor CentreColour(const QImage& img)
    {
        return img.pixelColor(img.width() / 2, img.height() / 2);
    }
    static bool IsBuiltIn(const TPictureBox* p)
    {
        return p->Picture() == QImage(QString::fromUtf8(ArtworkPath(p->objectName().toStdString()).data()));
    }

    QTemporaryDir dir;
    QString program;
    std::unique_ptr<ScopedDialogSeam> seam;
};

} // namespace

TEST_F(FormResTest, WithoutASettingsFileEveryPictureIsBuiltInWithItsFormatAndSize)
{
    Load();
    TFormRes res;
    const QStringList names = TFormRes::PictureNames();
    ASSERT_EQ(res.Pictures().size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const TPictureBox* p = res.Pictures()[i];
        EXPECT_EQ(p->objectName(), names[i]);
        const TArtworkEntry* entry = FindArtwork(names[i].toStdString());
        ASSERT_NE(entry, nullptr) << names[i].toStdString();
        EXPECT_EQ(p->size(), QSize(entry->width, entry->height)) << names[i].toStdString();
        EXPECT_EQ(p->Picture().size(), QSize(entry->width, entry->height)) << names[i].toStdString();
        EXPECT_TRUE(IsBuiltIn(p)) << names[i].toStdString();
    }
    ASSERT_EQ(res.ImgsType->Count(), 9);
    for (const QImage& icon : res.ImgsType->Images()) {
        EXPECT_EQ(icon.size(), QSize(16, 16));
    }
    EXPECT_TRUE(DialogSeam::Shown().isEmpty());
}

TEST_F(FormResTest, ReplacementFromTheResPathFolderReachesTheWizardWindow)
{
    MakePicture(QStringLiteral("skin/bg.jpg"), QSize(600, 450), QColor(200, 30, 30));
    WriteIni("[Product]\nRes_Path=skin\n[FormRes_TImage]\nImgBGMain=bg.jpg\n");
    Load();
    TFormRes res;
    FormRes = &res;
    EXPECT_EQ(res.PictureFolder(), g_Var.AppPath + QStringLiteral("skin/"));
    const QColor c = CentreColour(res.ImgBGMain->Picture());
    EXPECT_NEAR(c.red(), 200, 8);
    EXPECT_NEAR(c.green(), 30, 8);
    for (TPictureBox* p : res.Pictures()) {
        if (p != res.ImgBGMain) {
            EXPECT_TRUE(IsBuiltIn(p)) << p->objectName().toStdString();
        }
    }
    {
        TFormMain form;
        EXPECT_EQ(form.ImgBG->Picture(), res.ImgBGMain->Picture());
        QCoreApplication::sendPostedEvents();
    }
    FormRes = nullptr;
}

TEST_F(FormResTest, DefaultFolderIsTheProgramFolderAndBackslashesAreFolders)
{
    MakePicture(QStringLiteral("tut.bmp"), QSize(516, 270), QColor(10, 200, 10));
    MakePicture(QStringLiteral("a/b/btn.bmp"), QSize(85, 21), QColor(10, 10, 200));
    WriteIni("[FormRes_TImage]\nImgTutorial=tut.bmp\nImgBtnN=a\\b\\btn.bmp\n");
    Load();
    TFormRes res;
    EXPECT_EQ(CentreColour(res.ImgTutorial->Picture()), QColor(10, 200, 10));
    EXPECT_EQ(CentreColour(res.ImgBtnN->Picture()), QColor(10, 10, 200));
}

// Names whose letter case differs from the files on the disc still find them; an exact name
// wins over one that only matches case aside.
TEST_F(FormResTest, ReplacementNamesMatchWhateverTheLetterCase)
{
    MakePicture(QStringLiteral("Skin/bg.jpg"), QSize(600, 450), QColor(200, 30, 30));
    MakePicture(QStringLiteral("Skin/Buttons/btn.bmp"), QSize(85, 21), QColor(10, 10, 200));
    MakePicture(QStringLiteral("Skin/tut.bmp"), QSize(516, 270), QColor(10, 200, 10));
    MakePicture(QStringLiteral("Skin/TUT.bmp"), QSize(516, 270), QColor(200, 200, 10));
    WriteIni("[Product]\nRes_Path=SKIN\n[FormRes_TImage]\nImgBGMain=BG.JPG\nImgBtnN=buttons\\BTN.Bmp\n"
             "ImgTutorial=TUT.bmp\nImgTutorial2=none.jpg\n");
    Load();
    TFormRes res;
    EXPECT_EQ(res.PictureFolder(), g_Var.AppPath + QStringLiteral("Skin/"));
    EXPECT_NEAR(CentreColour(res.ImgBGMain->Picture()).red(), 200, 8);
    EXPECT_EQ(CentreColour(res.ImgBtnN->Picture()), QColor(10, 10, 200));
    EXPECT_EQ(CentreColour(res.ImgTutorial->Picture()), QColor(200, 200, 10));
    EXPECT_TRUE(IsBuiltIn(res.ImgTutorial2));
    EXPECT_TRUE(DialogSeam::Shown().isEmpty());
}

// The wizard window takes the size of its background picture.
TEST_F(FormResTest, TheWizardWindowTakesItsBackgroundSize)
{
    MakePicture(QStringLiteral("big.bmp"), QSize(700, 500), QColor(30, 30, 200));
    const struct
    {
        const char* ini;
        QSize size;
    } cases[] = { { "", QSize(600, 450) }, { "[FormRes_TImage]\nImgBGMain=big.bmp\n", QSize(700, 500) } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        WriteIni(c.ini);
        Load();
        TFormRes res;
        FormRes = &res;
        {
            TFormMain form;
            EXPECT_EQ(form.size(), c.size);
            EXPECT_EQ(form.ImgBG->geometry(), QRect(QPoint(0, 0), c.size));
            QCoreApplication::sendPostedEvents();
        }
        FormRes = nullptr;
    }
}

TEST_F(FormResTest, MissingFolderEmptyKeyOrMissingFileKeepTheBuiltInSilently)
{
    MakePicture(QStringLiteral("bg.jpg"), QSize(600, 450), QColor(200, 30, 30));
    struct Case
    {
        const char* ini;
    };
    const Case cases[] = {
        { "[Product]\nRes_Path=nowhere\n[FormRes_TImage]\nImgBGMain=bg.jpg\n" },
        { "[FormRes_TImage]\nImgBGMain=\n" }, { "[FormRes_TImage]\nImgBGMain=missing.jpg\n" },
        { "[FormRes_TImage]\nImgBGMain=.\n" }, // a folder, not a file
    };
    for (const Case& c : cases) {
        WriteIni(c.ini);
        Load();
        TFormRes res;
        EXPECT_TRUE(IsBuiltIn(res.ImgBGMain)) << c.ini;
        EXPECT_TRUE(DialogSeam::Shown().isEmpty()) << c.ini;
    }
}

TEST_F(FormResTest, TheIconListIsNeverReplaced)
{
    MakePicture(QStringLiteral("icons.bmp"), QSize(144, 16), QColor(1, 2, 3));
    WriteIni("[FormRes_TImage]\nImgsType=icons.bmp\n");
    Load();
    TFormRes res;
    ASSERT_EQ(res.ImgsType->Count(), 9);
    const QList<QImage> builtIn = [] {
        QList<QImage> icons;
        for (const TArtworkEntry& e : kArtworkTable) {
            if (e.kind == TArtKind::TypeIcon) {
                icons.append(QImage(QString::fromUtf8(e.path.data(), static_cast<qsizetype>(e.path.size()))));
            }
        }
        return icons;
    }();
    // The pictures the list holds are compared, not a screen pixmap made of them: turning
    // half-transparent pixels into premultiplied form and back rounds differently from one
    // processor to the next.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(res.ImgsType->Images()[i], builtIn[i]) << i;
    }
}

TEST_F(FormResTest, UnreadableReplacementShowsTheErrorAndLaterPicturesStayBuiltIn)
{
    MakePicture(QStringLiteral("bg.jpg"), QSize(600, 450), QColor(200, 30, 30));
    MakePicture(QStringLiteral("btn.bmp"), QSize(85, 21), QColor(10, 10, 200));
    // The loader goes by the extension alone: a good picture under the wrong extension, or under
    // one it does not know, cannot be read either.
    QImage good(600, 323, QImage::Format_RGB32);
    good.fill(QColor(10, 200, 10));
    struct Case
    {
        const char* file;
        const char* format; // what is written: a picture format, or nullptr for text
    };
    const Case cases[] = {
        { "frame.jpg", nullptr },
        { "frame.jpg", "PNG" },
        { "frame.bmp", "JPG" },
        { "frame.xyz", "BMP" },
        { "frame", "BMP" },
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        QFile::remove(path);
        if (c.format) {
            ASSERT_TRUE(good.save(path, c.format)) << c.file;
        } else {
            QFile bad(path);
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write("this is not a picture");
        }
        // ImgBGMain comes before ImgFrameBG, ImgBtnN after it.
        WriteIni(
            QByteArray("[FormRes_TImage]\nImgBGMain=bg.jpg\nImgFrameBG=") + c.file + "\nImgBtnN=btn.bmp\n");
        Load();
        DialogSeam::Reset();
        DialogSeam::Enable(true);
        TFormRes res;
        const std::string name = std::string(c.file) + " as " + (c.format ? c.format : "text");
        EXPECT_NEAR(CentreColour(res.ImgBGMain->Picture()).red(), 200, 8) << name;
        EXPECT_TRUE(IsBuiltIn(res.ImgFrameBG)) << name;
        EXPECT_TRUE(IsBuiltIn(res.ImgBtnN)) << name;
        ASSERT_EQ(DialogSeam::Shown().size(), 1) << name;
        EXPECT_EQ(DialogSeam::Shown()[0].kind, DialogSeam::Kind::Error) << name;
        EXPECT_TRUE(DialogSeam::Shown()[0].text.contains(path)) << name;
        QFile::remove(path);
    }
    // The same picture under its own extension replaces the built-in one.
    ASSERT_TRUE(good.save(dir.filePath(QStringLiteral("frame.png")), "PNG"));
    WriteIni("[FormRes_TImage]\nImgFrameBG=frame.png\n");
    Load();
    DialogSeam::Reset();
    DialogSeam::Enable(true);
    TFormRes res;
    EXPECT_EQ(CentreColour(res.ImgFrameBG->Picture()), QColor(10, 200, 10));
    EXPECT_TRUE(DialogSeam::Shown().isEmpty());
}

TEST_F(FormResTest, WizardButtonFacesComeFromTheThreeButtonPictures)
{
    Load();
    TFormRes res;
    TTrifaceBtn button;
    res.SetWizardButtonFaces(&button);
    EXPECT_EQ(button.Face(), res.ImgBtnN->Picture());
    EXPECT_EQ(button.FaceOver(), res.ImgBtnH->Picture());
    EXPECT_EQ(button.FaceDown(), res.ImgBtnD->Picture());
    EXPECT_NE(res.ImgBtnN->Picture(), res.ImgBtnD->Picture());
}

// A picture given as a file: its size at once (auto-size), its pixels on first use; a picture set
// afterwards wins; a file that cannot be read leaves the box empty.
TEST_F(FormResTest, PictureFromAFileTakesItsSizeAtOnceAndItsPixelsOnFirstUse)
{
    const QString red = MakePicture(QStringLiteral("red.png"), QSize(40, 30), Qt::red);
    TPictureBox box;
    box.SetAutoSize(true);
    box.SetPictureFile(red);
    EXPECT_EQ(box.size(), QSize(40, 30));
    EXPECT_EQ(box.sizeHint(), QSize(40, 30));
    EXPECT_EQ(CentreColour(box.Picture()), QColor(Qt::red));
    EXPECT_EQ(CentreColour(box.grab().toImage()), QColor(Qt::red));

    TPictureBox replaced;
    replaced.SetPictureFile(red);
    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    replaced.SetPicture(blue);
    EXPECT_EQ(replaced.Picture(), blue);
    replaced.SetPictureFile(red);
    EXPECT_EQ(replaced.Picture().size(), QSize(40, 30));

    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    for (const QString& path : { broken, dir.filePath(QStringLiteral("missing.png")), QString() }) {
        TPictureBox empty;
        empty.SetAutoSize(true);
        empty.resize(7, 9);
        empty.SetPictureFile(path);
        EXPECT_TRUE(empty.Picture().isNull()) << path.toStdString();
        EXPECT_EQ(empty.size(), QSize(7, 9)) << path.toStdString();
    }
}

// On a high-density screen (the test command runs this at a scale factor of 2) a replacement
// picture is shown as given, at its own pixels, while the built-in pictures beside it are the ones
// of twice the pixels; both take the same logical size.
TEST_F(FormResTest, HighDensityReplacementStaysAsGivenBesideTheFinerBuiltIns)
{
    if (qGuiApp->devicePixelRatio() < 2.0) {
        GTEST_SKIP() << "runs at a scale factor of 2";
    }
    MakePicture(QStringLiteral("skin/bg.jpg"), QSize(600, 450), QColor(200, 30, 30));
    WriteIni("[Product]\nRes_Path=skin\n[FormRes_TImage]\nImgBGMain=bg.jpg\n");
    Load();
    TFormRes res;
    FormRes = &res;
    EXPECT_EQ(res.ImgBGMain->Picture().size(), QSize(600, 450));
    EXPECT_EQ(res.ImgBGMain->Picture().devicePixelRatio(), 1.0);
    EXPECT_EQ(res.ImgBGMain->size(), QSize(600, 450));
    EXPECT_EQ(res.ImgFrameBG->Picture().size(), QSize(1200, 646));
    EXPECT_EQ(res.ImgFrameBG->Picture().devicePixelRatio(), 2.0);
    EXPECT_EQ(res.ImgFrameBG->size(), QSize(600, 323));
    {
        TFormMain main;
        EXPECT_EQ(main.ImgBG->Picture().devicePixelRatio(), 1.0);
        EXPECT_EQ(main.ImgBG->size(), QSize(600, 450));
        EXPECT_TRUE(main.ImgBG->Picture() == res.ImgBGMain->Picture());
    }
    FormRes = nullptr;
}
