// The keyboard on the pages: Tab visits each page's controls in reading order (a group of radio
// buttons is one stop, entered at its first button in tab order: on the WPS page PIN, whose tab
// order comes before the push button method's), the picture buttons are never visited, and the page keys find
// their buttons: the right-hand button of the bottom row, Exit, Back, Refresh and the access keys from the
// captions' letters.
#include "page_fixture.h"

#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "pages/formwpssurvey.h"
#include "pages/frameipeditrect.h"
#include "pages/framewlprofile.h"
#include "shell/formmain.h"
#include "shell/framebase.h"
#include "shell/pagekeys.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace pagetest;

namespace {

// A control's name in the tab walk: an address editor's box is "<editor>.<n>".
QString StopName(const QWidget* w)
{
    if (auto* editor = qobject_cast<const TFrameIPEditRect*>(w->parentWidget())) {
        const auto& boxes = editor->Boxes();
        const auto at = std::find(boxes.begin(), boxes.end(), w);
        return editor->objectName() + u'.' + QString::number(at - boxes.begin() + 1);
    }
    return w->objectName();
}

// Tabs round the window from the page's first stop; the stops met until the first comes back.
QStringList TabWalk(QWidget* page, QStringList& buttonsMet)
{
    QStringList stops;
    FocusIntoPage(page);
    ProcessEvents();
    QWidget* first = QApplication::focusWidget();
    if (first == nullptr || !page->isAncestorOf(first)) {
        return stops;
    }
    QWidget* w = first;
    for (int i = 0; i < 40; ++i) {
        if (qobject_cast<TColorBtn*>(w)) {
            buttonsMet << w->objectName();
        }
        stops << StopName(w);
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        if (w == nullptr || w == first) {
            break;
        }
    }
    return stops;
}

struct TTabCase
{
    const char* page; // instance in the wizard window, or "Host/<sub-page>"
    QStringList stops;
};

QStringList Boxes(const char* editor)
{
    QStringList out;
    for (int i = 1; i <= 4; ++i) {
        out << QString::fromLatin1(editor) + u'.' + QString::number(i);
    }
    return out;
}

const TTabCase kTabCases[] = {
    { "FrameLicense1", { "REdtLicense", "ChkAccept" } },
    { "FrameTutorial1", {} },
    { "FrameTutorial21", {} },
    { "FrameDevList1", { "LvDevList" } },
    { "FramePassword1", { "EdtPassword" } },
    { "FrameWlModeSel1", { "RBtnAPMode" } },
    { "FrameSetupMethod1", { "RBtnSetIPDHCP" } },
    { "FrameDevIPCfg1", Boxes("IPEditIP") + Boxes("IPEditMask") + Boxes("IPEditGateway") },
    { "FrameSetWlMethod1", { "RBtnManual" } },
    { "FrameWPSMethod1", { "RBtnPIN", "EdtSSID", "EdtPIN" } },
    { "FrameSuccess1", {} },
    { "FrameSiteSurvey1", { "SurveyList" } },
    { "FrameAdhocMode1", { "EdtSSID", "CmbChannel" } },
    { "FrameWlConfig1", { "RBtnAdhoc" } },
    { "Host/FrameWlProfSSID1", { "EdtSSID" } },
    { "Host/FrameWlProfWlMode1", { "CmbMode" } },
    { "Host/FrameWlProfSecurity1", { "CmbSecurity" } },
    { "Host/FrameWlProfWEP1", { "CmbWEP", "EdtKey1", "CmbAuthen" } },
    { "Host/FrameWlProfPSK1", { "CmbWPAMode", "EdtPassphrase" } },
    { "Host/FrameWlProfConfirm1", {} },
    { "Host/FrameWlProfBand1", { "CmbBand" } },
};

class TabOrderTest : public CPageFixture
{
protected:
    // Shows the page (or the host with that sub-page) as the only one, without entering it.
    QWidget* ShowPage(const QString& spec)
    {
        TFormMain* m = Main();
        const QStringList parts = spec.split(u'/');
        TFrameBase* page = parts[0] == u"Host" ? m->FrameWlProfile1 : m->PageByName(parts[0]);
        if (page == nullptr) {
            return nullptr;
        }
        for (TFrameBase* p : m->Pages()) {
            p->setVisible(p == page);
        }
        m->CurrentPage = page;
        if (parts.size() > 1) {
            for (TFrameBase* sub :
                m->FrameWlProfile1->findChildren<TFrameBase*>(Qt::FindDirectChildrenOnly)) {
                sub->setVisible(sub->objectName() == parts[1]);
            }
        }
        ProcessEvents();
        return ShownSubPage(page);
    }
};

TEST_F(TabOrderTest, TabFollowsReadingOrderAndSkipsThePictureButtons)
{
    Main()->show();
    Main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    for (const TTabCase& c : kTabCases) {
        SCOPED_TRACE(c.page);
        QWidget* page = ShowPage(QString::fromLatin1(c.page));
        ASSERT_NE(page, nullptr);
        QStringList buttons;
        EXPECT_EQ(TabWalk(page, buttons), c.stops);
        EXPECT_TRUE(buttons.isEmpty()) << buttons.join(u',').toStdString();
    }
    Main()->hide();
}

TEST_F(TabOrderTest, TheWpsSurveyDialogTabsOnlyToItsList)
{
    TFormWPSSurvey dialog(Main());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QStringList buttons;
    EXPECT_EQ(TabWalk(&dialog, buttons), QStringList({ "SurveyList" }));
    EXPECT_TRUE(buttons.isEmpty());
    dialog.hide();
}

// Which button each page key stands for, by the buttons' names.
struct TKeyCase
{
    const char* page;
    int key;
    Qt::KeyboardModifiers mods;
    const char* button; // nullptr: the key is not the page's
};

class PageKeyTest : public TabOrderTest, public ::testing::WithParamInterface<TKeyCase>
{
};

TEST_P(PageKeyTest, FindsItsButton)
{
    const TKeyCase& c = GetParam();
    QWidget* page = ShowPage(QString::fromLatin1(c.page));
    ASSERT_NE(page, nullptr);
    QAbstractButton* hit = nullptr;
    for (QAbstractButton* b : PageButtons(page)) {
        b->setEnabled(true);
        QObject::connect(
            b, &QAbstractButton::clicked, b, [&hit, b] { hit = b; }, Qt::DirectConnection);
    }
    // The buttons' own handlers would post navigation; only which button is clicked matters here.
    for (QAbstractButton* b : PageButtons(page)) {
        b->disconnect(page);
    }
    QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
    const bool taken = PageKeyPress(page, &press);
    EXPECT_EQ(taken, c.button != nullptr);
    EXPECT_EQ(hit ? hit->objectName() : QString(), QString::fromLatin1(c.button ? c.button : ""));
}

const TKeyCase kKeyCases[] = {
    { "FrameLicense1", Qt::Key_Return, Qt::NoModifier, "BtnNext" },
    { "FrameLicense1", Qt::Key_Enter, Qt::KeypadModifier, "BtnNext" },
    { "FrameLicense1", Qt::Key_Escape, Qt::NoModifier, "BtnExit" },
    { "FrameLicense1", Qt::Key_Left, Qt::AltModifier, "BtnBack" },
    { "FrameLicense1", Qt::Key_N, Qt::AltModifier, "BtnNext" },
    { "FrameLicense1", Qt::Key_E, Qt::AltModifier, "BtnExit" },
    { "FrameLicense1", Qt::Key_B, Qt::AltModifier, "BtnBack" },
    { "FrameLicense1", Qt::Key_F5, Qt::NoModifier, nullptr },
    { "FrameLicense1", Qt::Key_Q, Qt::AltModifier, nullptr },
    { "FrameLicense1", Qt::Key_N, Qt::NoModifier, nullptr },
    { "FramePassword1", Qt::Key_Return, Qt::NoModifier, "BtnLogin" },
    { "FramePassword1", Qt::Key_L, Qt::AltModifier, "BtnLogin" },
    { "FrameDevList1", Qt::Key_Return, Qt::NoModifier, "BtnCfg" },
    { "FrameDevList1", Qt::Key_F5, Qt::NoModifier, "BtnRefresh" },
    { "FrameDevList1", Qt::Key_R, Qt::AltModifier, "BtnRefresh" },
    { "FrameDevList1", Qt::Key_C, Qt::AltModifier, "BtnCfg" },
    { "FrameSiteSurvey1", Qt::Key_Return, Qt::NoModifier, "BtnNext" },
    { "FrameSiteSurvey1", Qt::Key_W, Qt::AltModifier, "BtnWPS" },
    { "FrameSiteSurvey1", Qt::Key_M, Qt::AltModifier, "BtnManual" },
    { "FrameSiteSurvey1", Qt::Key_F5, Qt::NoModifier, "BtnRefresh" },
    { "FrameWPSMethod1", Qt::Key_S, Qt::AltModifier, "BtnSelect" },
    { "FrameWPSMethod1", Qt::Key_Return, Qt::NoModifier, "BtnNext" },
    // The success page's right-hand place holds Exit; Next there is never shown.
    { "FrameSuccess1", Qt::Key_Return, Qt::NoModifier, "BtnExit" },
    { "Host/FrameWlProfConfirm1", Qt::Key_P, Qt::AltModifier, "BtnPrint" },
    { "Host/FrameWlProfConfirm1", Qt::Key_S, Qt::AltModifier, "BtnSave" },
    { "Host/FrameWlProfConfirm1", Qt::Key_Return, Qt::NoModifier, "BtnNext" },
    { "Host/FrameWlProfSSID1", Qt::Key_Escape, Qt::NoModifier, "BtnExit" },
};

INSTANTIATE_TEST_SUITE_P(Pages, PageKeyTest, ::testing::ValuesIn(kKeyCases));

TEST(AccessKeysTest, FirstFreeLetterOfEachCaptionInOrder)
{
    QWidget holder;
    auto make = [&](const char* caption) {
        auto* b = new TTrifaceBtn(&holder);
        b->setText(QString::fromUtf8(caption));
        return static_cast<QAbstractButton*>(b);
    };
    const QList<QAbstractButton*> buttons
        = { make("Exit"), make("Back"), make("Edit"), make("eee"), make("2nd"), make(""), make("Zurück") };
    EXPECT_EQ(AccessKeys(buttons), QList<QChar>({ u'E', u'B', u'D', QChar(), u'2', QChar(), u'Z' }));
}

} // namespace
