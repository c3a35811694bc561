/*
 * WEP sub-page: a key length drop-down (codes 0 and 1), the key edit and an authentication
 * drop-down. A forward entry rebuilds the authentication list, selects the stored length, applies
 * its character limit, loads the stored key and selects a proposed authentication. Next checks the
 * key with CheckKey and stores length, normalized key and authentication in g_Var.NewWlConfig.
 * CmbWEPSelect empties the key whenever it runs, so any code that calls it must load the key
 * afterwards.
 */
#include "pages/framewlprofwep.h"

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

TFrameWlProfWEP::TFrameWlProfWEP(QWidget* parent)
    : TFrameBase(parent)
{
    resize(PAGE_WIDTH, PAGE_HEIGHT);
    ImgBG = CreatePageBackground(this);
    GBoxWEP = CreateWlGroupBox(this, "GBoxWEP", QStringLiteral("Wireless Security"));
    LbWEP = CreateWlLabel(GBoxWEP, "LbWEP", QStringLiteral("WEP Key Length:"), WlCaptionRect(0), true);
    CmbWEP = CreateWlDropDown(GBoxWEP, "CmbWEP", WlFieldRect(0));
    LbWEPKey = CreateWlLabel(GBoxWEP, "LbWEPKey", QStringLiteral("WEP Key:"), WlCaptionRect(1), true);
    EdtKey1 = new QLineEdit(GBoxWEP);
    EdtKey1->setObjectName(QStringLiteral("EdtKey1"));
    EdtKey1->setGeometry(WlFieldRect(1));
    // Starts with the limit of length code 0; CmbWEPSelect applies the limit of each later choice.
    EdtKey1->setMaxLength(WepKeyLimit(0));
    LbAuthen = CreateWlLabel(GBoxWEP, "LbAuthen", QStringLiteral("Authentication:"), WlCaptionRect(2), true);
    CmbAuthen = CreateWlDropDown(GBoxWEP, "CmbAuthen", WlFieldRect(2));
    NameByLabel(CmbWEP, LbWEP);
    NameByLabel(EdtKey1, LbWEPKey);
    NameByLabel(CmbAuthen, LbAuthen);
    setTabOrder(CmbWEP, EdtKey1);
    setTabOrder(EdtKey1, CmbAuthen);
    connect(CmbWEP, &QComboBox::activated, this, [this] { CmbWEPSelect(); });

    const TWizardButtons b = CreateWlWizardButtons(this);
    BtnExit = b.Exit;
    BtnBack = b.Back;
    BtnNext = b.Next;
    connect(BtnNext, &TTrifaceBtn::clicked, this, &TFrameWlProfWEP::BtnNextClick);
}

void TFrameWlProfWEP::InitFrame()
{
    TakePageArtwork(ImgBG, { BtnExit, BtnBack, BtnNext });
    CmbWEP->clear();
    AddCodeItem(CmbWEP, g_Var.WepLenText[0], 0);
    AddCodeItem(CmbWEP, g_Var.WepLenText[1], 1);
    TFrameBase::InitFrame();
}

bool TFrameWlProfWEP::CanEnter(TFrameBase* from, int direction, LPARAM param)
{
    if (direction == WZ_DIR_FORWARD) {
        const tag_WL_CONFIG& wl = g_Var.NewWlConfig;
        const bool apMode = g_Var.DeviceMode == DEVICE_AP;
        // Rebuilt on each forward entry because the third authentication item exists only in
        // access-point mode.
        CmbAuthen->clear();
        AddCodeItem(CmbAuthen, g_Var.AuthText[0], 0);
        AddCodeItem(CmbAuthen, g_Var.AuthText[1], 1);
        if (apMode) {
            AddCodeItem(CmbAuthen, g_Var.AuthText[2], 2);
        }
        // A stored length that matches no item, such as code 5, falls back to code 0.
        if (!SelectComboByValue(CmbWEP, wl.WL_WEPKEY_LEN)) {
            SelectComboByValue(CmbWEP, 0);
        }
        // Runs before the key is loaded, because it empties the edit; the other order would lose
        // the stored key.
        CmbWEPSelect();
        SetWireEditText(EdtKey1, FieldBytes(wl.WL_WEPKEY, int(sizeof(wl.WL_WEPKEY))));
        SelectComboByValue(CmbAuthen, ProposedWepAuth(apMode, wl.WL_AUTH_MODE));
    }
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameWlProfWEP::EnterFrame(TFrameBase* from, int direction, LPARAM param)
{
    FocusControl(EdtKey1);
    TFrameBase::EnterFrame(from, direction, param);
}

void TFrameWlProfWEP::CmbWEPSelect()
{
    EdtKey1->setMaxLength(WepKeyLimit(SelectedCode(CmbWEP, 0)));
    // A key typed for the old length would not fit the new limit, so it is dropped.
    EdtKey1->clear();
}

int TFrameWlProfWEP::CheckKey(int keyLength)
{
    // The lengths count the key's wire bytes; a character the code page cannot hold makes the key
    // refused with the message of a wrong length.
    const CWireText key = EditWireText(EdtKey1);
    // The limit is the edit's current maximum length, which CmbWEPSelect set from the chosen
    // length, so the check and the edit agree.
    const int limit = EdtKey1->maxLength();
    const int form = ::CheckKey(keyLength, key, limit);
    if (form >= 0) {
        return form;
    }
    // hexFault is true only when every character is encodable and the key fills the limit in
    // bytes, that is when it has the hexadecimal form's length; any other refusal gets the
    // wrong-length text.
    const QString text = KeyErrorText(keyLength, key.Encodable && key.Size() == limit);
    FocusControl(EdtKey1);
    MessageBoxInfo(text);
    return -1;
}

QString TFrameWlProfWEP::KeyErrorText(int keyLength, bool hexFault)
{
    return ::KeyErrorText(keyLength, hexFault);
}

QByteArray TFrameWlProfWEP::NormalizedKey(const QLineEdit* edit, int form)
{
    return ::NormalizedKey(EditWireText(edit), edit->maxLength(), form);
}

void TFrameWlProfWEP::BtnNextClick()
{
    const int keyLength = SelectedCode(CmbWEP, 0);
    const int form = CheckKey(keyLength);
    if (form == -1) {
        return;
    }
    tag_WL_CONFIG& wl = g_Var.NewWlConfig;
    wl.WL_WEPKEY_LEN = keyLength;
    CopyWireToField(NormalizedKey(EdtKey1, form), wl.WL_WEPKEY, int(sizeof(wl.WL_WEPKEY)));
    // With nothing selected the authentication code defaults to 2.
    wl.WL_AUTH_MODE = SelectedCode(CmbAuthen, 2);
    PostWizard(WZ_NEXT);
}
