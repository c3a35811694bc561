/*
 * Implements a frameless, fixed-size launcher window whose background picture carries a vertical
 * menu of picture buttons: Setup Wizard, a User's Guide entry that opens a two-entry submenu,
 * Product Registration and Exit. The constructor builds the widgets and wires their clicks, then
 * FormCreate fills texts, pictures and layout from the shared resources and settings and names
 * each entry for screen readers. Keyboard navigation keeps a hot entry in m_keyItem and moves it
 * over the visible entries from MenuItems; opening the submenu shifts the lower buttons down.
 * Wizard and UDP messages are forwarded to FormMain, and an accepted close emits closed once.
 */
#include "launcher/formautorun.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "platform/core/shell.h"
#include "platform/core/timer.h"
#include "platform/ui/dialogs.h"
#include "protocol/udpmessages.h"
#include "shell/backgrounddrag.h"
#include "shell/formmain.h"
#include "shell/formres.h"
#include "shell/picturebox.h"
#include "shell/shellsupport.h"
#include "shell/wizardmessages.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

// Global pointer to the launcher. The destructor resets it only while it still points at this
// window.
TFormAutorun* FormAutorun = nullptr;

namespace {

// All menu entries share the same left edge and width, so they stack as one column.
constexpr int kMenuLeft = 356;
constexpr int kMenuWidth = 197;

// Buttons take no keyboard focus, because the keyboard choice is tracked in m_keyItem and shown
// through SetHot.
TTrifaceBtn* MakeButton(QWidget* form, const char* name, int top, int height)
{
    auto* b = new TTrifaceBtn(form);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->SetTransColor(QColor(255, 0, 255));
    b->SetFocusRect(false);
    b->setGeometry(kMenuLeft, top, kMenuWidth, height);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Submenu entries are 21 pixels tall and start hidden until BtnUGClick opens the submenu.
TKestImage* MakeEntry(QWidget* form, const char* name, int top)
{
    auto* e = new TKestImage(form);
    e->setObjectName(QString::fromLatin1(name));
    e->SetImageSource(TKestImage::isrcImage);
    e->SetMouseOverEffect(true);
    e->setGeometry(kMenuLeft, top, kMenuWidth, 21);
    e->setCursor(Qt::PointingHandCursor);
    e->hide();
    return e;
}

QPixmap PictureOf(const TPictureBox* box)
{
    // A missing picture box yields a null pixmap instead of being dereferenced.
    return box ? QPixmap::fromImage(box->Picture()) : QPixmap();
}

} // namespace

TFormAutorun::TFormAutorun(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormAutorun"));
    setWindowTitle(QStringLiteral("FormAutorun"));
    setFixedSize(600, 450);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    ImgBG = new TPictureBox(this);
    ImgBG->setObjectName(QStringLiteral("ImgBG"));
    ImgBG->setGeometry(0, 0, 600, 450);
    ImgBG->setMouseTracking(true);
    // The background covers the whole window. Its events are passed, together with m_dragOffset
    // and m_dragging, to CBackgroundDrag in eventFilter. Mouse tracking delivers moves even with
    // no button pressed.
    ImgBG->installEventFilter(this);

    // Top to bottom: Setup Wizard, User's Guide (its two entries below it while open), Product
    // Registration, Exit.
    BtnSetupWizard = MakeButton(this, "BtnSetupWizard", 150, 32);
    BtnUG = MakeButton(this, "BtnUG", 190, 31);
    BtnUG_UG = MakeEntry(this, "BtnUG_UG", 225);
    BtnUG_QIG = MakeEntry(this, "BtnUG_QIG", 248);
    // The submenu entries at 225 and 248 lie where Product Registration and Exit sit while the
    // submenu is closed. BtnUGClick moves those two buttons down by SUB_MENU_SHIFT when it opens.
    BtnProductReg = MakeButton(this, "BtnProductReg", 229, 30);
    BtnExit = MakeButton(this, "BtnExit", 267, 31);

    // Four hidden labels hold the normal and down pictures of the two submenu entries; FormCreate
    // fills them.
    for (QLabel*& holder : m_entryPictures) {
        holder = new QLabel(this);
        holder->hide();
    }

    TimerInstAcrobat = new TTimer(this);
    TimerInstAcrobat->setObjectName(QStringLiteral("TimerInstAcrobat"));
    TimerInstAcrobat->SetEnabled(false);
    // m_watch gets the timer, which starts disabled and is disabled again on close and in the
    // destructor.
    m_watch = std::make_unique<CInstallerWatch>(TimerInstAcrobat);

    connect(BtnSetupWizard, &TTrifaceBtn::clicked, this, &TFormAutorun::BtnSetupWizardClick);
    connect(BtnUG, &TTrifaceBtn::clicked, this, &TFormAutorun::BtnUGClick);
    connect(BtnUG_UG, &TKestImage::clicked, this, &TFormAutorun::BtnUG_UGClick);
    connect(BtnUG_QIG, &TKestImage::clicked, this, &TFormAutorun::BtnUG_QIGClick);
    connect(BtnProductReg, &TTrifaceBtn::clicked, this, &TFormAutorun::BtnProductRegClick);
    connect(BtnExit, &TTrifaceBtn::clicked, this, &TFormAutorun::BtnExitClick);

    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        move(desk.left() + (desk.width() - width()) / 2, desk.top() + (desk.height() - height()) / 2);
    }

