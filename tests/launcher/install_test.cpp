// The distribution folder made by `cmake --install`: every file the disc carries, guides that are
// valid PDFs of more than one page, a settings file whose every key has a value and whose
// document keys name files of the folder, and the starters and installer in working order.
#include "app/rtfreader.h"
#include "platform/core/inireader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef QRX_SETUP_EXE
namespace {

// The build folder: the nearest folder above the program that holds CMakeCache.txt.
QString BuildDir()
{
    // The search starts in the folder of the program whose path the build supplies as
    // QRX_SETUP_EXE and climbs one level per pass; cdUp returns false at the filesystem root,
    // which ends the loop.
    QDir dir = QFileInfo(QStringLiteral(QRX_SETUP_EXE)).absoluteDir();
    do {
        if (dir.exists(QStringLiteral("CMakeCache.txt"))) {
            return dir.absolutePath();
        }
    } while (dir.cdUp());
    // No folder up to the root holds CMakeCache.txt; the empty result makes SetUpTestSuite skip
    // the install and SetUp skip every test.
    return {};
}

// Output comes back with stdout and stderr merged and read as UTF-8; when exitCode is given it
// receives the process's exit code, or -1 when the process did not end normally.
QString RunProgram(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A program still running after two minutes is killed and then waited for, so a hung tool
    // fails its test instead of stalling the suite.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode) {
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    return QString::fromUtf8(p.readAll());
}

// The count is read from the "Pages:" line of pdfinfo's output, e.g. "Pages:          12" gives
// 12; MultilineOption lets ^ match at the start of any line, and -1 comes back when pdfinfo exits
// non-zero or prints no such line.
int PdfPages(const QString& pdf)
{
    int rc = 0;
    const QString info = RunProgram(QStringLiteral("pdfinfo"), { pdf }, &rc);
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
              .match(info);
    return rc == 0 && m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Every test reads one installed tree made once for the whole suite; the static members carry the
// install's folder, output and exit code from SetUpTestSuite to each test's SetUp.
class InstallTest : public ::testing::Test
{
protected:
    // The temporary folder is created before either early return, so s_dir is always set. With a
    // build folder but no cmake on the PATH, s_rc keeps its -1 and each test then fails in SetUp
    // rather than being skipped.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        const QString build = BuildDir();
        if (build.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("cmake")).isEmpty()) {
            return;
        }
        s_output = RunProgram(QStringLiteral("cmake"),
            { QStringLiteral("--install"), build, QStringLiteral("--prefix"), s_dir->path() }, &s_rc);
    }
    // Resetting the pointer destroys the QTemporaryDir, which removes the installed tree with it.
    static void TearDownTestSuite() { s_dir.reset(); }

    // Only a missing build folder skips; a failed or missing install stops each test here with
    // cmake's output as the message.
    void SetUp() override
    {
        if (BuildDir().isEmpty()) {
            GTEST_SKIP() << "no build folder";
        }
        ASSERT_EQ(s_rc, 0) << s_output.toStdString();
    }

    // Names are relative to the install prefix, e.g. "QIG/README.txt" lands in the QIG subfolder.
    static QString Path(const QString& name) { return QDir(s_dir->path()).filePath(name); }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline QString s_output;
    // Starting at -1 makes an install that never ran count as a failure in SetUp.
    static inline int s_rc = -1;
};

} // namespace

TEST_F(InstallTest, EveryFileOfTheDiscIsThere)
{
    // The executable flag marks the files that must also carry the program bit after installation.
    const struct
    {
        const char* name;
        bool executable;
    } files[] = {
        { "qrx-setup", true },
        { "qrxctl", true },
        { "qt.conf", false },
        { "lib/libQt6Core.so.6", false },
        { "qrx-setup.ini", false },
        { "QRX-512_User_Guide.pdf", false },
        { "QIG/QRX-512_Quick_Installation_Guide.pdf", false },
        { "QIG/README.txt", false },
        { "License.rtf", false },
        { "Registration.html", false },
        { "README.txt", false },
        { "autorun.sh", true },
        { "qrx-setup.desktop", false },
        { "pdf-viewer-setup.sh", true },
    };
    // Each file must be a regular, non-empty file, so a folder or a zero-length file with the
    // expected name fails.
    for (const auto& f : files) {
        const QFileInfo info(Path(QString::fromLatin1(f.name)));
        EXPECT_TRUE(info.isFile()) << f.name;
        EXPECT_GT(info.size(), 0) << f.name;
        if (f.executable) {
            EXPECT_TRUE(info.isExecutable()) << f.name;
        }
    }
}

