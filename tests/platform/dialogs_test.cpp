// The dialog seam: queued answers, defaults, what was shown, the simple message route.
#include "app/globalvar.h"
#include "app/ui/application.h"
#include "platform/core/notify.h"
#include "platform/ui/dialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Each test runs with a dialog seam held by the fixture and with known titles in the global
// settings, so captions can be compared.
class DialogSeamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message title is global state shared with other tests, so it is saved here and put
        // back in TearDown.
        savedTitle = g_Var.MsgTitle;
        g_Var.MsgTitle = QStringLiteral("Box Title");
        g_Var.AppTitle = QStringLiteral("App Title");
    }
    void TearDown() override
    {
        g_Var.MsgTitle = savedTitle;
        // A test installs a handler lambda that captures a local list by reference, so the handler
        // is cleared here before that list is gone.
        SetSimpleMessageHandler({});
    }
    ScopedDialogSeam seam;
    QString savedTitle;
};

TEST_F(DialogSeamTest, QueuedAnswersAndDefaults)
{
    EXPECT_TRUE(DialogSeam::IsActive());
    // One queued answer serves one box only: the first question takes mrYes, the second finds the
    // queue empty and gets mrNo, and the info box gets mrOk.
    DialogSeam::QueueAnswer(mrYes);
    EXPECT_EQ(MessageBoxQuestion(QStringLiteral("Exit?")), mrYes);
    EXPECT_EQ(MessageBoxQuestion(QStringLiteral("Again?")), mrNo); // nothing queued: No
    EXPECT_EQ(MessageBoxInfo(QStringLiteral("Done")), mrOk);

    // Every box is recorded in show order with its kind, the caption taken from MsgTitle, and its
    // text, whatever answer it received.
    const auto shown = DialogSeam::Shown();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].kind, DialogSeam::Kind::Question);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Box Title"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Exit?"));
    EXPECT_EQ(shown[2].kind, DialogSeam::Kind::Info);
    EXPECT_EQ(DialogSeam::ShownTexts(),
        QStringList({ QStringLiteral("Exit?"), QStringLiteral("Again?"), QStringLiteral("Done") }));

    DialogSeam::Reset();
    EXPECT_FALSE(DialogSeam::IsActive());
    EXPECT_TRUE(DialogSeam::Shown().isEmpty());
    // A queued answer alone makes the seam answer.
    DialogSeam::QueueAnswer(mrOk);
    // After Reset the seam is active only while an answer waits: the info box consumes it and the
    // seam is inactive again.
    EXPECT_TRUE(DialogSeam::IsActive());
    EXPECT_EQ(MessageBoxInfo(QStringLiteral("x")), mrOk);
    EXPECT_FALSE(DialogSeam::IsActive());
}

TEST_F(DialogSeamTest, MessageByKeyReadsTheSettingsAtShowTime)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("qrx-setup.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Message]\nNoDevice=No device here.\n");
    f.close();
    // Swapping with a fresh CGlobalVar parks the program's reader in saved so it can be swapped
    // back at the end; the temporary reader then goes with saved.
    CGlobalVar saved;
    std::swap(saved.Ini, g_Var.Ini);
    g_Var.Ini = std::make_unique<CThreadIni>(dir.filePath(QStringLiteral("qrx-setup.ini")));
    ShowMessageByKey("NoDevice", QStringLiteral("compiled"));
    ShowMessageByKey("Other", QStringLiteral("compiled default"));
    // The third box shows the rewritten text, so each call reads the settings anew; the key absent
    // from the file falls back to the compiled text.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Message]\nNoDevice=Changed text\n");
    f.close();
    DialogSeam::QueueAnswer(mrYes);
    // Passing true makes the keyed message a question, which returns the queued mrYes.
    EXPECT_EQ(ShowMessageByKey("NoDevice", QStringLiteral("compiled"), true), mrYes);
    std::swap(saved.Ini, g_Var.Ini);

    EXPECT_EQ(DialogSeam::ShownTexts(),
        QStringList({ QStringLiteral("No device here."), QStringLiteral("compiled default"),
            QStringLiteral("Changed text") }));
    EXPECT_EQ(DialogSeam::Shown()[2].kind, DialogSeam::Kind::Question);
}