    // FormCreate runs last, after every widget it touches exists.
    FormCreate();
}

TFormAutorun::~TFormAutorun()
{
    TimerInstAcrobat->SetEnabled(false);
    // The global pointer and the application main window are cleared only while they still name
    // this window, so another instance is left as it is.
    if (FormAutorun == this) {
        FormAutorun = nullptr;
    }
    if (ApplicationMainWindow() == this) {
        SetApplicationMainWindow(nullptr);
    }
}

void TFormAutorun::FormCreate()
{
    // 1. Caption and texts.
    setWindowTitle(g_Var.AppTitle);
    ApplyTextsLocked(this, QStringLiteral("FormAutorun"));

    // 2. Pictures from the image form.
    if (FormRes) {
        // All pictures come from FormRes. Without it this step is skipped, and texts, layout and
        // names are still applied.
        ImgBG->SetPicture(FormRes->ImgBGAutorun->Picture());
        const struct
        {
            TTrifaceBtn* button;
            TPictureBox* normal;
            TPictureBox* down;
        } faces[] = {
            { BtnSetupWizard, FormRes->ImgBtnSetupWizardN, FormRes->ImgBtnSetupWizardD },
            { BtnUG, FormRes->ImgBtnUGN, FormRes->ImgBtnUGD },
            { BtnProductReg, FormRes->ImgBtnProductRegN, FormRes->ImgBtnProductRegD },
            { BtnExit, FormRes->ImgBtnExitN, FormRes->ImgBtnExitD },
        };
        for (const auto& f : faces) {
            f.button->SetFace(f.normal->Picture());
            f.button->SetFaceOver(f.down->Picture());
            // The down picture serves as both the hover face and the pressed face.
            f.button->SetFaceDown(f.down->Picture());
            // Shaped by its face once it has one: the fuchsia corners are cut away.
            f.button->SetAutoShape(true);
            const QRect g = f.button->geometry();
            f.button->SetBounds(g.left(), g.top(), g.width(), g.height());
        }
        m_entryPictures[0]->setPixmap(PictureOf(FormRes->ImgBtnUG_UGN));
        m_entryPictures[1]->setPixmap(PictureOf(FormRes->ImgBtnUG_UGD));
        m_entryPictures[2]->setPixmap(PictureOf(FormRes->ImgBtnUG_QIGN));
        m_entryPictures[3]->setPixmap(PictureOf(FormRes->ImgBtnUG_QIGD));
        // Index 0 takes the normal picture and index 1 the down picture of each entry; Loaded is
        // called after both are set.
        BtnUG_UG->SetImage(0, m_entryPictures[0]);
        BtnUG_UG->SetImage(1, m_entryPictures[1]);
        BtnUG_QIG->SetImage(0, m_entryPictures[2]);
        BtnUG_QIG->SetImage(1, m_entryPictures[3]);
        BtnUG_UG->Loaded();
        BtnUG_QIG->Loaded();
    }

    // 3. Positions and visibility from the settings file.
    ApplyLayoutLocked(this, QStringLiteral("FormAutorun"));
    // Names are set after texts and layout, so a caption loaded from the settings becomes the
    // accessible name.
    NameEntries();
}