TEST_F(InstallTest, GuidesAreValidPdfsOfSeveralPages)
{
    // Without pdfinfo no page count can be read, so the test is skipped rather than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        GTEST_SKIP() << "pdfinfo (poppler-utils) not installed";
    }
    EXPECT_GT(PdfPages(Path(QStringLiteral("QRX-512_User_Guide.pdf"))), 1);
    EXPECT_GT(PdfPages(Path(QStringLiteral("QIG/QRX-512_Quick_Installation_Guide.pdf"))), 1);
}

TEST_F(InstallTest, EveryShippedKeyHasAValueAndTheDocumentsExist)
{
    QFile f(Path(QStringLiteral("qrx-setup.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is decoded with CIniReader's own DecodeText, the class that reads the same file
    // further down.
    const QString text = CIniReader::DecodeText(f.readAll());
    int keys = 0;
    QString section;
    // Blank lines and lines starting with ';' or '#' are skipped, and a section header is only
    // remembered for the failure message. Every other line counts as one key and needs text before
    // '=' and a non-blank value after it: "Product=QRX-512" passes, while "=x" or "Key=" fail.
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            section = line;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // ASSERT stops the test at the first line without a name before '=', because mid(eq + 1)
        // would be meaningless there.
        ASSERT_GT(eq, 0) << line.toStdString();
        EXPECT_FALSE(line.mid(eq + 1).trimmed().isEmpty())
            << section.toStdString() << " " << line.toStdString();
        ++keys;
    }
    // The lower bound keeps a nearly empty settings file from passing the line scan above.
    EXPECT_GE(keys, 20);

    CIniReader ini(Path(QStringLiteral("qrx-setup.ini")));
    // In each list the first entry is the section and the rest are its keys; the loop below drops
    // the section with mid(1).
    const QStringList required[] = {
        { QStringLiteral("Product"), QStringLiteral("UserGuide"), QStringLiteral("QIG"),
            QStringLiteral("License"), QStringLiteral("ProductReg"), QStringLiteral("AcrobatReader"),
            QStringLiteral("AcrobatReaderTitle") },
        { QStringLiteral("String"), QStringLiteral("SetWlMethod_AP_MODE_MSG"),
            QStringLiteral("SetWlMethod_BRIDGE_MODE_MSG"), QStringLiteral("WPSMethod_AP_MODE_MSG"),
            QStringLiteral("WPSMethod_AP_MODE_PBC_MSG"), QStringLiteral("WPSMethod_AP_MODE_PIN_MSG"),
            QStringLiteral("WPSMethod_AP_MODE_SSID"), QStringLiteral("WPSMethod_AP_MODE_DevPIN"),
            QStringLiteral("WPSMethod_BRIDGE_MODE_MSG"), QStringLiteral("WPSMethod_BRIDGE_MODE_PBC_MSG"),
            QStringLiteral("WPSMethod_BRIDGE_MODE_PIN_MSG"), QStringLiteral("WPSMethod_BRIDGE_MODE_SSID"),
            QStringLiteral("WPSMethod_BRIDGE_MODE_DevPIN") },
    };
    for (const QStringList& group : required) {
        for (const QString& key : group.mid(1)) {
            EXPECT_FALSE(ini.ReadString(group.first(), key, QString()).isEmpty()) << key.toStdString();
        }
    }
    const auto value = [&](const char* key) {
        return ini.ReadString(QStringLiteral("Product"), QString::fromLatin1(key), QString());
    };
    // The document keys hold paths relative to the installed folder: QIG names a folder, and
    // AcrobatReader must also carry the program bit.
    EXPECT_TRUE(QFileInfo(Path(value("UserGuide"))).isFile());
    EXPECT_TRUE(QFileInfo(Path(value("License"))).isFile());
    EXPECT_TRUE(QFileInfo(Path(value("QIG"))).isDir());
    EXPECT_TRUE(QFileInfo(Path(value("ProductReg"))).isFile());
    EXPECT_TRUE(QFileInfo(Path(value("AcrobatReader"))).isExecutable());
}

TEST_F(InstallTest, LicenceIsRichTextWithItsFormatting)
{
    QFile f(Path(QStringLiteral("License.rtf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const CRtfDocument doc = ParseRtf(f.readAll());
    ASSERT_TRUE(doc.IsRtf);
    const QString text = doc.PlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("QRX-512 Setup Software\nEnd User License Agreement")));
    EXPECT_FALSE(text.contains(u'\\'));
    EXPECT_FALSE(text.contains(QStringLiteral("Tahoma")));
    EXPECT_TRUE(text.contains(QStringLiteral("\u00a9\u00a02026")));
    // One bold run anywhere is enough to show the formatting survived.
    bool bold = false;
    for (const CRtfParagraph& p : doc.Paragraphs) {
        for (const CRtfRun& r : p.Runs) {
            bold = bold || r.Format.Bold;
        }
    }
    EXPECT_TRUE(bold);
}

TEST_F(InstallTest, InstallerNamesTheWindowTitleOfTheSettingsFile)
{
    CIniReader ini(Path(QStringLiteral("qrx-setup.ini")));
    const QString title
        = ini.ReadString(QStringLiteral("Product"), QStringLiteral("AcrobatReaderTitle"), QString());
    int rc = -1;
    // sh -n only parses the script without running it, so the syntax check works on any system.
    const QString out = RunProgram(
        QStringLiteral("sh"), { QStringLiteral("-n"), Path(QStringLiteral("pdf-viewer-setup.sh")) }, &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    // The dry run executes the installer itself, so it happens only where apt-get exists; the
    // syntax check above is already recorded before the skip.
    if (QStandardPaths::findExecutable(QStringLiteral("apt-get")).isEmpty()) {
        GTEST_SKIP() << "not a Debian system";
    }
    const QString plan
        = RunProgram(Path(QStringLiteral("pdf-viewer-setup.sh")), { QStringLiteral("--dry-run") }, &rc);
    EXPECT_EQ(rc, 0) << plan.toStdString();
    // The installer's plan must print the same window title the settings file gives under
    // AcrobatReaderTitle.
    EXPECT_TRUE(plan.contains(QStringLiteral("title: ") + title)) << plan.toStdString();
}

TEST_F(InstallTest, StartersRunTheProgramFromTheDiscFolder)
{
    int rc = -1;
    // Only the starter's syntax is checked here; the last test runs it.
    RunProgram(QStringLiteral("sh"), { QStringLiteral("-n"), Path(QStringLiteral("autorun.sh")) }, &rc);
    EXPECT_EQ(rc, 0);
    QFile desktop(Path(QStringLiteral("qrx-setup.desktop")));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("autorun.sh")));
    // %k is the desktop-entry field code for the location of the desktop file itself.
    EXPECT_TRUE(entry.contains(QStringLiteral("%k")));
}

// A medium mounted without program bits: the starter runs a copy of the folder from a temporary
// place, with the settings file beside the program, and removes the copy afterwards. A stand-in
// program reports where it ran.
TEST_F(InstallTest, TheStarterRunsACopyWhenTheProgramHasLostItsProgramBit)
{
    QTemporaryDir medium;
    QTemporaryDir runtime;
    ASSERT_TRUE(medium.isValid() && runtime.isValid());
    ASSERT_TRUE(
        QFile::copy(Path(QStringLiteral("autorun.sh")), medium.filePath(QStringLiteral("autorun.sh"))));
    ASSERT_TRUE(
        QFile::copy(Path(QStringLiteral("qrx-setup.ini")), medium.filePath(QStringLiteral("qrx-setup.ini"))));
    // The script written as qrx-setup prints the folder it ran from and its arguments, reports
    // whether qrx-setup.ini lies beside it, and exits with 7.
    QFile fake(medium.filePath(QStringLiteral("qrx-setup")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\ndir=$(dirname \"$0\")\necho \"ran in $dir args $*\"\n"
               "test -f \"$dir/qrx-setup.ini\" && echo \"ini beside\"\nexit 7\n");
    fake.close();
    // Owner read and write without execute reproduces a medium whose files have lost their program
    // bit.
    ASSERT_TRUE(fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_RUNTIME_DIR points at a private temporary folder, so the starter's copy lands where the
    // test can find it and check that it is removed.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The starter is run through sh, so it needs no program bit itself; the extra argument checks
    // that arguments are passed on.
    p.start(QStringLiteral("sh"), { medium.filePath(QStringLiteral("autorun.sh")), QStringLiteral("--x") });
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 7) << out.toStdString(); // the program's own exit code
    // The folder the program ran in must start with runtime/qrx-setup., the name the starter gives
    // its copy.
    EXPECT_TRUE(out.contains(QStringLiteral("ran in ") + runtime.path() + QStringLiteral("/qrx-setup.")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("args --x"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("ini beside"))) << out.toStdString();
    // An empty runtime folder after the run shows the copy was removed.
    EXPECT_TRUE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
#endif
