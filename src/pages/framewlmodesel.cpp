/*
 * Lets the user choose between the access point and AP Client modes. When the choice differs from
 * g_Var.DeviceMode, it writes the new mode to the device through FormUDP while a modal progress
 * dialog runs. ApplyMode opens the dialog, and its start callback StartSetMode sends either the
 * write or a login. WndProc then drives the chain of login, mode write, configuration read-back
 * and settle pause, and closes the dialog with 1 for success or 2 for any failure. m_progress
 * marks a change under way, m_retryLogin allows one extra login per change, and m_wantedMode keeps
 * the written mode so the read-back can be checked against it.
 */
#include "pages/framewlmodesel.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/validation.h"
#include "controls/imagebuttons.h"
#include "pages/accesskit.h"
#include "platform/core/clock.h"
#include "protocol/formudp.h"
#include "protocol/udpmessages.h"
#include "shell/formprogress.h"
#include "shell/formres.h"
#include "shell/pagekit.h"
#include "shell/picturebox.h"
#include "shell/wizardmessages.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {
// Per-request time-outs handed to FormUDP. WndProc treats UM_UDP_TIMEOUT for an op as that request
// having gone unanswered.
constexpr std::uint32_t GET_MODE_TIMEOUT = 3000;
constexpr std::uint32_t SET_MODE_TIMEOUT = 28000;
constexpr std::uint32_t LOGIN_TIMEOUT = 5000;
constexpr std::uint32_t GET_CONFIG_TIMEOUT = 15000;
constexpr std::uint32_t SETTLE_WAIT = 3000;
} // namespace

TFrameWlModeSel::TFrameWlModeSel(QWidget* parent)
    : TFrameBase(parent)
{
    resize(PAGE_WIDTH, 324);
    ImgBG = CreatePageBackground(this);

    GBoxWlModeSel = acc::CreatePageGroupBox(this, "GBoxWlModeSel", QStringLiteral("Wireless Modes"));
    RBtnAPMode = new QRadioButton(QStringLiteral("Access Point"), GBoxWlModeSel);
    RBtnAPMode->setObjectName(QStringLiteral("RBtnAPMode"));
    RBtnAPMode->setGeometry(24, 24, 280, 17);
    // One bold font is copied from the first radio button and given to both.
    QFont bold = RBtnAPMode->font();
    bold.setBold(true);
    RBtnAPMode->setFont(bold);
    LbAPModeInfo = acc::CreateLabel(GBoxWlModeSel, "LbAPModeInfo",
        QStringLiteral(
            "Select this option to use the QRX-640 in to an Access Point. This will allow you to add "
            "or upgrade you wireless connection to wireless N and share wireless access with others."),
        44, 44, 280, 66, false, true);
    // Its picture is set in InitFrame from FormRes, not here.
    ImgAP = new TPictureBox(GBoxWlModeSel);
    ImgAP->setObjectName(QStringLiteral("ImgAP"));
    ImgAP->SetAutoSize(true);
    ImgAP->setGeometry(340, 18, 208, 102);

    RBtnWirelessBridge = new QRadioButton(QStringLiteral("AP Client"), GBoxWlModeSel);
    RBtnWirelessBridge->setObjectName(QStringLiteral("RBtnWirelessBridge"));
    RBtnWirelessBridge->setGeometry(24, 128, 280, 17);
    RBtnWirelessBridge->setFont(bold);
    LbWirelessBridgeInfo = acc::CreateLabel(GBoxWlModeSel, "LbWirelessBridgeInfo",
        QStringLiteral(
            "Select option to allow the QRX-640 to work as a wireless network adapter. Use this mode "
            "to add wireless connectivity to you gaming console or Ethernet enable device."),
        44, 148, 280, 66, false, true);
    ImgBridge = new TPictureBox(GBoxWlModeSel);
    ImgBridge->setObjectName(QStringLiteral("ImgBridge"));
    ImgBridge->SetAutoSize(true);
    ImgBridge->setGeometry(332, 122, 226, 117);

    Label1 = acc::CreateLabel(GBoxWlModeSel, "Label1",
        QStringLiteral(
            "Note: Additional AP Modes (Bridge and WDS) can be configured using the Web Browser, please "
            "consult the User\u2019s Guide for more information."),
        24, 242, 530, 30, false, true);

    BtnExit = CreateWizardButton(this, "BtnExit", QStringLiteral("Exit"), TButtonPlace::Left);
    connect(BtnExit, &TTrifaceBtn::clicked, this, &TFrameWlModeSel::BtnExitClick);
    BtnBack = CreateWizardButton(this, "BtnBack", QStringLiteral("Back"), TButtonPlace::Middle);
    connect(BtnBack, &TTrifaceBtn::clicked, this, &TFrameWlModeSel::BtnBackClick);
    BtnNext = CreateWizardButton(this, "BtnNext", QStringLiteral("Next"), TButtonPlace::Right);
    connect(BtnNext, &TTrifaceBtn::clicked, this, &TFrameWlModeSel::BtnNextClick);
}

