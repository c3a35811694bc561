/*
 * Shared helpers for the access pages: builders for the white group box and labels, conversions
 * between address text and values, a message box looked up by key, and a runner for a modal
 * progress dialog. CIPSettingExchange writes g_Var.NewIPConfig to the device through FormUDP. Run
 * shows the progress dialog, whose start callback sends the setting, logging in first when needed.
 * The page must pass its messages to Handle, which steps through login, IP setting, a settle wait
 * and a config read-back. Handle closes the dialog with 1 on success or 2 on failure, and Run
 * returns true only for 1.
 */
#include "pages/accesskit.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/validation.h"
#include "app/wizardrules.h"
#include "platform/core/clock.h"
#include "platform/ui/dialogs.h"
#include "protocol/formudp.h"
#include "protocol/udpmessages.h"
#include "shell/formprogress.h"

#include <QGroupBox>
#include <QLabel>

namespace acc {

QGroupBox* CreatePageGroupBox(QWidget* page, const char* name, const QString& caption)
{
    auto* box = new QGroupBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(12, 8, 576, 276);
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { background-color: white; border: 1px solid #9fb5d2; border-radius: 3px;"
        " margin-top: 7px; padding-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;"
        " padding: 0px 1px; color: #1c3f78; background-color: white; }"));
    return box;
}

QLabel* CreateLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h,
    bool bold, bool wrap, Qt::Alignment align)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, h);
    label->setWordWrap(wrap);
    // With wrapping, only the horizontal part of the alignment is kept and the top is forced:
    // AlignRight|AlignVCenter becomes AlignRight|AlignTop.
    label->setAlignment(wrap ? (align & Qt::AlignHorizontal_Mask) | Qt::AlignTop : align);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

void MakeGreyBold(QLabel* label)
{
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(QRgb(VALUE_GREY)));
    label->setPalette(pal);
}

int RunProgressDialog(QWidget* page, TFormProgress*& holder, std::function<void()> start)
{
    auto* dlg = new TFormProgress();
    dlg->OnStart = std::move(start);
    // The holder points at the dialog only while exec runs and is null before and after, so late
    // messages find no dialog to close.
    holder = dlg;
    const int result = dlg->ExecuteCentered(page);
    holder = nullptr;
    delete dlg;
    return result;
}

void CloseProgressDialog(TFormProgress* holder, int result)
{
    // A null holder means no dialog is running, so the result is dropped.
    if (holder) {
        holder->SetModalResult(result);
    }
}

QString AddressText(std::uint32_t value)
{
    return CIpBoxes::FromValue(value).Text();
}

std::uint32_t AddressValue(const QString& dotted)
{
    // Blank or whitespace-only text gives 0, the value the address editors show as empty.
    if (dotted.trimmed().isEmpty()) {
        return 0;
    }
    return CIpBoxes::FromText(dotted).Value();
}

void ShowMessageText(const char* key, const char* defaultText)
{
    MessageBoxInfo(MessageText(key, defaultText));
}

namespace {
constexpr std::uint32_t LOGIN_TIMEOUT = 5000;
constexpr std::uint32_t IP_SETTING_TIMEOUT = 32000;
constexpr std::uint32_t GET_CONFIG_TIMEOUT = 15000;
constexpr std::uint32_t SETTLE_WAIT = 3000;
} // namespace

bool CIPSettingExchange::Run(QWidget* page)
{
    // Each Run allows one login retry. Either a missing login in StartIPSetting or a timed-out
    // setting uses it up.
    RetryLogin = true;
    return RunProgressDialog(page, Progress, [this] { StartIPSetting(); }) == 1;
}

void CIPSettingExchange::StartIPSetting()
{
    // The sequence is: send the setting when logged in; otherwise log in once, and the login reply
    // comes back here. Without FormUDP, or once the retry is spent, the dialog fails with 2.
    if (FormUDP && FormUDP->LoggedIn) {
        FormUDP->SendIPSetting(IP_SETTING_TIMEOUT);
    } else if (FormUDP && RetryLogin) {
        RetryLogin = false;
        FormUDP->SendLogin(LOGIN_TIMEOUT);
    } else {
        CloseProgressDialog(Progress, 2);
    }
}

void CIPSettingExchange::Handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Messages are ignored while no dialog is open, so replies after Run has returned do nothing.
    if (!Progress || !FormUDP || (msg != UM_UDP_RECV && msg != UM_UDP_TIMEOUT)) {
        return;
    }
    const int op = int(wParam);
    if (msg == UM_UDP_RECV) {
        switch (op) {
        case OP_IP_SETTING:
            // A reply with lParam 0 counts as failure, here and for login.
            if (lParam == 0) {
                CloseProgressDialog(Progress, 2);
                break;
            }
            // The device applies the address before it answers a read.
            WaitWithMessages(SETTLE_WAIT);
            // The dialog is checked again after the wait, since it may have closed in the
            // meantime.
            if (Progress && Progress->isVisible()) {
                FormUDP->SendGetConfig(GET_CONFIG_TIMEOUT);
            }
            break;
        case OP_LOGIN:
            if (lParam != 0) {
                StartIPSetting();
            } else {
                CloseProgressDialog(Progress, 2);
            }
            break;
        case OP_GET_CONFIG:
            // The address read back must be the one written: one changed on the way is no success.
            if (IpConfigHolds(g_Var.DevIPConfig, g_Var.NewIPConfig)) {
                CloseProgressDialog(Progress, 1);
            } else {
                DebugPrint("CIPSettingExchange::Handle read-back differs from the address written");
                CloseProgressDialog(Progress, 2);
            }
            break;
        default:
            break;
        }
        return;
    }
    // Timeouts are handled below. A timed-out setting gets one retry: log out, then log in again,
    // and the login reply sends the setting anew. A second timeout, or a timed-out login or read,
    // fails with 2.
    switch (op) {
    case OP_IP_SETTING:
        if (RetryLogin) {
            RetryLogin = false;
            FormUDP->SendLogout(0);
            FormUDP->SendLogin(LOGIN_TIMEOUT);
        } else {
            CloseProgressDialog(Progress, 2);
        }
        break;
    case OP_LOGIN:
    case OP_GET_CONFIG:
        CloseProgressDialog(Progress, 2);
        break;
    default:
        break;
    }
}

} // namespace acc
