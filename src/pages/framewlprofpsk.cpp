/*
 * WPA pre-shared key sub-page: a WPA mode drop-down, a passphrase edit and a cipher label that
 * follows the chosen mode. A forward entry loads the mode and key from g_Var.NewWlConfig, with the
 * mode proposed from the device mode and the selected AP's authentication. Next checks the
 * passphrase, then writes mode, key and cipher back to NewWlConfig and posts WZ_NEXT.
 */
#include "pages/framewlprofpsk.h"

#include "app/globalvar.h"
#include "app/ui/widgetutils.h"
#include "app/utils.h"
#include "app/validation.h"
#include "app/wizardrules.h"
#include "controls/imagebuttons.h"
#include "pages/framewlprofkit.h"
#include "platform/ui/dialogs.h"
#include "protocol/codec/records.h"
#include "shell/pagekit.h"
#include "shell/picturebox.h"
#include "shell/wizardmessages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TFrameWlProfPSK::TFrameWlProfPSK(QWidget* parent)
    : TFrameBase(parent)
{
    resize(PAGE_WIDTH, PAGE_HEIGHT);
    ImgBG = CreatePageBackground(this);
    GBoxPSK = CreateWlGroupBox(this, "GBoxPSK", QStringLiteral("Wireless Security"));
    LbWPAMode = CreateWlLabel(GBoxPSK, "LbWPAMode", QStringLiteral("WPA Mode:"), WlCaptionRect(0), true);
    CmbWPAMode = CreateWlDropDown(GBoxPSK, "CmbWPAMode", WlFieldRect(0));
    LbPassphrase
        = CreateWlLabel(GBoxPSK, "LbPassphrase", QStringLiteral("Pre-Shared Key:"), WlCaptionRect(1), true);
    EdtPassphrase = new QLineEdit(GBoxPSK);
    NameByLabel(CmbWPAMode, LbWPAMode);
    NameByLabel(EdtPassphrase, LbPassphrase);
    EdtPassphrase->setObjectName(QStringLiteral("EdtPassphrase"));
    EdtPassphrase->setGeometry(WlFieldRect(1, 340));
    // 64 characters is the length of the hexadecimal form, the longest passphrase CheckPassphrase
    // accepts.
    EdtPassphrase->setMaxLength(64);
    LbCipher = CreateWlLabel(GBoxPSK, "LbCipher", QStringLiteral("Cipher Type:"), WlCaptionRect(2), true);
    LbCipherValue = CreateWlLabel(GBoxPSK, "LbCipherValue", QString(), WlFieldRect(2), false);
    setTabOrder(CmbWPAMode, EdtPassphrase);
    connect(CmbWPAMode, &QComboBox::activated, this, [this] { CmbWPAModeSelect(); });

    const TWizardButtons b = CreateWlWizardButtons(this);
    BtnExit = b.Exit;
    BtnBack = b.Back;
    BtnNext = b.Next;
    connect(BtnNext, &TTrifaceBtn::clicked, this, &TFrameWlProfPSK::BtnNextClick);
}

void TFrameWlProfPSK::InitFrame()
{
    TakePageArtwork(ImgBG, { BtnExit, BtnBack, BtnNext });
    // Cleared first so that a repeated InitFrame does not add the three items again; codes 0 to 2
    // index g_Var.WpaModeText.
    CmbWPAMode->clear();
    for (int code = 0; code <= 2; ++code) {
        AddCodeItem(CmbWPAMode, g_Var.WpaModeText[code], code);
    }
    TFrameBase::InitFrame();
}

bool TFrameWlProfPSK::CanEnter(TFrameBase* from, int direction, LPARAM param)
{
    // Only a forward entry reloads the controls; any other direction keeps them as the user left
    // them.
    if (direction == WZ_DIR_FORWARD) {
        const tag_WL_CONFIG& wl = g_Var.NewWlConfig;
        SelectComboByValue(CmbWPAMode,
            ProposedWpaMode(g_Var.DeviceMode == DEVICE_AP, wl.WL_WPA_MODE, g_Var.SelectedAP.Authentication));
        SetWireEditText(EdtPassphrase, FieldBytes(wl.WL_WPA_PSK, int(sizeof(wl.WL_WPA_PSK))));
        // Selecting an item from code does not emit activated (Qt emits it only on user choice),
        // so the cipher label is refreshed here by hand.
        CmbWPAModeSelect();
    }
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameWlProfPSK::EnterFrame(TFrameBase* from, int direction, LPARAM param)
{
    FocusControl(EdtPassphrase);
    TFrameBase::EnterFrame(from, direction, param);
}

void TFrameWlProfPSK::CmbWPAModeSelect()
{
    // With nothing selected the mode defaults to 2; CipherForWpaMode gives the index into
    // g_Var.CipherText.
    LbCipherValue->setText(g_Var.CipherText[CipherForWpaMode(SelectedCode(CmbWPAMode, 2))]);
}

bool TFrameWlProfPSK::CheckPassphrase()
{
    // 8 to 63 wire bytes, or 64 hexadecimal digits.
    const CCheckResult check = ::CheckPassphrase(EditWireText(EdtPassphrase));
    if (check.Ok()) {
        return true;
    }
    FocusControl(EdtPassphrase);
    MessageBoxInfo(check.Text());
    return false;
}

void TFrameWlProfPSK::BtnNextClick()
{
    if (!CheckPassphrase()) {
        return;
    }
    tag_WL_CONFIG& wl = g_Var.NewWlConfig;
    wl.WL_WPA_MODE = SelectedCode(CmbWPAMode, 2);
    CopyWireToField(EditWireText(EdtPassphrase).Bytes, wl.WL_WPA_PSK, int(sizeof(wl.WL_WPA_PSK)));
    const QString cipher = LbCipherValue->text();
    // The cipher code is recovered from the label's text: CipherText[0] gives 0, CipherText[1]
    // gives 1, and any other text, empty included, gives 2. The label must therefore hold one of
    // the CipherText strings exactly.
    wl.WL_WPA_CIPHER = cipher == g_Var.CipherText[0] ? 0 : cipher == g_Var.CipherText[1] ? 1 : 2;
    PostWizard(WZ_NEXT);
}
