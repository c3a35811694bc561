// qrx-guideshots: renders the program's own windows and wizard pages to PNG for the guides.
//   qrx-guideshots <disc folder> <output folder>
// The disc folder holds the settings file (qrx-setup.ini) and the licence text the program would
// find beside itself. No engine is created and nothing is sent: the pages that show a device's
// data get a fixed demonstration device, set where the device's answers would have put it. Every
// picture the guides name is written here; the guide builder fails on a missing one.
#include "app/globalvar.h"
#include "app/ui/application.h"
#include "app/ui/widgetutils.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "launcher/formautorun.h"
#include "launcher/framelicense.h"
#include "launcher/frametutorial.h"
#include "launcher/frametutorial2.h"
#include "pages/framedevipcfg.h"
#include "pages/framedevlist.h"
#include "pages/framepassword.h"
#include "pages/framesetupmethod.h"
#include "pages/framesetwlmethod.h"
#include "pages/framesitesurvey.h"
#include "pages/framesuccess.h"
#include "pages/framewlmodesel.h"
#include "pages/framewlprofconfirm.h"
#include "pages/framewlprofile.h"
#include "pages/framewlprofpsk.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "pages/framewlprofwlmode.h"
#include "pages/framewpsmethod.h"
#include "pages/surveylist.h"
#include "platform/core/messages.h"
#include "shell/formmain.h"
#include "shell/formprogress.h"
#include "shell/formres.h"
#include "shell/framebase.h"
#include "shell/wizardmessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidgetItem>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t Ip(int a, int b, int c, int d)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) | std::uint32_t(d);
}

// The demonstration device: what discovery, login and the configuration read would have given.
void SetDemoDevice()
{
    tag_DEV_INFO dev {};
    std::strcpy(dev.DevName, "QRX-512");
    const std::uint8_t mac[6] = { 0x02, 0x51, 0x52, 0x00, 0x00, 0x01 };
    std::memcpy(dev.DevMAC, mac, sizeof mac);
    dev.DevIP = Ip(192, 168, 1, 20);
    g_Var.SelectedDevice = dev;

    tag_IP_CONFIG ip {};
    ip.IP_MODE = 1;
    ip.LAN_IP = Ip(192, 168, 1, 20);
    ip.LAN_NETMASK = Ip(255, 255, 255, 0);
    ip.LAN_GATEWAY = Ip(192, 168, 1, 1);
    g_Var.DevIPConfig = ip;
    g_Var.NewIPConfig = ip;
    g_Var.NewIPConfig.IP_MODE = 0;

    g_Var.ResetWlConfig(g_Var.DevWlConfig);
    g_Var.NewWlConfig = g_Var.DevWlConfig;
    g_Var.DeviceMode = DEVICE_AP;
    g_Var.WlMethod = 1;
}

tag_AP_ROFIILE Neighbour(const char* ssid, int last, int signal, int channel, int enc, int auth, bool wps)
{
    tag_AP_ROFIILE ap {};
    std::strcpy(ap.SSID, ssid);
    const std::uint8_t bssid[6] = { 0x02, 0x1c, 0xf0, 0x4a, 0x10, std::uint8_t(last) };
    std::memcpy(ap.BSSID, bssid, sizeof bssid);
    ap.Signal = signal;
    ap.Channel = channel;
    ap.Encryption = std::uint8_t(enc);
    ap.Authentication = std::uint8_t(auth);
    ap.WPS = wps;
    return ap;
}

QImage Grab(QWidget* w)
{
    w->ensurePolished();
    w->setAttribute(Qt::WA_DontShowOnScreen, true);
    w->show();
    QCoreApplication::processEvents();
    QImage img = w->grab().toImage();
    w->hide();
    return img;
}

class CShots
{
public:
    explicit CShots(const QString& folder)
        : m_folder(folder)
    {
    }
    void Save(const QString& name, const QImage& img)
    {
        const QString path = m_folder.filePath(name + QStringLiteral(".png"));
        if (img.isNull() || !img.save(path)) {
            std::fprintf(stderr, "qrx-guideshots: cannot write %s\n", qPrintable(path));
            m_failed = true;
        }
    }
    bool Failed() const { return m_failed; }

private:
    QDir m_folder;
    bool m_failed = false;
};

