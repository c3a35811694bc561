/*
 * Builds the modal WPS survey dialog around an embedded site-survey frame. It adds Select and
 * Cancel buttons and takes over the frame's Refresh button. On a show that the program itself asks
 * for, it initialises the frame and starts a refresh. Engine messages reach the frame only through
 * ForwardMessage, which posts them on unchanged. The selected row is read back with the
 * survey-list helpers, either as display text or as the raw SSID bytes. ExecuteCentered places the
 * dialog over the caller's window before exec, and Select, Cancel and reject each end it through
 * done.
 */
#include "pages/formwpssurvey.h"

#include "app/wiretext.h"

#include "controls/artwork_resources.h"
#include "controls/imagebuttons.h"
#include "controls/sortlistview.h"
#include "pages/framewpssitesurvey.h"
#include "pages/surveylist.h"
#include "platform/ui/dialogs.h"
#include "shell/pagekeys.h"
#include "shell/pagekit.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QShowEvent>
#include <QWindow>

#include <exception>

TFormWPSSurvey* FormWPSSurvey = nullptr;

namespace {
constexpr int kClientWidth = 553;
constexpr int kClientHeight = 250;
constexpr int kBottomRowTop = 220;
} // namespace

TFormWPSSurvey::TFormWPSSurvey(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormWPSSurvey"));
    // The caption and the buttons' texts are the dialog's own: the settings file does not reach them.
    setWindowTitle(QStringLiteral("WPS AP site survey"));
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);

    FrameWPSSiteSurvey1 = new TFrameWPSSiteSurvey(this);
    FrameWPSSiteSurvey1->setObjectName(QStringLiteral("FrameWPSSiteSurvey1"));
    FrameWPSSiteSurvey1->setGeometry(0, 0, kClientWidth, kClientHeight);
    // The frame's group box is stretched to fill the whole dialog.
    FrameWPSSiteSurvey1->GroupBox1->setGeometry(0, 0, kClientWidth, kClientHeight);
    // Refresh joins the bottom row, and its click comes here.
    FrameWPSSiteSurvey1->BtnRefresh->move(8, kBottomRowTop);
    // This removes every connection from Refresh's click to the frame, so a click reaches the
    // frame once, through FrameWPSSiteSurvey1BtnRefreshClick.
    disconnect(FrameWPSSiteSurvey1->BtnRefresh, &TTrifaceBtn::clicked, FrameWPSSiteSurvey1, nullptr);
    connect(FrameWPSSiteSurvey1->BtnRefresh, &TTrifaceBtn::clicked, this,
        &TFormWPSSurvey::FrameWPSSiteSurvey1BtnRefreshClick);

    auto makeButton = [this](const char* name, const QString& caption, int left) {
        auto* b = new TTrifaceBtn(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        // The buttons take no focus, so Enter goes to keyPressEvent, which clicks Select.
        b->setFocusPolicy(Qt::NoFocus);
        b->SetTransColor(QColor(255, 0, 255));
        // The faces the dialog was designed with, whatever the settings file replaces.
        b->SetFace(LoadArtwork(QStringLiteral("ImgBtnN")));
        b->SetFaceOver(LoadArtwork(QStringLiteral("ImgBtnH")));
        b->SetFaceDown(LoadArtwork(QStringLiteral("ImgBtnD")));
        b->SetBounds(left, kBottomRowTop, BUTTON_WIDTH, BUTTON_HEIGHT);
        b->SetAutoShape(true);
        b->raise();
        return b;
    };
    // Cancel's right edge sits 8 pixels inside the dialog's right side, and Select starts 92
    // pixels left of Cancel.
    BtnSelect = makeButton("BtnSelect", QStringLiteral("Select"), kClientWidth - 8 - BUTTON_WIDTH - 92);
    BtnCancel = makeButton("BtnCancel", QStringLiteral("Cancel"), kClientWidth - 8 - BUTTON_WIDTH);
    connect(BtnSelect, &TTrifaceBtn::clicked, this, &TFormWPSSurvey::BtnSelectClick);
    connect(BtnCancel, &TTrifaceBtn::clicked, this, &TFormWPSSurvey::BtnCancelClick);
}

TFormWPSSurvey::~TFormWPSSurvey() = default;

void TFormWPSSurvey::keyPressEvent(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Keypad Enter counts as plain Enter, because only the keypad modifier is masked out. With
    // Shift or Ctrl the key goes on. Plain Enter is consumed even when Select is hidden or
    // disabled.
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (BtnSelect->isVisible() && BtnSelect->isEnabled()) {
            BtnSelect->click();
        }
        e->accept();
        return;
    }
    if (PageKeyPress(this, e)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

int TFormWPSSurvey::ExecuteCentered(QWidget* caller)
{
    try {
        QWidget* form = caller ? caller->window() : nullptr;
        if (!form) {
            form = qobject_cast<QWidget*>(ApplicationMainWindow());
        }
        if (form) {
            const QRect r = form->frameGeometry();
            // Centred by the outer frames: the dialog's own as its window reports it, or, while the
            // window system has not told it yet, those of the form it is centred over.
            winId();
            const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
            QSize outer = size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
            if (margins.isNull()) {
                // Without reported margins, the form's frame-minus-client difference stands in.
                // For example, a 600x400 form inside a 616x439 frame adds 16x39.
                outer += r.size() - form->size();
            }
            // Integer division truncates towards zero.
            move(r.left() + (r.width() - outer.width()) / 2, r.top() + (r.height() - outer.height()) / 2);
        }
        return exec();
    } catch (...) {
        return mrNone;
    }
}

QString TFormWPSSurvey::SelectedSSID() const
{
    // The entry is zero-initialised; with no row selected the result is empty.
    tag_AP_ROFIILE entry {};
    if (!SelectedSurveyEntry(FrameWPSSiteSurvey1->SurveyList, entry)) {
        return {};
    }
    // The SSID is taken from the SSID column of the entry's cell texts, built with PskCodesOnly.
    return SurveyRowCells(entry, TSurveyTexts::PskCodesOnly).at(SURVEY_COL_SSID);
}

QByteArray TFormWPSSurvey::SelectedSSIDBytes() const
{
    tag_AP_ROFIILE entry {};
    if (!SelectedSurveyEntry(FrameWPSSiteSurvey1->SurveyList, entry)) {
        return {};
    }
    // This reads the raw SSID field, not the displayed cell text.
    return FieldBytes(entry.SSID, int(sizeof entry.SSID));
}

void TFormWPSSurvey::ForwardMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    PostMessage(FrameWPSSiteSurvey1, msg, wParam, lParam);
}

void TFormWPSSurvey::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, for example a restore, and do not refresh
    // again.
    if (!e->spontaneous()) {
        FormShow();
    }
}

void TFormWPSSurvey::FormShow()
{
    FrameWPSSiteSurvey1->InitFrame();
    FrameWPSSiteSurvey1->BtnRefreshClick();
}

void TFormWPSSurvey::BtnSelectClick()
{
    done(mrOk);
}

void TFormWPSSurvey::BtnCancelClick()
{
    done(mrCancel);
}

// This override makes the close box and Escape give the same result as Cancel.
void TFormWPSSurvey::reject()
{
    done(mrCancel);
}

void TFormWPSSurvey::FrameWPSSiteSurvey1BtnRefreshClick()
{
    FrameWPSSiteSurvey1->BtnRefreshClick();
}
