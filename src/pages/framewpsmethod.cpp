/*
 * WPS page: the user picks the push button or PIN method; in bridge mode the PIN method also needs
 * the SSID to join, and shows the bridge's own PIN, asked of the device on entry. Next stores the
 * method, PIN and SSID in g_Var, then RunWps shows the progress dialog whose start step StartWps
 * logs in when needed and sends the WPS request. WndProc routes the engine's replies, time-outs
 * and events to the run: an accepted request starts listening under a 180 s timer, and
 * RecvWPSStatus turns status events into continue, read-back, success or failure, ending the
 * dialog through EndRun. While the survey dialog is open every engine message goes to it instead.
 * m_progress and m_survey are non-null only while their dialogs run, and RetryLogin, Listening and
 * StartSeen are reset at the start of each run.
 */
#include "pages/framewpsmethod.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/ui/widgetutils.h"
#include "app/utils.h"
#include "app/validation.h"
#include "app/wizardrules.h"
#include "controls/imagebuttons.h"
#include "pages/formwpssurvey.h"
#include "pages/framewlprofkit.h"
#include "platform/core/clock.h"
#include "platform/core/timer.h"
#include "platform/ui/dialogs.h"
#include "protocol/formudp.h"
#include "protocol/udpmessages.h"
#include "shell/formprogress.h"
#include "shell/formres.h"
#include "shell/pagekit.h"
#include "shell/picturebox.h"
#include "shell/shellsupport.h"
#include "shell/wizardmessages.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

// Tick of this run's latest "Start" status; RecvWPSStatus measures the time since it when an Idle
// status arrives.
std::uint32_t WpsStartTick = 0;