void TFrameWlModeSel::InitFrame()
{
    TakePageArtwork(ImgBG, { BtnExit, BtnBack, BtnNext });
    // Without FormRes both pictures stay empty.
    if (FormRes) {
        ImgAP->SetPicture(FormRes->ImgAP->Picture());
        ImgBridge->SetPicture(FormRes->ImgBridge->Picture());
    }
    // AP is the starting choice until the device's answer to the query sent in CanEnter syncs the
    // buttons.
    g_Var.DeviceMode = DEVICE_AP;
    RBtnAPMode->setChecked(true);
    TFrameBase::InitFrame();
}

bool TFrameWlModeSel::CanEnter(TFrameBase* from, int direction, LPARAM param)
{
    // The mode is asked only when arriving forward; coming back keeps the buttons as they were
    // left.
    if (direction == WZ_DIR_FORWARD && FormUDP) {
        FormUDP->SendGetMode(GET_MODE_TIMEOUT);
    }
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameWlModeSel::EnterFrame(TFrameBase* from, int direction, LPARAM param)
{
    // This syncs to whatever g_Var.DeviceMode holds now. The device's answer may arrive later and
    // syncs again through WndProc.
    SyncModeButtons();
    TFrameBase::EnterFrame(from, direction, param);
}

void TFrameWlModeSel::SyncModeButtons()
{
    if (g_Var.DeviceMode == DEVICE_AP) {
        DebugPrint("g_Var.DeviceMode DEVICE_AP");
        RBtnAPMode->setChecked(true);
        RBtnWirelessBridge->setChecked(false);
    } else if (g_Var.DeviceMode == DEVICE_WBRIDGE) {
        DebugPrint("g_Var.DeviceMode DEVICE_WBRIDGE");
        RBtnAPMode->setChecked(false);
        RBtnWirelessBridge->setChecked(true);
    } else {
        // Any other mode leaves both buttons as they were.
        DebugPrint("g_Var.DeviceMode != DEVICE_AP, DEVICE_WBRIDGE");
    }
}

void TFrameWlModeSel::BtnNextClick()
{
    // A second click while a change is under way is ignored.
    if (m_progress) {
        return;
    }
    // For example, the device reports AP and the user picks AP Client: DeviceMode becomes
    // DEVICE_WBRIDGE before ApplyMode, because StartSetMode and WndProc write g_Var.DeviceMode. A
    // choice equal to the current mode moves on without writing anything.
    if (RBtnAPMode->isChecked() && g_Var.DeviceMode != DEVICE_AP) {
        g_Var.DeviceMode = DEVICE_AP;
        ApplyMode();
    } else if (RBtnWirelessBridge->isChecked() && g_Var.DeviceMode != DEVICE_WBRIDGE) {
        g_Var.DeviceMode = DEVICE_WBRIDGE;
        ApplyMode();
    } else {
        PostWizard(WZ_NEXT);
    }
}

void TFrameWlModeSel::ApplyMode()
{
    // Each change gets one extra login, used either before the first write or after a write that
    // went unanswered.
    m_retryLogin = true;
    m_wantedMode = g_Var.DeviceMode;
    // The result is the code the dialog was closed with: 1 comes only from a matching read-back in
    // WndProc, and 2 from every failure path.
    const int result = acc::RunProgressDialog(this, m_progress, [this] { StartSetMode(); });
    if (result == 1) {
        PostWizard(WZ_NEXT);
        return;
    }
    acc::ShowMessageText(msg::ER_CONNECT, msg::ER_CONNECTText);
    // The mode stays as chosen even though the device did not confirm it: Next with the same
    // choice then moves on without asking the device again.
    if (g_Var.NonWorking) {
        PostWizard(WZ_NEXT); // walking through without a device: go on in the chosen mode
    }
}

void TFrameWlModeSel::StartSetMode()
{
    // Logged in: write at once. Not logged in with the retry unused: log in first, and WndProc
    // sends the write when the login succeeds. Otherwise the change fails with 2.
    if (FormUDP && FormUDP->LoggedIn) {
        FormUDP->SendSetMode(SET_MODE_TIMEOUT, g_Var.DeviceMode);
    } else if (FormUDP && m_retryLogin) {
        m_retryLogin = false;
        FormUDP->SendLogin(LOGIN_TIMEOUT);
    } else {
        acc::CloseProgressDialog(m_progress, 2);
    }
}

LRESULT TFrameWlModeSel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // wParam carries the operation, and for a received reply a non-zero lParam means the device
    // accepted it.
    const int op = int(wParam);
    if (!m_progress) {
        // The answer to the mode query of CanEnter; the engine has stored the mode already.
        if (msg == UM_UDP_RECV && op == OP_GET_CONFIG) {
            SyncModeButtons();
        }
        return TFrameBase::WndProc(msg, wParam, lParam);
    }
    if (msg == UM_UDP_RECV && FormUDP) {
        switch (op) {
        case OP_LOGIN:
            // The write is sent here directly, not through StartSetMode, since the retry flag is
            // already spent.
            if (lParam != 0) {
                FormUDP->SendSetMode(SET_MODE_TIMEOUT, g_Var.DeviceMode);
            } else {
                acc::CloseProgressDialog(m_progress, 2);
            }
            break;
        case OP_SET_MODE:
            if (lParam != 0) {
                // An accepted write is followed by a read of the configuration, so the mode can be
                // compared.
                FormUDP->SendGetConfig(GET_CONFIG_TIMEOUT);
            } else {
                acc::CloseProgressDialog(m_progress, 2);
            }
            break;
        case OP_GET_CONFIG:
            // The device restarts its radio in the new mode before the wizard goes on.
            WaitWithMessages(SETTLE_WAIT);
            // For example, a write of DEVICE_WBRIDGE read back as DEVICE_AP restores
            // g_Var.DeviceMode to DEVICE_WBRIDGE and closes with 2. The buttons are not synced, so
            // they keep the user's choice.
            if (g_Var.DeviceMode != m_wantedMode) {
                // A mode changed on the way: no success, and the choice stays as it was made.
                DebugPrint(
                    "TFrameWlModeSel::WndProc read-back mode %d, written %d", g_Var.DeviceMode, m_wantedMode);
                g_Var.DeviceMode = m_wantedMode;
                acc::CloseProgressDialog(m_progress, 2);
                break;
            }
            // Only a matching read-back syncs the buttons and closes with success.
            SyncModeButtons();
            acc::CloseProgressDialog(m_progress, 1);
            break;
        default:
            break;
        }
    } else if (msg == UM_UDP_TIMEOUT && FormUDP) {
        switch (op) {
        // An unanswered login or read-back fails at once, with no retry.
        case OP_LOGIN:
        case OP_GET_CONFIG:
            acc::CloseProgressDialog(m_progress, 2);
            break;
        case OP_SET_MODE:
            // Write, no answer, login, write again; a second unanswered write then closes with 2.
            if (m_retryLogin) {
                m_retryLogin = false;
                FormUDP->SendLogin(LOGIN_TIMEOUT);
            } else {
                acc::CloseProgressDialog(m_progress, 2);
            }
            break;
        default:
            break;
        }
    }
    // Every message also reaches the base class, whether or not it was handled above.
    return TFrameBase::WndProc(msg, wParam, lParam);
}

void TFrameWlModeSel::BtnExitClick()
{
    PostWizard(WZ_EXIT);
}

void TFrameWlModeSel::BtnBackClick()
{
    if (FormUDP) {
        // Back logs out of the device before the wizard steps back; Exit sends nothing to the
        // device.
        FormUDP->SendLogout(0);
    }
    PostWizard(WZ_BACK);
}