// Switches the wizard window to the page and grabs it; false when the page refused.
bool ShootPage(CShots& shots, TFormMain& main, TFrameBase* page, const QString& name)
{
    if (!main.SwitchTo(page, WZ_DIR_FORWARD, 0)) {
        std::fprintf(stderr, "qrx-guideshots: the page %s was not entered\n", qPrintable(page->objectName()));
        return false;
    }
    QCoreApplication::sendPostedEvents();
    shots.Save(name, Grab(&main));
    return true;
}

// Clicks a profile sub-page's Next; true when the host then shows the expected sub-page.
bool NextSubPage(TFrameWlProfile* host, QAbstractButton* next, TFrameBase* expected)
{
    next->click();
    QCoreApplication::sendPostedEvents(); // the step travels as a wizard message
    if (host->SubPage() != expected) {
        std::fprintf(
            stderr, "qrx-guideshots: the profile did not reach %s\n", qPrintable(expected->objectName()));
        return false;
    }
    return true;
}

bool ShootWizard(CShots& shots, TFormMain& main)
{
    // The licence as the disc has it, accepted.
    main.FrameLicense1->ChkAccept->click();
    shots.Save(QStringLiteral("FrameLicense"), Grab(&main));
    if (!ShootPage(shots, main, main.FrameTutorial1, QStringLiteral("FrameTutorial"))
        || !ShootPage(shots, main, main.FrameTutorial21, QStringLiteral("FrameTutorial2"))) {
        return false;
    }

    // The device list as a search that found two devices leaves it, the first one chosen.
    TFrameDevList* list = main.FrameDevList1;
    if (!main.SwitchTo(list, WZ_DIR_FORWARD, 0)) {
        return false;
    }
    list->LvDevList->AddRow({ QStringLiteral("QRX-512"), QStringLiteral("02:51:52:00:00:01") }, 0);
    list->LvDevList->AddRow({ QStringLiteral("QRX-512 Warehouse"), QStringLiteral("02:51:52:00:00:02") }, 1);
    list->LvDevList->setCurrentItem(list->LvDevList->Row(0));
    list->LvDevList->Row(0)->setSelected(true);
    list->BtnCfg->setEnabled(true);
    shots.Save(QStringLiteral("FrameDevList"), Grab(&main));

    SetDemoDevice();
    if (!main.SwitchTo(main.FramePassword1, WZ_DIR_FORWARD, 0)) {
        return false;
    }
    main.FramePassword1->EdtPassword->setText(QStringLiteral("admin"));
    shots.Save(QStringLiteral("FramePassword"), Grab(&main));

    if (!ShootPage(shots, main, main.FrameWlModeSel1, QStringLiteral("FrameWlModeSel"))
        || !ShootPage(shots, main, main.FrameSetupMethod1, QStringLiteral("FrameSetupMethod"))
        || !ShootPage(shots, main, main.FrameDevIPCfg1, QStringLiteral("FrameDevIPCfg"))
        || !ShootPage(shots, main, main.FrameSetWlMethod1, QStringLiteral("FrameSetWlMethod"))) {
        return false;
    }

    // The profile sequence as a user walks it: SSID, wireless mode, security (WPA-PSK), key,
    // confirmation, each step by the sub-page's own Next.
    TFrameWlProfile* host = main.FrameWlProfile1;
    if (!main.SwitchTo(host, WZ_DIR_FORWARD, 0)) {
        return false;
    }
    host->FrameWlProfSSID1->EdtSSID->setText(QStringLiteral("HomeNet"));
    shots.Save(QStringLiteral("FrameWlProfSSID"), Grab(&main));
    if (!NextSubPage(host, host->FrameWlProfSSID1->BtnNext, host->FrameWlProfWlMode1)) {
        return false;
    }
    shots.Save(QStringLiteral("FrameWlProfWlMode"), Grab(&main));
    if (!NextSubPage(host, host->FrameWlProfWlMode1->BtnNext, host->FrameWlProfSecurity1)) {
        return false;
    }
    SelectComboByValue(host->FrameWlProfSecurity1->CmbSecurity, 2); // WPA-PSK
    shots.Save(QStringLiteral("FrameWlProfSecurity"), Grab(&main));
    if (!NextSubPage(host, host->FrameWlProfSecurity1->BtnNext, host->FrameWlProfPSK1)) {
        return false;
    }
    host->FrameWlProfPSK1->EdtPassphrase->setText(QStringLiteral("correct horse battery"));
    shots.Save(QStringLiteral("FrameWlProfPSK"), Grab(&main));
    if (!NextSubPage(host, host->FrameWlProfPSK1->BtnNext, host->FrameWlProfConfirm1)) {
        return false;
    }
    shots.Save(QStringLiteral("FrameWlProfConfirm"), Grab(&main));

    if (!ShootPage(shots, main, main.FrameWPSMethod1, QStringLiteral("FrameWPSMethod"))
        || !ShootPage(shots, main, main.FrameSuccess1, QStringLiteral("FrameSuccess"))) {
        return false;
    }

    // Bridge mode: the site survey as a survey of the neighbourhood fills it.
    g_Var.DeviceMode = DEVICE_WBRIDGE;
    TFrameSiteSurvey* survey = main.FrameSiteSurvey1;
    if (!main.SwitchTo(survey, WZ_DIR_FORWARD, 0)) {
        return false;
    }
    const std::vector<tag_AP_ROFIILE> neighbours { Neighbour("HomeNet", 1, 86, 6, 3, 3, true),
        Neighbour("CoffeeShop", 2, 52, 1, 0, 0, false), Neighbour("Office-WEP", 3, 34, 11, 1, 0, false),
        Neighbour("Lab-Mixed", 4, 71, 6, 4, 4, true), Neighbour("Guest", 5, 18, 3, 2, 2, true) };
    FillSurveyRows(survey->SurveyList, neighbours, TSurveyTexts::AllCodes);
    survey->PlSearch->hide();
    survey->BtnRefresh->setEnabled(true);
    survey->BtnWPS->setEnabled(true);
    survey->SurveyList->setCurrentItem(survey->SurveyList->Row(0));
    survey->SurveyList->Row(0)->setSelected(true);
    shots.Save(QStringLiteral("FrameSiteSurvey"), Grab(&main));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QRX_DIALOG_SEAM", "1"); // never a message box
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: qrx-guideshots <disc folder> <output folder>\n");
        return 2;
    }
    if (!g_Var.InitFrom(QDir(args.at(0)).filePath(QStringLiteral("qrx-setup")))) {
        std::fprintf(stderr, "qrx-guideshots: cannot read the settings in %s\n", qPrintable(args.at(0)));
        return 1;
    }
    if (!QDir().mkpath(args.at(1))) {
        std::fprintf(stderr, "qrx-guideshots: cannot make %s\n", qPrintable(args.at(1)));
        return 1;
    }
    InstallApplicationFont();
    ConnectDialogsToSettings();
    CShots shots(args.at(1));

    auto res = std::make_unique<TFormRes>();
    FormRes = res.get();
    auto launcher = std::make_unique<TFormAutorun>();
    // As start-up makes them: the launcher is the main window, through which the pages' wizard
    // messages reach the wizard window. No engine: nothing is ever sent.
    FormAutorun = launcher.get();
    SetApplicationMainWindow(launcher.get());
    shots.Save(QStringLiteral("FormAutorun"), Grab(launcher.get()));
    launcher->BtnUGClick();
    shots.Save(QStringLiteral("FormAutorun_SubMenu"), Grab(launcher.get()));
    launcher->BtnUGClick();

    auto main = std::make_unique<TFormMain>();
    FormMain = main.get();
    QCoreApplication::sendPostedEvents(); // the wizard's first step enters the licence page
    bool ok = ShootWizard(shots, *main);

    auto progress = std::make_unique<TFormProgress>();
    progress->ProgressBar1->setValue(35); // a few seconds into an exchange
    shots.Save(QStringLiteral("FormProgress"), Grab(progress.get()));

    progress.reset();
    FormMain = nullptr;
    main.reset();
    SetApplicationMainWindow(nullptr);
    FormAutorun = nullptr;
    launcher.reset();
    FormRes = nullptr;
    res.reset();
    return ok && !shots.Failed() ? 0 : 1;
}
