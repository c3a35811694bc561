// Texts the device holds in Windows-1252, walked through the whole wizard against the emulator:
// the name and SSID are shown readably and the untouched SSID goes back byte for byte, and a
// password with a non-ASCII letter keys the cipher in the chosen code page.
#include "e2e_fixture.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "pages/framedevlist.h"
#include "pages/framesetupmethod.h"
#include "pages/framesetwlmethod.h"
#include "pages/framesuccess.h"
#include "pages/framewlmodesel.h"
#include "pages/framewlprofconfirm.h"
#include "pages/framewlprofile.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "pages/framewlprofwlmode.h"
#include "platform/ui/dialogs.h"
#include "shell/formmain.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>

using namespace e2e;

namespace {

// "Café" and "Büro Café" in Windows-1252, and the password "pässwort" in the same code page.
constexpr auto kConfig = R"({
  "defaults": { "password": { "hex": "70 E4 73 73 77 6F 72 74" } },
  "devices": [ { "index": 1, "name": { "hex": "42 FC 72 6F 20 43 61 66 E9" },
                 "wireless": { "ssid": { "hex": "43 61 66 E9" }, "security": 0 } } ]
})";

class WalkWireTextTest : public CWalkFixture
{
};

} // namespace

TEST_F(WalkWireTextTest, Windows1252NameAndSsidRoundTripAndThePasswordKeysInItsCodePage)
{
    g_Var.CodePage = 1252;
    // Without a proposal in the settings file the SSID page offers the device's own SSID.
    QFile ini(g_Var.AppPath + QStringLiteral("qrx-setup.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
    const QByteArray text = ini.readAll().replace("\nSSID=wireless", "\n");
    ASSERT_TRUE(ini.resize(0));
    ini.write(text);
    ini.close();
    ASSERT_TRUE(StartDevices(1, QString::fromUtf8(kConfig)));
    const int result = RunWizard([&] {
        TFormMain* m = Main();
        ASSERT_TRUE(WalkToDeviceList(1));
        EXPECT_NE(FindRow(m->FrameDevList1->LvDevList, QStringLiteral("B\u00fcro Caf\u00e9")), nullptr);
        ASSERT_TRUE(Login(0, QStringLiteral("p\u00e4sswort"))) << TakeShownTexts().join(u'|').toStdString();
        EXPECT_TRUE(m->FrameWlModeSel1->RBtnAPMode->isChecked());
        Click(m->FrameWlModeSel1->BtnNext);
        ASSERT_TRUE(WaitForPage(m->FrameSetupMethod1));
        ClickRadio(m->FrameSetupMethod1->RBtnSetIPDHCP);
        Click(m->FrameSetupMethod1->BtnNext);
        ASSERT_TRUE(WaitForPage(m->FrameSetWlMethod1)) << TakeShownTexts().join(u'|').toStdString();
        ClickRadio(m->FrameSetWlMethod1->RBtnManual);
        Click(m->FrameSetWlMethod1->BtnNext);
        TFrameWlProfile* host = m->FrameWlProfile1;
        ASSERT_TRUE(WaitForPage(host));
        ASSERT_EQ(host->SubPage(), host->FrameWlProfSSID1);
        // Shown readably, and left as it is.
        EXPECT_EQ(host->FrameWlProfSSID1->EdtSSID->text(), QStringLiteral("Caf\u00e9"));
        Click(host->FrameWlProfSSID1->BtnNext);
        ASSERT_EQ(host->SubPage(), host->FrameWlProfWlMode1);
        Click(host->FrameWlProfWlMode1->BtnNext);
        ASSERT_EQ(host->SubPage(), host->FrameWlProfSecurity1);
        Choose(host->FrameWlProfSecurity1->CmbSecurity, 0);
        Click(host->FrameWlProfSecurity1->BtnNext);
        ASSERT_EQ(host->SubPage(), host->FrameWlProfConfirm1);
        EXPECT_EQ(host->FrameWlProfConfirm1->LblSSID->text(), QStringLiteral("Caf\u00e9"));
        Apsim().MarkLog();
        Click(host->FrameWlProfConfirm1->BtnNext);
        ASSERT_TRUE(WaitForPage(m->FrameSuccess1)) << TakeShownTexts().join(u'|').toStdString();
        EXPECT_EQ(Apsim().Keys(), QStringList({ "set_wireless", "get_config" }));
        TakeShownTexts();
        DialogSeam::QueueAnswer(mrYes);
        Click(m->FrameSuccess1->BtnExit);
    });
    EXPECT_EQ(result, mrOk);

    // The device was written the very bytes it had, not their UTF-8 reading.
    const QJsonObject wl = DeviceState(1).value(QStringLiteral("wireless")).toObject();
    EXPECT_EQ(wl.value(QStringLiteral("ssid"))
                  .toObject()
                  .value(QStringLiteral("hex"))
                  .toString()
                  .remove(u' ')
                  .toUpper(),
        QStringLiteral("436166E9"))
        << QJsonDocument(wl).toJson().toStdString();
}