namespace {

// 180000 ms, that is 180 s of listening for status events after the device accepts the request.
constexpr std::uint32_t LISTEN_LIMIT = 180000;
constexpr std::uint32_t WPS_REQUEST_WAIT = 10000;
constexpr std::uint32_t LOGIN_WAIT = 5000;
constexpr std::uint32_t STATION_PIN_WAIT = 3000;
constexpr std::uint32_t GET_CONFIG_WAIT = 15000;

// The event code of a WPS status; other event codes are only logged.
constexpr WPARAM EVENT_WPS_STATUS = 150;
// QLineEdit's own limit: no limit that a text could reach.
constexpr int kWholeText = 32767;

// Columns of the PIN block inside the group box.
constexpr int kCaptionLeft = 44;
constexpr int kCaptionWidth = 130;
constexpr int kFieldLeft = 180;
constexpr int kFieldWidth = 170;
constexpr int kFieldHeight = 21;
// Right of the field, which ends at 180 + 170 = 350.
constexpr int kSelectLeft = 360;
constexpr int kSelectBelowRowTop = 18;

// Top-aligned and wrapped so that texts of several lines start at the label's top.
QLabel* WrappedLabel(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    QLabel* label = CreateWlLabel(parent, name, text, r, false);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QString StringText(const char* key, const QString& def)
{
    // Reads from the "String" section of the settings, with def when the key is absent.
    return ReadSettingString(QStringLiteral("String"), QString::fromLatin1(key), def);
}

} // namespace

TFrameWPSMethod::TFrameWPSMethod(QWidget* parent)
    : TFrameBase(parent)
{
    resize(PAGE_WIDTH, PAGE_HEIGHT);
    ImgBG = CreatePageBackground(this);

    GBoxWPSMethod = CreateWlGroupBox(this, "GBoxWPSMethod", QStringLiteral("Wi-Fi Protected Setup"));

    RBtnPBC = new QRadioButton(QStringLiteral("Push Button Method"), GBoxWPSMethod);
    RBtnPBC->setObjectName(QStringLiteral("RBtnPBC"));
    RBtnPBC->setGeometry(24, 24, 300, 18);
    LbPBCInfo = WrappedLabel(GBoxWPSMethod, "LbPBCInfo",
        QStringLiteral("This device and an adapter is setup automatically by pushing the WPS buttons on each "
                       "respective device. The Push Button Method is recommended."),
        QRect(kCaptionLeft, 44, 510, 30));

    RBtnPIN = new QRadioButton(QStringLiteral("PIN Method"), GBoxWPSMethod);
    RBtnPIN->setObjectName(QStringLiteral("RBtnPIN"));
    RBtnPIN->setGeometry(24, 80, 300, 18);
    // The PIN method comes first in the tab order.
    setTabOrder(RBtnPIN, RBtnPBC);
    // Both radios are connected because switching emits toggled on each, and either signal must
    // reach updateinfo.
    connect(RBtnPBC, &QRadioButton::toggled, this, &TFrameWPSMethod::RBtnPINClick);
    connect(RBtnPIN, &QRadioButton::toggled, this, &TFrameWPSMethod::RBtnPINClick);

    LbSSID = CreateWlLabel(GBoxWPSMethod, "LbSSID", QStringLiteral("Wireless Device SSID:"),
        QRect(kCaptionLeft, 103, kCaptionWidth, kFieldHeight), false);
    EdtSSID = new QLineEdit(GBoxWPSMethod);
    EdtSSID->setObjectName(QStringLiteral("EdtSSID"));
    EdtSSID->setMaxLength(SSID_MAX_CHARS);
    EdtSSID->setGeometry(kFieldLeft, 103, kFieldWidth, kFieldHeight);
    connect(EdtSSID, &QLineEdit::textChanged, this, &TFrameWPSMethod::updateinfo);
    BtnSelect = CreateWizardButton(GBoxWPSMethod, "BtnSelect", QStringLiteral("Select"), TButtonPlace::Left);
    BtnSelect->SetBounds(kSelectLeft, 103 + kSelectBelowRowTop, BUTTON_WIDTH, BUTTON_HEIGHT);
    connect(BtnSelect, &TTrifaceBtn::clicked, this, &TFrameWPSMethod::BtnSelectClick);

    LbDevPIN = CreateWlLabel(GBoxWPSMethod, "LbDevPIN", QStringLiteral("Wireless Device PIN:"),
        QRect(kCaptionLeft, 126, kCaptionWidth, kFieldHeight), false);
    EdtPIN = new QLineEdit(GBoxWPSMethod);
    NameByLabel(EdtSSID, LbSSID);
    NameByLabel(EdtPIN, LbDevPIN);
    EdtPIN->setObjectName(QStringLiteral("EdtPIN"));
    EdtPIN->setMaxLength(8);
    // Digits only, as the number style of an edit.
    EdtPIN->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdtPIN));
    EdtPIN->setGeometry(kFieldLeft, 126, kFieldWidth, kFieldHeight);
    connect(EdtPIN, &QLineEdit::textChanged, this, &TFrameWPSMethod::updateinfo);
    // Takes the edit's place in bridge mode to show the bridge's own PIN; until that answer
    // arrives it shows its dotted placeholder.
    LbDevPINCode = CreateWlLabel(GBoxWPSMethod, "LbDevPINCode", QStringLiteral("................"),
        QRect(kFieldLeft, 126, kFieldWidth, kFieldHeight), false);
    LbDevPINCode->hide();

    LbPINInfo = WrappedLabel(GBoxWPSMethod, "LbPINInfo",
        QStringLiteral(
            "This device and an adapter is setup by inputing the PIN number from each respective device. "),
        QRect(kCaptionLeft, 149, 510, 30));
    LbWPSMethodMsg = WrappedLabel(GBoxWPSMethod, "LbWPSMethodMsg",
        QStringLiteral("When using Wi-Fi Protected Setup, select the one of the two options available, refer "
                       "to your User\u2019s Guide for further instructions."),
        QRect(24, 204, 528, 56));

    BtnExit = CreateWizardButton(this, "BtnExit", QStringLiteral("Exit"), TButtonPlace::Left);
    connect(BtnExit, &TTrifaceBtn::clicked, this, &TFrameWPSMethod::BtnExitClick);
    BtnBack = CreateWizardButton(this, "BtnBack", QStringLiteral("Back"), TButtonPlace::Middle);
    connect(BtnBack, &TTrifaceBtn::clicked, this, &TFrameWPSMethod::BtnBackClick);
    BtnNext = CreateWizardButton(this, "BtnNext", QStringLiteral("Connect"), TButtonPlace::Right);
    connect(BtnNext, &TTrifaceBtn::clicked, this, &TFrameWPSMethod::BtnNextClick);

    // Bounds the listening phase; it is enabled only after the device accepts the WPS request, and
    // stopped by StopListening.
    TimerTimerout = new TTimer(this);
    TimerTimerout->setObjectName(QStringLiteral("TimerTimerout"));
    TimerTimerout->SetEnabled(false);
    TimerTimerout->SetInterval(LISTEN_LIMIT);
    TimerTimerout->OnTimer = [this](TTimer*) { TimerTimeroutTimer(); };
}

