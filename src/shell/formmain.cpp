/*
 * The setup wizard's main window: a frameless modal dialog with a background picture and sixteen
 * page frames, one shown at a time. The constructor creates the pages, and FormCreate applies the
 * texts, picture and layout, sizes the window to its content, initialises and hides every page and
 * posts the first WZ_NEXT. WndProc passes UM_WIZARD to OnWizard, whose GoNext and GoBack choose
 * the next page from CurrentPage and g_Var's DeviceMode, SetupMethod and WlMethod. SwitchTo lets
 * both pages refuse before swapping them. UDP messages go to the shown page, and dragging the
 * background moves the window.
 */
#include "shell/formmain.h"

#include "app/globalvar.h"
#include "launcher/framelicense.h"
#include "launcher/frametutorial.h"
#include "launcher/frametutorial2.h"
#include "launcher/framewelcome.h"
#include "pages/frameadhocmode.h"
#include "pages/framedevipcfg.h"
#include "pages/framedevlist.h"
#include "pages/framepassword.h"
#include "pages/framesetupmethod.h"
#include "pages/framesetwlmethod.h"
#include "pages/framesitesurvey.h"
#include "pages/framesuccess.h"
#include "pages/framewlconfig.h"
#include "pages/framewlmodesel.h"
#include "pages/framewlprofile.h"
#include "pages/framewpsmethod.h"
#include "platform/ui/dialogs.h"
#include "protocol/codec/records.h"
#include "protocol/udpmessages.h"
#include "shell/backgrounddrag.h"
#include "shell/formres.h"
#include "shell/framebase.h"
#include "shell/pagekeys.h"
#include "shell/pagekit.h"
#include "shell/picturebox.h"
#include "shell/shellsupport.h"
#include "shell/wizardmessages.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

// The destructor clears this global only when it points at that form.
TFormMain* FormMain = nullptr;

namespace {
template <typename T> T* CreatePage(TFormMain* form, const char* instance)
{
    // The form is the Qt parent, so every page is deleted with the form and found again by
    // Pages().
    auto* page = new T(form);
    page->setObjectName(QString::fromLatin1(instance));
    // Every page starts at x 0, y PAGE_TOP; ApplyLayoutLocked may move it later.
    page->move(0, PAGE_TOP);
    return page;
}
} // namespace

TFormMain::TFormMain(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("FormMain"));
    // This is only a starting size: FormCreate sets the final fixed size from the content.
    setFixedSize(600, 450);
    setModal(true);

    ImgBG = new TPictureBox(this);
    ImgBG->setObjectName(QStringLiteral("ImgBG"));
    ImgBG->SetAutoSize(true);
    ImgBG->setGeometry(0, 0, 600, 450);
    ImgBG->setMouseTracking(true);
    // The filter sends the background's mouse events to eventFilter, which drives the window drag.
    ImgBG->installEventFilter(this);

    FrameWelcome1 = CreatePage<TFrameWelcome>(this, "FrameWelcome1");
    FrameLicense1 = CreatePage<TFrameLicense>(this, "FrameLicense1");
    FrameTutorial1 = CreatePage<TFrameTutorial>(this, "FrameTutorial1");
    FrameDevList1 = CreatePage<TFrameDevList>(this, "FrameDevList1");
    FramePassword1 = CreatePage<TFramePassword>(this, "FramePassword1");
    FrameSetupMethod1 = CreatePage<TFrameSetupMethod>(this, "FrameSetupMethod1");
    FrameDevIPCfg1 = CreatePage<TFrameDevIPCfg>(this, "FrameDevIPCfg1");
    FrameSetWlMethod1 = CreatePage<TFrameSetWlMethod>(this, "FrameSetWlMethod1");
    FrameWPSMethod1 = CreatePage<TFrameWPSMethod>(this, "FrameWPSMethod1");
    FrameSuccess1 = CreatePage<TFrameSuccess>(this, "FrameSuccess1");
    FrameWlProfile1 = CreatePage<TFrameWlProfile>(this, "FrameWlProfile1");
    FrameAdhocMode1 = CreatePage<TFrameAdhocMode>(this, "FrameAdhocMode1");
    FrameWlModeSel1 = CreatePage<TFrameWlModeSel>(this, "FrameWlModeSel1");
    FrameWlConfig1 = CreatePage<TFrameWlConfig>(this, "FrameWlConfig1");
    FrameSiteSurvey1 = CreatePage<TFrameSiteSurvey>(this, "FrameSiteSurvey1");
    FrameTutorial21 = CreatePage<TFrameTutorial2>(this, "FrameTutorial21");

    // FormCreate must run after all pages exist, since it walks Pages().
    FormCreate();

    // Centred on the desktop, at the size the background picture gave.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centring uses the size FormCreate just set. For example, an available area of 1920 x
        // 1040 at the origin with a 600 x 450 window puts it at (660, 295).
        const QRect desk = screen->availableGeometry();
        move(desk.left() + (desk.width() - width()) / 2, desk.top() + (desk.height() - height()) / 2);
    }
}