// The platform asks the program for captions and texts each time a box is shown; without a
// provider captions are empty and texts keep their defaults.
TEST_F(DialogSeamTest, CaptionsAndTextsComeFromTheProgramAtShowTime)
{
    SetDialogTexts({});
    MessageBoxInfo(QStringLiteral("a"));
    ShowExceptionBox(QStringLiteral("b"));
    ShowMessageByKey("Key", QStringLiteral("default"));

    QString message = QStringLiteral("Notice 1");
    CDialogTexts texts;
    // The caption lambda captures message by reference, so changing it between shows proves the
    // caption is asked for each time: Notice 1, then Notice 2.
    texts.MessageCaption = [&] { return message; };
    texts.ProgramCaption = [] { return QStringLiteral("Program"); };
    texts.MessageText = [](const QString& key, const QString& def) -> QString { return key + u'|' + def; };
    SetDialogTexts(std::move(texts));
    MessageBoxQuestion(QStringLiteral("c"));
    message = QStringLiteral("Notice 2");
    ShowMessageByKey("Key", QStringLiteral("default"));
    ShowSimpleMessageBox(QStringLiteral("d"));
    ConnectDialogsToSettings();

    const auto shown = DialogSeam::Shown();
    ASSERT_EQ(shown.size(), 6);
    const QStringList captions = { shown[0].caption, shown[1].caption, shown[2].caption, shown[3].caption,
        shown[4].caption, shown[5].caption };
    EXPECT_EQ(captions,
        QStringList({ QString(), QString(), QString(), QStringLiteral("Notice 1"), QStringLiteral("Notice 2"),
            QStringLiteral("Program") }));
    EXPECT_EQ(shown[2].text, QStringLiteral("default"));
    EXPECT_EQ(shown[4].text, QStringLiteral("Key|default"));
}

TEST_F(DialogSeamTest, SaveAndPrintDialogs)
{
    // A queued file name answers one save dialog; with none queued the second returns an empty
    // string, as a cancelled dialog would.
    DialogSeam::QueueSaveFileName(QStringLiteral("/tmp/out.txt"));
    EXPECT_EQ(GetSaveFileName(
                  nullptr, QStringLiteral("Save"), QStringLiteral("Text (*.txt)"), QStringLiteral("txt")),
        QStringLiteral("/tmp/out.txt"));
    EXPECT_EQ(GetSaveFileName(
                  nullptr, QStringLiteral("Save"), QStringLiteral("Text (*.txt)"), QStringLiteral("txt")),
        QString()); // nothing queued: cancelled
    QPrinter printer;
    DialogSeam::QueuePrintAccepted(true);
    EXPECT_TRUE(ExecPrintDialog(nullptr, printer));
    EXPECT_FALSE(ExecPrintDialog(nullptr, printer));
    const auto shown = DialogSeam::Shown();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].kind, DialogSeam::Kind::Save);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Save"));
    EXPECT_EQ(shown[3].kind, DialogSeam::Kind::Print);
}

TEST_F(DialogSeamTest, SimpleMessageAndExceptionBox)
{
    QStringList recorded;
    SetSimpleMessageHandler([&recorded](const QString& t) { recorded << t; });
    // With a handler set, a simple message goes only to the handler: no box is recorded, as the
    // count of two below shows.
    ShowSimpleMessage(QStringLiteral("console text"));
    EXPECT_EQ(recorded, QStringList({ QStringLiteral("console text") }));

    // InstallSimpleMessageBox replaces the handler, so simple messages now appear as Info boxes,
    // and the exception box is an Error captioned with AppTitle.
    InstallSimpleMessageBox();
    ShowSimpleMessage(QStringLiteral("adapter failed"));
    ShowExceptionBox(QStringLiteral("boom"));
    const auto shown = DialogSeam::Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].kind, DialogSeam::Kind::Info);
    EXPECT_EQ(shown[0].text, QStringLiteral("adapter failed"));
    EXPECT_EQ(shown[1].kind, DialogSeam::Kind::Error);
    EXPECT_EQ(shown[1].caption, QStringLiteral("App Title"));
}

TEST(ModalResults, PlatformValues)
{
    // These numbers are compared directly elsewhere, as the WPS survey test expects result 2 after
    // the close box, so they must not change.
    EXPECT_EQ(mrOk, 1);
    EXPECT_EQ(mrCancel, 2);
    EXPECT_EQ(mrYes, 6);
    EXPECT_EQ(mrNo, 7);
}

} // namespace