void TFormAutorun::NameEntries()
{
    const struct
    {
        QWidget* entry;
        QString caption;
        const char* name;
    } entries[] = {
        { BtnSetupWizard, BtnSetupWizard->text(), "Setup Wizard" },
        { BtnUG, BtnUG->text(), "User's Guide" },
        { BtnUG_UG, BtnUG_UG->text(), "User's Guide" },
        { BtnUG_QIG, BtnUG_QIG->text(), "Quick Installation Guide" },
        { BtnProductReg, BtnProductReg->text(), "Product Registration" },
        { BtnExit, BtnExit->text(), "Exit" },
    };
    for (const auto& e : entries) {
        QString name = e.caption;
        if (e.entry == BtnUG_UG || e.entry == BtnUG_QIG) {
            name.clear(); // a picture entry's "text" is its picture
        }
        // An empty caption falls back to the setting objectName + "_Name" in the FormAutorun
        // section, then to the fixed English name. For example, BtnExit with no caption reads
        // BtnExit_Name and falls back to "Exit".
        if (name.isEmpty()) {
            name = ReadSettingString(
                QStringLiteral("FormAutorun"), e.entry->objectName() + u"_Name", QString::fromLatin1(e.name));
        }
        e.entry->setAccessibleName(name);
    }
}

// Hidden entries are left out, so the submenu entries are in the list only while it is open,
// between User's Guide and Product Registration.
QList<QWidget*> TFormAutorun::MenuItems() const
{
    QList<QWidget*> items;
    for (QWidget* w : { static_cast<QWidget*>(BtnSetupWizard), static_cast<QWidget*>(BtnUG),
             static_cast<QWidget*>(BtnUG_UG), static_cast<QWidget*>(BtnUG_QIG),
             static_cast<QWidget*>(BtnProductReg), static_cast<QWidget*>(BtnExit) }) {
        if (!w->isHidden()) {
            items.append(w);
        }
    }
    return items;
}

void TFormAutorun::SetKeyItem(QWidget* item)
{
    auto mark = [](QWidget* w, bool on) {
        if (auto* b = qobject_cast<TTrifaceBtn*>(w)) {
            b->SetHot(on);
        } else if (auto* k = qobject_cast<TKestImage*>(w)) {
            k->SetHot(on);
        }
    };
    // Choosing the same item again does nothing. Otherwise the hot mark moves from the old item to
    // the new one, and null just clears it.
    if (m_keyItem == item) {
        return;
    }
    mark(m_keyItem, false);
    m_keyItem = item;
    mark(m_keyItem, true);
    if (item) {
        // A screen reader follows the chosen entry as it would the focus.
        QAccessibleEvent ev(item, QAccessible::Focus);
        QAccessible::updateAccessibility(&ev);
    }
}

void TFormAutorun::RunKeyItem()
{
    // Nothing happens with no chosen entry or when it is disabled. Buttons and picture entries are
    // each activated through their own click call.
    if (m_keyItem == nullptr || !m_keyItem->isEnabled()) {
        return;
    }
    if (auto* b = qobject_cast<TTrifaceBtn*>(m_keyItem)) {
        b->click();
    } else if (auto* k = qobject_cast<TKestImage*>(m_keyItem)) {
        k->Click();
    }
}

