/*
 * The wizard's license page shows the license file named in the settings in a read-only rich-text
 * box, and Next stays disabled until the accept box is ticked. On entry, CanEnter either loads the
 * file and clears the tick, or ticks the box and posts Next itself so the page passes by. It
 * passes by when the settings skip it, when the license was already accepted in this run, or when
 * no license file exists. EnterFrame matches Next to the tick, and CanLeave records acceptance
 * going forward in g_Var.LicenseAccepted, which CanEnter reads on later entries.
 */
#include "launcher/framelicense.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "launcher/introkit.h"
#include "launcher/rtftextdocument.h"
#include "shell/pagekit.h"
#include "shell/picturebox.h"
#include "shell/shellsupport.h"
#include "shell/wizardmessages.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QTextEdit>

TFrameLicense::TFrameLicense(QWidget* parent)
    : TFrameBase(parent)
{
    resize(PAGE_WIDTH, PAGE_HEIGHT);
    ImgBG = CreatePageBackground(this);

    GBoxLicense = CreateWhiteGroupBox(this, "GBoxLicense", QStringLiteral("License Agreement"));
    REdtLicense = new QTextEdit(GBoxLicense);
    NameByLabel(REdtLicense, GBoxLicense);
    REdtLicense->setObjectName(QStringLiteral("REdtLicense"));
    REdtLicense->setReadOnly(true);
    REdtLicense->setAcceptRichText(true);
    REdtLicense->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    REdtLicense->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    REdtLicense->setFont(QFont(QStringLiteral("Tahoma"), 8));
    REdtLicense->setGeometry(12, 22, 552, 216);

    ChkAccept = new QCheckBox(QStringLiteral("I accept the terms in the License Agreement."), GBoxLicense);
    ChkAccept->setObjectName(QStringLiteral("ChkAccept"));
    QFont bold(QStringLiteral("Tahoma"), 8);
    bold.setBold(true);
    ChkAccept->setFont(bold);
    ChkAccept->setGeometry(12, 246, 552, 20);
    connect(ChkAccept, &QCheckBox::clicked, this, &TFrameLicense::ChkAcceptClick);

    BtnExit = CreateWizardButton(this, "BtnExit", QStringLiteral("Exit"), TButtonPlace::Left);
    connect(BtnExit, &TTrifaceBtn::clicked, this, &TFrameLicense::BtnExitClick);
    BtnBack = CreateWizardButton(this, "BtnBack", QStringLiteral("Back"), TButtonPlace::Middle);
    connect(BtnBack, &TTrifaceBtn::clicked, this, &TFrameLicense::BtnBackClick);
    BtnNext = CreateWizardButton(this, "BtnNext", QStringLiteral("Next"), TButtonPlace::Right);
    connect(BtnNext, &TTrifaceBtn::clicked, this, &TFrameLicense::BtnNextClick);
}

void TFrameLicense::InitFrame()
{
    TakePageArtwork(ImgBG, { BtnExit, BtnBack, BtnNext });
    TFrameBase::InitFrame();
}

void TFrameLicense::PassByItself()
{
    // The tick is set before Next is posted, so CanLeave sees an accepted license when the page is
    // left going forward.
    ChkAccept->setChecked(true);
    // CanEnter still returns the base result after this call, so the wizard enters the page and
    // the posted Next then steps past it.
    BtnNextClick();
}

bool TFrameLicense::CanEnter(TFrameBase* from, int direction, LPARAM param)
{
    // The wizard enters this page only going forward.
    if (ReadSettingBool(QStringLiteral("Setting"), QStringLiteral("SkipLicense"), false)) {
        PassByItself();
        return TFrameBase::CanEnter(from, direction, param);
    }
    // Accepted once, accepted for the whole run.
    if (g_Var.LicenseAccepted) {
        PassByItself();
        return TFrameBase::CanEnter(from, direction, param);
    }
    const QString name = ReadSettingString(QStringLiteral("Product"), QStringLiteral("License"), QString());
    // The name is joined to AppPath by plain concatenation, so any separator between them must
    // come from one of the two strings.
    const QString path = g_Var.AppPath + name;
    // An empty name, or a path that is missing or not a regular file, leaves nothing to accept, so
    // the page is passed by.
    if (name.isEmpty() || !QFileInfo(path).isFile()) {
        PassByItself();
        return TFrameBase::CanEnter(from, direction, param);
    }
    // This point is reached only while the license is not yet accepted. The old text is cleared
    // first, and the untick makes EnterFrame start with Next disabled.
    REdtLicense->clear();
    LoadRichTextFile(REdtLicense, path);
    ChkAccept->setChecked(false);
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameLicense::EnterFrame(TFrameBase* from, int direction, LPARAM param)
{
    // After a pass-by the box is ticked, so Next is enabled here.
    BtnNext->setEnabled(ChkAccept->isChecked());
    TFrameBase::EnterFrame(from, direction, param);
}

bool TFrameLicense::CanLeave(TFrameBase* to, int direction, LPARAM param)
{
    // Going back never sets the flag, even when the box is ticked.
    if (direction == WZ_DIR_FORWARD && ChkAccept->isChecked()) {
        g_Var.LicenseAccepted = true; // never cleared during the run
    }
    return TFrameBase::CanLeave(to, direction, param);
}

void TFrameLicense::ChkAcceptClick()
{
    BtnNext->setEnabled(ChkAccept->isChecked());
}

void TFrameLicense::BtnExitClick()
{
    PostWizard(WZ_EXIT);
}

void TFrameLicense::BtnBackClick()
{
    PostWizard(WZ_BACK);
}

void TFrameLicense::BtnNextClick()
{
    PostWizard(WZ_NEXT);
}
