/*
 * Asks for the device password and logs in with it. BtnLoginClick stores the typed text in
 * g_Var.Password. When TextToWire can encode it, BtnLoginClick runs a progress dialog whose start
 * function, StartLogin, sends the login. While m_progress is set, WndProc drives the exchange: an
 * accepted login reply leads to a configuration request, and the configuration reply closes the
 * dialog with 1. A refused login, a failed send or a timeout closes it with 2. A result of 1 moves
 * the wizard on; any other result shows the login error.
 */
#include "pages/framepassword.h"

#include "app/globalvar.h"
#include "app/ui/widgetutils.h"
#include "app/validation.h"
#include "app/wiretext.h"
#include "controls/imagebuttons.h"
#include "pages/accesskit.h"
#include "protocol/formudp.h"
#include "protocol/udpmessages.h"
#include "shell/formprogress.h"
#include "shell/formres.h"
#include "shell/pagekit.h"
#include "shell/picturebox.h"
#include "shell/wizardmessages.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>

namespace {
// Waits passed to SendLogin and SendGetConfig. A UM_UDP_TIMEOUT for that operation ends the login
// as failed.
constexpr std::uint32_t LOGIN_TIMEOUT = 5000;
constexpr std::uint32_t GET_CONFIG_TIMEOUT = 15000;
constexpr int PASSWORD_MAX = 16;

class CStarMaskStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter) {
            // Replaces only the password mask character; every other hint goes to the base style.
            return '*';
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

TFramePassword::TFramePassword(QWidget* parent)
    : TFrameBase(parent)
{
    resize(PAGE_WIDTH, 323);
    ImgBG = CreatePageBackground(this);

    GBoxPassword = acc::CreatePageGroupBox(this, "GBoxPassword", QString());
    LbPassword = acc::CreateLabel(GBoxPassword, "LbPassword", QStringLiteral("Password:"), 60, 92, 120, 21,
        false, false, Qt::AlignRight | Qt::AlignVCenter);
    EdtPassword = new QLineEdit(GBoxPassword);
    NameByLabel(EdtPassword, LbPassword);
    EdtPassword->setObjectName(QStringLiteral("EdtPassword"));
    EdtPassword->setGeometry(188, 92, 200, 21);
    EdtPassword->setMaxLength(PASSWORD_MAX);
    // Each character shown as "*" (the style's own mask character otherwise).
    auto* maskStyle = new CStarMaskStyle();
    // The frame owns the style, since setStyle does not take ownership of it.
    maskStyle->setParent(this);
    EdtPassword->setStyle(maskStyle);
    EdtPassword->setEchoMode(QLineEdit::Password);
    LbDefPswd = acc::CreateLabel(
        GBoxPassword, "LbDefPswd", QStringLiteral("( default password is blank )"), 188, 118, 300, 16);
    LbInfo1 = acc::CreateLabel(GBoxPassword, "LbInfo1",
        QStringLiteral(
            "NOTE: For security purposed we recommend changing the default password after setup is "
            "complete."),
        60, 190, 456, 40, true, true);
    acc::MakeGreyBold(LbInfo1);

    BtnExit = CreateWizardButton(this, "BtnExit", QStringLiteral("Exit"), TButtonPlace::Left);
    connect(BtnExit, &TTrifaceBtn::clicked, this, &TFramePassword::BtnExitClick);
    BtnBack = CreateWizardButton(this, "BtnBack", QStringLiteral("Back"), TButtonPlace::Middle);
    connect(BtnBack, &TTrifaceBtn::clicked, this, &TFramePassword::BtnBackClick);
    BtnLogin = CreateWizardButton(this, "BtnLogin", QStringLiteral("Login"), TButtonPlace::Right);
    connect(BtnLogin, &TTrifaceBtn::clicked, this, &TFramePassword::BtnLoginClick);
}

void TFramePassword::InitFrame()
{
    TakePageArtwork(ImgBG, { BtnExit, BtnBack, BtnLogin });
    TFrameBase::InitFrame();
}

bool TFramePassword::CanEnter(TFrameBase* from, int direction, LPARAM param)
{
    if (direction == WZ_DIR_FORWARD) {
        // Only a forward entry reloads the stored password; going back keeps what was typed.
        EdtPassword->setText(g_Var.Password);
    }
    // Always these two texts, whatever the settings file says for the label.
    LbDefPswd->setText(QStringLiteral("( default password is blank. ") + QStringLiteral(" )"));
    return TFrameBase::CanEnter(from, direction, param);
}

void TFramePassword::EnterFrame(TFrameBase* from, int direction, LPARAM param)
{
    FocusControl(EdtPassword);
    TFrameBase::EnterFrame(from, direction, param);
}

void TFramePassword::BtnLoginClick()
{
    if (m_progress) {
        return; // a login is already under way
    }
    g_Var.Password = EdtPassword->text();
    // The password keys the cipher with its bytes in the wire code page; one that code page
    // cannot hold cannot be the device's, and nothing is sent.
    const int result = TextToWire(g_Var.Password).Encodable
        ? acc::RunProgressDialog(this, m_progress, [this] { StartLogin(); })
        : 2;
    // Any result but 1 falls through to the error, including the 2 given for an unencodable
    // password.
    if (result == 1) {
        PostWizard(WZ_NEXT);
        return;
    }
    acc::ShowMessageText(msg::ER_LOGIN, msg::ER_LOGINText);
    FocusControl(EdtPassword);
    // In NonWorking mode the wizard still moves on after the error.
    if (g_Var.NonWorking) {
        PostWizard(WZ_NEXT);
    }
}

void TFramePassword::StartLogin()
{
    if (!FormUDP || !FormUDP->SendLogin(LOGIN_TIMEOUT)) {
        // A send that fails at once ends the dialog as failed, without waiting for a timeout.
        acc::CloseProgressDialog(m_progress, 2);
    }
}

LRESULT TFramePassword::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Messages are acted on only while a login dialog is open; replies and timeouts for other
    // operations are ignored.
    if ((msg == UM_UDP_RECV || msg == UM_UDP_TIMEOUT) && m_progress) {
        const int op = int(wParam);
        if (msg == UM_UDP_RECV && op == OP_LOGIN) {
            // A login reply with lParam 0 counts as refused. A nonzero one leads to fetching the
            // configuration, whose own reply or timeout then ends the dialog.
            if (lParam != 0 && FormUDP) {
                FormUDP->SendGetConfig(GET_CONFIG_TIMEOUT);
            } else {
                acc::CloseProgressDialog(m_progress, 2);
            }
        } else if (msg == UM_UDP_RECV && op == OP_GET_CONFIG) {
            acc::CloseProgressDialog(m_progress, 1);
        } else if (msg == UM_UDP_TIMEOUT && (op == OP_LOGIN || op == OP_GET_CONFIG)) {
            acc::CloseProgressDialog(m_progress, 2);
        }
    }
    return TFrameBase::WndProc(msg, wParam, lParam);
}

void TFramePassword::BtnExitClick()
{
    PostWizard(WZ_EXIT);
}

void TFramePassword::BtnBackClick()
{
    PostWizard(WZ_BACK);
}