void TFormAutorun::keyPressEvent(QKeyEvent* e)
{
    const QList<QWidget*> items = MenuItems();
    // at is -1 when no entry is chosen or the chosen one is now hidden; Down then starts at the
    // first entry and Up at the last.
    const qsizetype at = items.indexOf(m_keyItem);
    const bool inSubMenu = m_keyItem == BtnUG_UG || m_keyItem == BtnUG_QIG;
    // Any modifier other than the keypad one hands the key to QWidget, and so does an empty menu.
    if (items.isEmpty() || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Down:
        // Down and Up wrap around: with 4 entries, Down from index 3 goes to 0, and Up from 0 goes
        // to 3.
        SetKeyItem(items.at(at < 0 ? 0 : (at + 1) % items.size()));
        break;
    case Qt::Key_Up:
        SetKeyItem(items.at(at <= 0 ? items.size() - 1 : at - 1));
        break;
    case Qt::Key_Home:
        SetKeyItem(items.first());
        break;
    case Qt::Key_End:
        SetKeyItem(items.last());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        RunKeyItem();
        break;
    case Qt::Key_Right:
        // Right on User's Guide opens the submenu if it is closed, then moves the choice to its
        // first entry.
        if (m_keyItem == BtnUG && !m_subMenuOpen) {
            BtnUGClick();
        }
        if (m_keyItem == BtnUG && m_subMenuOpen && !BtnUG_UG->isHidden()) {
            SetKeyItem(BtnUG_UG);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Escape:
        // Left or Escape closes an open submenu from User's Guide or from either entry and puts
        // the choice back on User's Guide.
        if (m_subMenuOpen && (inSubMenu || m_keyItem == BtnUG)) {
            BtnUGClick();
            SetKeyItem(BtnUG);
        }
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

LRESULT TFormAutorun::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Wizard and UDP messages that reach the launcher are sent on to FormMain when it exists.
    // Every message, forwarded or not, then goes to DefaultHandler.
    switch (msg) {
    case UM_WIZARD:
    case UM_UDP_RECV:
    case UM_UDP_TIMEOUT:
    case UM_UDP_EVENT:
        if (FormMain) {
            SendMessage(FormMain, msg, wParam, lParam);
        }
        break;
    default:
        break;
    }
    return DefaultHandler(msg, wParam, lParam);
}

void TFormAutorun::BtnSetupWizardClick()
{
    // A main form is made through m_wizardMaker only when none exists yet. The launcher hides
    // while FormMain runs and closes on mrOk; any other result, or no main form at all, shows it
    // again.
    if (!FormMain && m_wizardMaker) {
        m_wizardMaker();
    }
    hide();
    const int result = FormMain ? FormMain->exec() : mrCancel;
    if (result == mrOk) {
        close();
    } else {
        show();
    }
}

void TFormAutorun::BtnUGClick()
{
    // Each call toggles the submenu, so the shift is added on open and taken off on close, and
    // Product Registration and Exit return to their places.
    m_subMenuOpen = !m_subMenuOpen;
    const int dy = m_subMenuOpen ? SUB_MENU_SHIFT : -SUB_MENU_SHIFT;
    BtnProductReg->move(BtnProductReg->x(), BtnProductReg->y() + dy);
    BtnExit->move(BtnExit->x(), BtnExit->y() + dy);
    BtnUG_UG->setVisible(m_subMenuOpen);
    BtnUG_QIG->setVisible(m_subMenuOpen);
    // Closing while a submenu entry is chosen moves the choice to User's Guide, because hidden
    // entries drop out of MenuItems.
    if (!m_subMenuOpen && (m_keyItem == BtnUG_UG || m_keyItem == BtnUG_QIG)) {
        SetKeyItem(BtnUG);
    }
}

void TFormAutorun::BtnUG_UGClick()
{
    m_watch->OpenGuide();
}

void TFormAutorun::BtnUG_QIGClick()
{
    // The folder comes from the QIG key of the Product section and defaults to "QIG".
    const QString folder
        = ReadSettingString(QStringLiteral("Product"), QStringLiteral("QIG"), QStringLiteral("QIG"));
    Shell().ExploreFolder(folder);
}

void TFormAutorun::BtnProductRegClick()
{
    const QString target
        = ReadSettingString(QStringLiteral("Product"), QStringLiteral("ProductReg"), QString());
    // An empty setting means there is no registration target, and the click does nothing.
    if (!target.isEmpty()) {
        Shell().OpenDocument(target);
    }
}

void TFormAutorun::BtnExitClick()
{
    close();
}

void TFormAutorun::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // m_closed limits the timer stop and the closed signal to the first accepted close.
    if (e->isAccepted() && !m_closed) {
        m_closed = true;
        TimerInstAcrobat->SetEnabled(false);
        Q_EMIT closed();
    }
}

bool TFormAutorun::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ImgBG) {
        // A temporary CBackgroundDrag works on the form's m_dragOffset and m_dragging, so the drag
        // state lasts between events. The event is still passed on to QWidget's filter.
        CBackgroundDrag { m_dragOffset, m_dragging }.Filter(this, event);
    }
    return QWidget::eventFilter(watched, event);
}

void TFormAutorun::ImgBGMouseMove(QMouseEvent* e)
{
    // The same drag helper and state, for mouse moves handled here directly.
    CBackgroundDrag { m_dragOffset, m_dragging }.MouseMove(this, e);
}