TFormMain::~TFormMain()
{
    // Each page gets DoneFrame while it is still a child of the form.
    FormDestroy();
    if (FormMain == this) {
        FormMain = nullptr;
    }
}

// Pages are found by class name through the meta-object system, in child order; any TFrameBase
// child counts, not only the sixteen created here.
QList<TFrameBase*> TFormMain::Pages() const
{
    QList<TFrameBase*> pages;
    for (QObject* child : children()) {
        if (child->inherits("TFrameBase")) {
            pages.append(static_cast<TFrameBase*>(child));
        }
    }
    return pages;
}

// A linear search by object name; it returns nullptr when no page has that name.
TFrameBase* TFormMain::PageByName(const QString& name) const
{
    for (TFrameBase* page : Pages()) {
        if (page->objectName() == name) {
            return page;
        }
    }
    return nullptr;
}

void TFormMain::FormCreate()
{
    setWindowTitle(g_Var.AppTitle);
    ApplyTextsLocked(this, QStringLiteral("FormMain"));

    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgBGMain->Picture());
    }
    // Layout comes after the picture, so a replacement background is already in place when the
    // window is sized.
    ApplyLayoutLocked(this, QStringLiteral("FormMain"));
    // Sized to its content: a larger replacement background makes a larger window.
    QRect content = ImgBG->geometry();
    for (TFrameBase* page : Pages()) {
        content = content.united(page->geometry());
    }
    // QRect's right() is left plus width minus one, hence the +1. A content rectangle of 0,0 600 x
    // 450 gives right() 599, so the width is 600.
    setFixedSize(content.right() + 1, content.bottom() + 1);

    // All pages are hidden here; none shows until the posted WZ_NEXT reaches GoNext.
    for (TFrameBase* page : Pages()) {
        page->InitFrame();
        page->hide();
    }

    CurrentPage = nullptr;
    // With CurrentPage null, GoNext goes straight to FrameLicense1, so FrameWelcome1 is skipped.
    // The message is posted rather than handled here, so the switch runs only after construction
    // has finished.
    PostMessage(this, UM_WIZARD, WZ_NEXT, 0);
}

void TFormMain::FormDestroy()
{
    for (TFrameBase* page : Pages()) {
        page->DoneFrame();
    }
}

LRESULT TFormMain::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case UM_WIZARD:
        OnWizard(wParam, lParam);
        break;
    case UM_UDP_RECV:
    case UM_UDP_TIMEOUT:
    case UM_UDP_EVENT:
        // UDP messages that arrive while no page is shown are dropped.
        if (CurrentPage) {
            CurrentPage->WndProc(msg, wParam, lParam);
        }
        break;
    default:
        break;
    }
    // DefaultHandler runs for every message, including the ones handled above.
    return DefaultHandler(msg, wParam, lParam);
}

void TFormMain::OnWizard(WPARAM kind, LPARAM param)
{
    switch (kind) {
    case WZ_EXIT:
        ExitQuestion();
        break;
    case WZ_NEXT:
        GoNext(param);
        // Focus moves into whatever page is current afterwards, even if the switch was refused or
        // no rule applied.
        FocusIntoPage(CurrentPage);
        break;
    case WZ_BACK:
        GoBack(param);
        FocusIntoPage(CurrentPage);
        break;
    default:
        break;
    }
}