TFrameWPSMethod::~TFrameWPSMethod()
{
    // Stopped first so that it cannot fire into a frame being destroyed.
    TimerTimerout->SetEnabled(false);
}

void TFrameWPSMethod::InitFrame()
{
    TakePageArtwork(ImgBG, { BtnExit, BtnBack, BtnNext, BtnSelect });
    TFrameBase::InitFrame();
}

bool TFrameWPSMethod::CanEnter(TFrameBase* from, int direction, LPARAM param)
{
    if (direction == WZ_DIR_FORWARD) {
        // Any mode other than DEVICE_AP counts as bridge here, though updateinfo lets the PIN
        // method go on only in DEVICE_AP or DEVICE_WBRIDGE.
        const bool bridge = g_Var.DeviceMode != DEVICE_AP;
        // The bridge's own PIN, shown as soon as the device answers.
        if (bridge && FormUDP) {
            FormUDP->SendStationGetConfig(STATION_PIN_WAIT);
        }
        RBtnPBC->setChecked(true);
        // setChecked emits toggled only on a change, so the enabled states are also refreshed
        // directly when PBC was already checked.
        RBtnPINClick();
        if (bridge) {
            LbPBCInfo->setText(StringText("WPSMethod_BRIDGE_MODE_PBC_MSG", QString()));
            LbPINInfo->setText(StringText("WPSMethod_BRIDGE_MODE_PIN_MSG", QString()));
            LbWPSMethodMsg->setText(StringText("WPSMethod_BRIDGE_MODE_MSG", QString()));
            LbSSID->setText(StringText("WPSMethod_BRIDGE_MODE_SSID", QStringLiteral("AP SSID:")));
            LbDevPIN->setText(StringText("WPSMethod_BRIDGE_MODE_DevPIN", QStringLiteral("Device PIN:")));
            SetWireEditText(EdtSSID, FieldBytes(g_Var.SelectedAP.SSID, int(sizeof g_Var.SelectedAP.SSID)));
        } else {
            LbPBCInfo->setText(StringText("WPSMethod_AP_MODE_PBC_MSG", QString()));
            LbPINInfo->setText(StringText("WPSMethod_AP_MODE_PIN_MSG", QString()));
            LbWPSMethodMsg->setText(StringText("WPSMethod_AP_MODE_MSG", QString()));
            LbSSID->setText(StringText("WPSMethod_AP_MODE_SSID", QStringLiteral("Wireless Device SSID:")));
            LbDevPIN->setText(StringText("WPSMethod_AP_MODE_DevPIN", QStringLiteral("Wireless Device PIN:")));
            EdtSSID->clear();
        }
        LayOutPinBlock(bridge);
    }
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameWPSMethod::LayOutPinBlock(bool bridge)
{
    // Rows are PIN_ROW_HEIGHT apart below the PIN radio: in bridge mode the SSID row comes first,
    // pushing the PIN row and its info one row down. With the radio at y 80 and height h, bridge
    // mode puts SSID at 80+h, PIN at 80+2h and the info at 80+3h; AP mode puts PIN at 80+h and the
    // info at 80+2h.
    int top = RBtnPIN->y() + PIN_ROW_HEIGHT;
    LbSSID->setVisible(bridge);
    EdtSSID->setVisible(bridge);
    BtnSelect->setVisible(bridge);
    if (bridge) {
        LbSSID->move(kCaptionLeft, top);
        EdtSSID->move(kFieldLeft, top);
        BtnSelect->move(kSelectLeft, top + kSelectBelowRowTop);
        top += PIN_ROW_HEIGHT;
    }
    LbDevPIN->move(kCaptionLeft, top);
    EdtPIN->move(kFieldLeft, top);
    // The label is shown and the edit hidden in bridge mode, yet the edit still holds the PIN text
    // that updateinfo and BtnNextClick read.
    LbDevPINCode->setGeometry(EdtPIN->geometry());
    EdtPIN->setVisible(!bridge);
    // Typed client PINs have eight digits; the bridge's own PIN goes in whole, whatever its length.
    EdtPIN->setMaxLength(bridge ? kWholeText : 8);
    LbDevPINCode->setVisible(bridge);
    top += PIN_ROW_HEIGHT;
    LbPINInfo->move(kCaptionLeft, top);
}

void TFrameWPSMethod::RBtnPINClick()
{
    updateinfo();
}

void TFrameWPSMethod::updateinfo()
{
    const bool pin = RBtnPIN->isChecked();
    EdtPIN->setEnabled(pin);
    EdtSSID->setEnabled(pin);
    BtnSelect->setEnabled(pin);
    // Exactly 8 characters; a bridge PIN of any other length leaves Next disabled under the PIN
    // method.
    const bool pinComplete = EdtPIN->text().size() == 8;
    bool next = false;
    if (RBtnPBC->isChecked()) {
        next = true;
    } else if (pin && g_Var.DeviceMode == DEVICE_AP) {
        next = pinComplete;
    } else if (pin && g_Var.DeviceMode == DEVICE_WBRIDGE) {
        next = !EdtSSID->text().isEmpty() && pinComplete;
    }
    BtnNext->setEnabled(next);
}

void TFrameWPSMethod::BtnSelectClick()
{
    TFormWPSSurvey dialog;
    // Set for the dialog's lifetime so that WndProc forwards the engine's messages to it; cleared
    // after the modal call returns, before the dialog goes out of scope.
    m_survey = &dialog;
    if (dialog.ExecuteCentered(this) == mrOk) {
        SetWireEditText(EdtSSID, dialog.SelectedSSIDBytes());
    }
    m_survey = nullptr;
    // While the dialog was open the bridge's answer with its own PIN went to the dialog, and its
    // survey may have taken the engine's place in the exchange: a PIN not shown yet is asked
    // for again, or the PIN method could never go on.
    if (g_Var.DeviceMode != DEVICE_AP && EdtPIN->text().isEmpty() && FormUDP) {
        FormUDP->SendStationGetConfig(STATION_PIN_WAIT);
    }
}

void TFrameWPSMethod::BtnNextClick()
{
    if (RBtnPBC->isChecked()) {
        g_Var.WpsMethod = 1;
    } else {
        // In bridge mode this is the device's own PIN, placed in the edit by WndProc.
        const QString pin = EdtPIN->text();
        if (pin.isEmpty()) {
            MessageBoxInfo(MessageText(msg::ER_PIN_Code, msg::ER_PIN_CodeText));
            return;
        }
        // The SSID to join goes on the wire as the survey's bytes, or typed in the wire code page;
        // a text the code page cannot hold or longer than 32 bytes is no SSID to join either.
        const CWireText ssid = EditWireText(EdtSSID);
        if (g_Var.DeviceMode == DEVICE_WBRIDGE
            && (EdtSSID->text().isEmpty() || !ssid.Encodable || ssid.Size() > SSID_MAX_BYTES)) {
            MessageBoxInfo(MessageText(msg::ER_SSID, msg::ER_SSIDText));
            return;
        }
        g_Var.WpsMethod = 0;
        // An 8-digit PIN is at most 99999999, which fits an int.
        g_Var.NewWlConfig.WpsPinInput = pin.toInt();
        // The PIN is only logged here; the run goes on and the device decides.
        if (g_Var.DeviceMode == DEVICE_AP && CheckWpsPin(pin).Ok()
            && !WpsPinChecksumValid(std::uint32_t(pin.toUInt()))) {
            // Devices that check the PIN refuse this one; the run tells.
            DebugPrint("  PIN %s: the last digit is not the check digit", pin.toUtf8().constData());
        }
        if (g_Var.DeviceMode == DEVICE_WBRIDGE) {
            CopyWireToField(ssid.Bytes, g_Var.NewWlConfig.WL_SSID, int(sizeof g_Var.NewWlConfig.WL_SSID));
        }
    }
    // A failed run still advances the wizard, after its message, when g_Var.NonWorking is set.
    if (RunWps()) {
        PostWizard(WZ_NEXT);
    } else {
        MessageBoxInfo(MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
        if (g_Var.NonWorking) {
            PostWizard(WZ_NEXT);
        }
    }
    TimerTimerout->SetEnabled(false);
}

void TFrameWPSMethod::BtnBackClick()
{
    PostWizard(WZ_BACK);
}

void TFrameWPSMethod::BtnExitClick()
{
    PostWizard(WZ_EXIT);
}

bool TFrameWPSMethod::RunWps()
{
    // One re-login per run: StartWps spends it when the engine is not logged in, WndProc when a
    // WPS request times out.
    RetryLogin = true;
    // A run listens only to its own events.
    Listening = false;
    StartSeen = false;
    TFormProgress dialog;
    dialog.OnStart = [this] { StartWps(); };
    m_progress = &dialog;
    // Blocks until EndRun sets a modal result; mrOk only after a success status or the read-back
    // reply.
    const int result = dialog.ExecuteCentered(this);
    m_progress = nullptr;
    StopListening();
    return result == mrOk;
}

void TFrameWPSMethod::StartWps()
{
    // Logged in: the request for the chosen method (1 is push button) and mode goes out.
    // Otherwise, with the re-login left, a login goes out and its reply calls StartWps again; with
    // neither, the run is cancelled.
    if (FormUDP && FormUDP->LoggedIn) {
        const bool ap = g_Var.DeviceMode == DEVICE_AP;
        if (g_Var.WpsMethod == 1) {
            if (ap) {
                FormUDP->SendWPSPBC(WPS_REQUEST_WAIT);
            } else {
                FormUDP->SendStationWPSPBC(WPS_REQUEST_WAIT);
            }
        } else if (ap) {
            FormUDP->SendWPSPIN(WPS_REQUEST_WAIT);
        } else {
            FormUDP->SendStationWPSPIN(WPS_REQUEST_WAIT);
        }
    } else if (FormUDP && RetryLogin) {
        RetryLogin = false;
        FormUDP->SendLogin(LOGIN_WAIT);
    } else {
        EndRun(mrCancel);
    }
}

void TFrameWPSMethod::EndRun(int result)
{
    // Null outside a run, so replies arriving after the dialog closed change nothing.
    if (m_progress) {
        m_progress->SetModalResult(result);
    }
}

void TFrameWPSMethod::StopListening()
{
    Listening = false;
    TimerTimerout->SetEnabled(false);
}

void TFrameWPSMethod::TimerTimeroutTimer()
{
    DebugPrint("TFrameWPSMethod::TimerTimeroutTimer");
    StopListening();
    EndRun(mrCancel);
}

void TFrameWPSMethod::RecvWPSStatus(int code)
{
    DebugPrint("TFrameWPSMethod::RecvWPSStatus %d=%s", code, WpsStatusText(code).toUtf8().constData());
    // "Idle" ends a good run only shortly after this run's own "Start WSC Process": without one it
    // is a device that never ran.
    const CWpsStep step
        = WpsStatusStep(code, g_Var.DeviceMode == DEVICE_AP, StartSeen, GetTickCount() - WpsStartTick);
    switch (step.Action) {
    case EWpsAction::Started:
        // Recorded for a later Idle status, which ends a good run only within a short time of this
        // Start.
        WpsStartTick = GetTickCount();
        StartSeen = true;
        break;
    case EWpsAction::Continue:
        break;
    case EWpsAction::ReadBack:
        // Listening stops before the pause so that no further status can end the run; after the
        // pause the configuration is read back, and its reply ends the run with mrOk, its time-out
        // with mrCancel.
        StopListening();
        WaitWithMessages(step.SettleMs);
        // Checked again after the pause, since the dialog and the engine are needed to send the
        // read-back.
        if (m_progress && FormUDP) {
            FormUDP->SendGetConfig(GET_CONFIG_WAIT);
        }
        break;
    case EWpsAction::Succeed:
        StopListening();
        EndRun(mrOk);
        break;
    case EWpsAction::Fail:
        StopListening();
        EndRun(mrCancel);
        break;
    }
}

LRESULT TFrameWPSMethod::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The engine's answers belong to the survey dialog while it is open.
    if (m_survey) {
        // The base class still receives the message after the forward.
        m_survey->ForwardMessage(msg, wParam, lParam);
        return TFrameBase::WndProc(msg, wParam, lParam);
    }
    const int op = int(wParam);
    switch (msg) {
    case UM_UDP_RECV:
        // Outside a run only the station configuration reply matters: it shows the bridge's PIN
        // from g_Var.ApClientPIN.
        if (!m_progress) {
            if (op == OP_STATION_GET_CONFIG) {
                const QString pin = FieldToText(g_Var.ApClientPIN, int(sizeof g_Var.ApClientPIN));
                LbDevPINCode->setText(pin);
                // Setting the edit emits textChanged, so updateinfo runs and Next may become
                // enabled.
                EdtPIN->setText(pin);
            }
            break;
        }
        if (op == OP_WPS_PBC || op == OP_WPS_PIN) {
            // A non-zero lParam means the device accepted the request: listening starts and the
            // 180 s timer is armed; zero cancels the run.
            if (lParam != 0) {
                Listening = true;
                TimerTimerout->SetEnabled(true);
            } else {
                EndRun(mrCancel);
            }
        } else if (op == OP_LOGIN) {
            if (lParam != 0) {
                // StartWps now finds the engine logged in and sends the WPS request.
                StartWps();
            } else {
                EndRun(mrCancel);
            }
        } else if (op == OP_GET_CONFIG) {
            // The read-back reply ends the run as a success whatever its lParam.
            EndRun(mrOk);
        }
        break;
    case UM_UDP_TIMEOUT:
        if (!m_progress) {
            break;
        }
        if (op == OP_WPS_PBC || op == OP_WPS_PIN) {
            // A request without reply gets one logout and fresh login; the login reply then
            // resends the request through StartWps.
            if (RetryLogin && FormUDP) {
                RetryLogin = false;
                FormUDP->SendLogout(0);
                FormUDP->SendLogin(LOGIN_WAIT);
            } else {
                EndRun(mrCancel);
            }
        } else if (op == OP_LOGIN || op == OP_GET_CONFIG) {
            EndRun(mrCancel);
        }
        break;
    case UM_UDP_EVENT:
        if (!m_progress) {
            break;
        }
        // Events before the request is accepted, or after StopListening, are only logged.
        if (!Listening) {
            DebugPrint("TFrameWPSMethod::WndProc ignore UM_UDP_EVENT %d, %d", int(wParam), int(lParam));
            break;
        }
        if (wParam == EVENT_WPS_STATUS) {
            RecvWPSStatus(int(lParam));
        } else {
            DebugPrint("TFrameWPSMethod::WndProc UM_UDP_EVENT, %d, %d", int(wParam), int(lParam));
        }
        break;
    default:
        break;
    }
    return TFrameBase::WndProc(msg, wParam, lParam);
}
