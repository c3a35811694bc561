/*
 * The device IP configuration page has five address editors, with the DNS pair hidden. Its DHCP
 * and static radio buttons are also hidden, with static checked. Going forward, the editors are
 * filled from g_Var.NewIPConfig. Configure (BtnNext) validates the entries, stores them in
 * NewIPConfig, and writes them to the device through the page's CIPSettingExchange unless they
 * equal g_Var.DevIPConfig. WndProc hands every message to that exchange first, which is how UDP
 * replies reach it while its progress dialog runs. The page moves on after a success, an unchanged
 * configuration, or a failure while NonWorking is set.
 */
#include "pages/framedevipcfg.h"

#include "app/globalvar.h"
#include "app/validation.h"
#include "controls/imagebuttons.h"
#include "pages/frameipeditrect.h"
#include "platform/ui/dialogs.h"
#include "protocol/formudp.h"
#include "shell/formprogress.h"
#include "shell/formres.h"
#include "shell/pagekit.h"
#include "shell/picturebox.h"
#include "shell/wizardmessages.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <cstring>
#include <utility>

namespace {

TFrameIPEditRect* CreateEditor(QWidget* parent, const char* name, int x, int y)
{
    auto* e = new TFrameIPEditRect(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->move(x, y);
    return e;
}

CIpBoxes BoxesOf(const TFrameIPEditRect* editor)
{
    CIpBoxes boxes;
    for (int i = 0; i < 4; ++i) {
        // Editor octets are numbered 1 to 4, while the box slots are numbered 0 to 3.
        boxes.Box[std::size_t(i)] = editor->GetOctet(i + 1);
    }
    return boxes;
}

// The editor's text for a stored address: empty for 0 (and, for the gateway, for all ones).
QString EditorText(std::uint32_t value, bool gateway = false)
{
    if (value == 0 || (gateway && value == 0xFFFFFFFFu)) {
        return {};
    }
    return acc::AddressText(value);
}

bool SameIPConfig(const tag_IP_CONFIG& a, const tag_IP_CONFIG& b)
{
    // Only these six fields decide whether a write is needed.
    return a.IP_MODE == b.IP_MODE && a.LAN_IP == b.LAN_IP && a.LAN_NETMASK == b.LAN_NETMASK
        && a.LAN_GATEWAY == b.LAN_GATEWAY && a.DNS1 == b.DNS1 && a.DNS2 == b.DNS2;
}

} // namespace

TFrameDevIPCfg::TFrameDevIPCfg(QWidget* parent)
    : TFrameBase(parent)
{
    resize(PAGE_WIDTH, 324);
    ImgBG = CreatePageBackground(this);

    GBoxCfg = acc::CreatePageGroupBox(this, "GBoxCfg", QString());
    LbCfgInfo
        = acc::CreateLabel(GBoxCfg, "LbCfgInfo", QStringLiteral("Specify IP Address:"), 24, 20, 300, 16);

    RBtnDHCP = new QRadioButton(QStringLiteral("Obtain network settings automatically"), GBoxCfg);
    RBtnDHCP->setObjectName(QStringLiteral("RBtnDHCP"));
    RBtnDHCP->setGeometry(24, 40, 300, 17);
    RBtnDHCP->hide();
    connect(RBtnDHCP, &QRadioButton::clicked, this, &TFrameDevIPCfg::RBtnDHCPClick);
    RBtnStatic = new QRadioButton(QStringLiteral("Specify network settings"), GBoxCfg);
    RBtnStatic->setObjectName(QStringLiteral("RBtnStatic"));
    RBtnStatic->setGeometry(24, 60, 300, 17);
    RBtnStatic->hide();
    RBtnStatic->setChecked(true);
    // Both radio buttons call RBtnDHCPClick, which reads the static button's state.
    connect(RBtnStatic, &QRadioButton::clicked, this, &TFrameDevIPCfg::RBtnDHCPClick);

    constexpr int labelX = 60, editX = 170, top = 50, step = 30;
    LbIP = acc::CreateLabel(GBoxCfg, "LbIP", QStringLiteral("IP Address:"), labelX, top, 100, 21);
    IPEditIP = CreateEditor(GBoxCfg, "IPEditIP", editX, top);
    LbMask = acc::CreateLabel(GBoxCfg, "LbMask", QStringLiteral("Subnet:"), labelX, top + step, 100, 21);
    IPEditMask = CreateEditor(GBoxCfg, "IPEditMask", editX, top + step);
    connect(IPEditMask, &TFrameIPEditRect::Entered, this, &TFrameDevIPCfg::IPEditMaskEnter);
    LbGateway
        = acc::CreateLabel(GBoxCfg, "LbGateway", QStringLiteral("Gateway:"), labelX, top + 2 * step, 100, 21);
    IPEditGateway = CreateEditor(GBoxCfg, "IPEditGateway", editX, top + 2 * step);
    LbDNS1 = acc::CreateLabel(GBoxCfg, "LbDNS1", QStringLiteral("DNS 1:"), labelX, top + 3 * step, 100, 21);
    IPEditDNS1 = CreateEditor(GBoxCfg, "IPEditDNS1", editX, top + 3 * step);
    LbDNS2 = acc::CreateLabel(GBoxCfg, "LbDNS2", QStringLiteral("DNS 2:"), labelX, top + 4 * step, 100, 21);
    IPEditDNS2 = CreateEditor(GBoxCfg, "IPEditDNS2", editX, top + 4 * step);
    for (const auto& [editor, label] : { std::pair { IPEditIP, LbIP }, std::pair { IPEditMask, LbMask },
             std::pair { IPEditGateway, LbGateway }, std::pair { IPEditDNS1, LbDNS1 },
             std::pair { IPEditDNS2, LbDNS2 } }) {
        // Each lambda holds its own editor, so every editor gets the spoken name of its own label.
        NameByLabel(editor, label, [ed = editor](const QString& name) { ed->SetSpokenName(name); });
    }
    // The DNS editors are hidden but are still filled and stored, so their values pass through
    // unchanged.
    for (QWidget* w : std::initializer_list<QWidget*> { LbDNS1, IPEditDNS1, LbDNS2, IPEditDNS2 }) {
        w->hide();
    }

    LbStaticIPInfo = acc::CreateLabel(GBoxCfg, "LbStaticIPInfo",
        QStringLiteral(
            "Note: Please refer to your computer\u2019s user guide regarding management of \u2018Static "
            "IP Address\u2019 information."),
        24, 200, 530, 32, false, true);
    LbClickNext = acc::CreateLabel(GBoxCfg, "LbClickNext", QStringLiteral("Click Next to continue"), 300, 248,
        256, 16, false, false, Qt::AlignRight | Qt::AlignVCenter);

    BtnExit = CreateWizardButton(this, "BtnExit", QStringLiteral("Exit"), TButtonPlace::Left);
    connect(BtnExit, &TTrifaceBtn::clicked, this, &TFrameDevIPCfg::BtnExitClick);
    BtnBack = CreateWizardButton(this, "BtnBack", QStringLiteral("Back"), TButtonPlace::Middle);
    connect(BtnBack, &TTrifaceBtn::clicked, this, &TFrameDevIPCfg::BtnBackClick);
    BtnNext = CreateWizardButton(this, "BtnNext", QStringLiteral("Configure"), TButtonPlace::Right);
    connect(BtnNext, &TTrifaceBtn::clicked, this, &TFrameDevIPCfg::BtnNextClick);
}

void TFrameDevIPCfg::InitFrame()
{
    TakePageArtwork(ImgBG, { BtnExit, BtnBack, BtnNext });
    TFrameBase::InitFrame();
}

bool TFrameDevIPCfg::CanEnter(TFrameBase* from, int direction, LPARAM param)
{
    // Filled going forward; going back the editors keep what the user left in them.
    if (direction == WZ_DIR_FORWARD) {
        RBtnStatic->setChecked(true);
        const tag_IP_CONFIG& cfg = g_Var.NewIPConfig;
        IPEditIP->SetText(EditorText(cfg.LAN_IP));
        IPEditMask->SetText(EditorText(cfg.LAN_NETMASK));
        IPEditGateway->SetText(EditorText(cfg.LAN_GATEWAY, true));
        IPEditDNS1->SetText(EditorText(cfg.DNS1));
        IPEditDNS2->SetText(EditorText(cfg.DNS2));
    }
    // This runs in both directions, so the enabled state follows the radio buttons when coming
    // back too.
    UpdateEditors();
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameDevIPCfg::UpdateEditors()
{
    const bool on = RBtnStatic->isChecked();
    for (TFrameIPEditRect* e : { IPEditIP, IPEditMask, IPEditGateway, IPEditDNS1, IPEditDNS2 }) {
        e->SetEnabled(on);
    }
}

void TFrameDevIPCfg::RBtnDHCPClick()
{
    UpdateEditors();
}

void TFrameDevIPCfg::IPEditMaskEnter()
{
    // A mask is proposed only when the mask is blank and an IP is entered, so a typed mask is
    // never overwritten.
    if (!IPEditMask->GetText().isEmpty() || IPEditIP->GetText().isEmpty()) {
        return;
    }
    IPEditMask->SetText(ProposedMask(BoxesOf(IPEditIP)));
}

bool TFrameDevIPCfg::ValidateIP()
{
    // Without FormUDP, validation gets an empty local address.
    const QString localIp = FormUDP ? FormUDP->LastLocalIP : QString();
    const CCheckResult r
        = ::ValidateIP(BoxesOf(IPEditIP), BoxesOf(IPEditMask), BoxesOf(IPEditGateway), localIp);
    if (r.Ok()) {
        return true;
    }
    MessageBoxInfo(r.Text());
    return false;
}

void TFrameDevIPCfg::BtnNextClick()
{
    // A second click while the progress dialog is open is ignored, so two writes never overlap.
    if (m_ipWrite.Progress) {
        return;
    }
    tag_IP_CONFIG& cfg = g_Var.NewIPConfig;
    // 1 means automatic and 0 means static. Because CanEnter checks static, this is 0 unless
    // RBtnDHCP is checked.
    cfg.IP_MODE = RBtnDHCP->isChecked() ? 1 : 0;

    // x.y.z.255 is the subnet's broadcast address for the usual masks: x.y.z.254 is meant.
    QString ip = IPEditIP->GetText();
    // The corrected address is written back to the editor, so validation and storing both use it.
    if (CorrectBroadcastHost(ip)) {
        IPEditIP->SetText(ip);
    }
    if (!ValidateIP()) {
        return;
    }
    // Blank editors are stored as 0.
    cfg.LAN_IP = acc::AddressValue(IPEditIP->GetText());
    cfg.LAN_NETMASK = acc::AddressValue(IPEditMask->GetText());
    cfg.LAN_GATEWAY = acc::AddressValue(IPEditGateway->GetText());
    cfg.DNS1 = acc::AddressValue(IPEditDNS1->GetText());
    cfg.DNS2 = acc::AddressValue(IPEditDNS2->GetText());

    // An unchanged configuration skips the device write entirely.
    if (SameIPConfig(cfg, g_Var.DevIPConfig)) {
        PostWizard(WZ_NEXT);
        return;
    }
    if (SendIPWithProgress()) {
        PostWizard(WZ_NEXT);
        return;
    }
    acc::ShowMessageText(msg::ER_CONNECT, msg::ER_CONNECTText);
    // With NonWorking set, the wizard moves on even though the write failed.
    if (g_Var.NonWorking) {
        PostWizard(WZ_NEXT);
    }
}

bool TFrameDevIPCfg::SendIPWithProgress()
{
    return m_ipWrite.Run(this);
}

LRESULT TFrameDevIPCfg::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The exchange ignores messages that are not UDP replies or timeouts, and does nothing while
    // its dialog is closed.
    m_ipWrite.Handle(msg, wParam, lParam);
    return TFrameBase::WndProc(msg, wParam, lParam);
}

void TFrameDevIPCfg::BtnExitClick()
{
    PostWizard(WZ_EXIT);
}

void TFrameDevIPCfg::BtnBackClick()
{
    PostWizard(WZ_BACK);
}