void TFormMain::keyPressEvent(QKeyEvent* e)
{
    // The shown sub-page gets the keys first. Escape is swallowed after that, so QDialog's handler
    // never rejects the dialog on it.
    if (PageKeyPress(ShownSubPage(CurrentPage), e)) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormMain::ExitQuestion()
{
    const QString text = ReadSettingString(QStringLiteral("Message"), QStringLiteral("MSG_Exit"),
        QStringLiteral("Do you want to exit the Setup Wizard?"));
    // Any answer except mrNo closes the wizard with mrOk.
    if (MessageBoxQuestion(text) != mrNo) {
        done(mrOk);
    }
}

// Switching to the page already shown succeeds without calling anything. Either page can veto, and
// a null target just hides the current page. The old page is hidden before LeaveFrame, and the new
// one is shown before EnterFrame.
bool TFormMain::SwitchTo(TFrameBase* target, int direction, LPARAM param)
{
    if (target == CurrentPage) {
        return true;
    }
    if (CurrentPage && !CurrentPage->CanLeave(target, direction, param)) {
        return false;
    }
    if (target && !target->CanEnter(CurrentPage, direction, param)) {
        return false;
    }
    TFrameBase* previous = CurrentPage;
    if (previous) {
        previous->hide();
        previous->LeaveFrame(target, direction, param);
    }
    if (target) {
        target->show();
        target->EnterFrame(previous, direction, param);
    }
    CurrentPage = target;
    return true;
}

bool TFormMain::StepSubPage(bool forward)
{
    // GoNext and GoBack leave the profile page only when this returns true; otherwise the step
    // stays inside FrameWlProfile1.
    return FrameWlProfile1->StepSubPage(forward);
}

bool TFormMain::SetIPChecked() const
{
    return FrameSetupMethod1->RBtnSetIP->isChecked();
}

void TFormMain::CopyConfiguration()
{
    // The settings being edited start from the device's current ones.
    g_Var.NewIPConfig = g_Var.DevIPConfig;
    g_Var.NewWlConfig = g_Var.DevWlConfig;
}

void TFormMain::GoNext(LPARAM param)
{
    TFrameBase* const page = CurrentPage;
    const bool apMode = g_Var.DeviceMode == DEVICE_AP;
    // After the IP step, access point mode goes to the wireless method page and every other mode
    // goes to the profile page.
    TFrameBase* const afterIP = apMode ? static_cast<TFrameBase*>(FrameSetWlMethod1) : FrameWlProfile1;
    TFrameBase* target = nullptr;

    if (page == nullptr || page == FrameWelcome1) {
        target = FrameLicense1;
    } else if (page == FrameLicense1) {
        target = FrameTutorial1;
    } else if (page == FrameTutorial1) {
        target = FrameTutorial21;
    } else if (page == FrameTutorial21) {
        target = FrameDevList1;
    } else if (page == FrameDevList1) {
        target = FramePassword1;
    } else if (page == FramePassword1) {
        target = FrameWlModeSel1;
    } else if (page == FrameWlModeSel1) {
        target = apMode ? static_cast<TFrameBase*>(FrameSetupMethod1) : FrameSiteSurvey1;
    } else if (page == FrameSetupMethod1) {
        // For example, in access point mode with SetupMethod 0 and the Set IP button unchecked,
        // SetupMethod becomes 1, the device's configuration is copied and FrameSetWlMethod1
        // follows. Any SetupMethod other than 0 or 1 leaves the page shown.
        if (g_Var.SetupMethod == 0 && SetIPChecked()) {
            target = FrameDevIPCfg1;
        } else if (g_Var.SetupMethod == 0) {
            g_Var.SetupMethod = 1;
            CopyConfiguration();
            target = afterIP;
        } else if (g_Var.SetupMethod == 1) {
            target = afterIP;
        }
    } else if (page == FrameDevIPCfg1) {
        g_Var.SetupMethod = 1;
        CopyConfiguration();
        target = afterIP;
    } else if (page == FrameSetWlMethod1) {
        // Any WlMethod other than 0 or 1 stays on the page.
        if (g_Var.WlMethod == 0) {
            target = FrameWPSMethod1;
        } else if (g_Var.WlMethod == 1) {
            target = apMode ? static_cast<TFrameBase*>(FrameWlProfile1) : FrameSiteSurvey1;
        }
    } else if (page == FrameSiteSurvey1) {
        if (g_Var.WlMethod == 1) {
            target = FrameWlProfile1;
        } else if (g_Var.WlMethod == 0) {
            target = FrameWPSMethod1;
        } else if (g_Var.WlMethod == 2) {
            target = FrameSetupMethod1;
        }
    } else if (page == FrameWlProfile1) {
        if (StepSubPage(true)) {
            target = FrameSuccess1;
        }
    } else if (page == FrameWPSMethod1) {
        target = FrameSuccess1;
    } else if (page == FrameSuccess1) {
        // After the success page the wizard goes back to the setup method page.
        target = FrameSetupMethod1;
    }
    // FrameAdhocMode1, FrameWlConfig1 and any page without a rule: stay.

    if (target) {
        SwitchTo(target, WZ_DIR_FORWARD, param);
    }
}

void TFormMain::GoBack(LPARAM param)
{
    TFrameBase* const page = CurrentPage;
    const bool apMode = g_Var.DeviceMode == DEVICE_AP;
    TFrameBase* target = nullptr;
    int direction = WZ_DIR_BACK;

    // Back from the license or the first tutorial page closes the wizard with mrCancel.
    if (page == FrameLicense1 || page == FrameTutorial1) {
        done(mrCancel);
        return;
    }
    if (page == FrameTutorial21) {
        target = FrameTutorial1;
    } else if (page == FrameDevList1) {
        target = FrameTutorial21;
    } else if (page == FramePassword1 || page == FrameWlModeSel1) {
        target = FrameDevList1;
    } else if (page == FrameSetupMethod1) {
        target = apMode ? static_cast<TFrameBase*>(FrameWlModeSel1) : FrameSiteSurvey1;
    } else if (page == FrameDevIPCfg1) {
        target = FrameSetupMethod1;
    } else if (page == FrameSetWlMethod1) {
        target = SetIPChecked() ? static_cast<TFrameBase*>(FrameDevIPCfg1) : FrameSetupMethod1;
    } else if (page == FrameSiteSurvey1) { // NOLINT(bugprone-branch-clone): one branch per page
        target = FrameWlModeSel1;
    } else if (page == FrameWlProfile1) {
        // The profile page is left only when its sub-pages have stepped out at the front. Without
        // access point mode and with a WlMethod other than 1 or 2, it stays.
        if (StepSubPage(false)) {
            if (apMode) {
                target = FrameSetWlMethod1;
            } else if (g_Var.WlMethod == 1) {
                target = FrameSiteSurvey1;
            } else if (g_Var.WlMethod == 2) {
                target = SetIPChecked() ? static_cast<TFrameBase*>(FrameDevIPCfg1) : FrameSetupMethod1;
            }
        }
    } else if (page == FrameWPSMethod1) {
        if (apMode) {
            // The wireless method page is entered as from the front.
            target = FrameSetWlMethod1;
            direction = WZ_DIR_FORWARD;
        } else {
            target = FrameSiteSurvey1;
        }
    } else if (page == FrameSuccess1) {
        target = FrameWlModeSel1;
    }
    // None, FrameWelcome1, FrameAdhocMode1, FrameWlConfig1 and any page without a rule: stay.

    if (target) {
        SwitchTo(target, direction, param);
    }
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ImgBG) {
        // The drag state is kept in the members, and a temporary CBackgroundDrag works on them by
        // reference. The event is always passed on to QDialog.
        CBackgroundDrag { m_dragOffset, m_dragging }.Filter(this, event);
    }
    return QDialog::eventFilter(watched, event);
}

void TFormMain::ImgBGMouseMove(QMouseEvent* e)
{
    // This uses the same drag state as eventFilter, so a drag begun through one path goes on
    // through the other.
    CBackgroundDrag { m_dragOffset, m_dragging }.MouseMove(this, e);
}
