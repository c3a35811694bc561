// What a screen reader finds: the accessibility tree of every window and page, walked from the
// top-level widget down through Qt's accessibility interfaces. Every shown control that takes the
// focus or can be pressed must have a name and a role of its own (not "no role" or a bare client
// area): picture buttons their caption, the launcher's pictures what they do, edits, drop-down
// lists, address editors and lists the label before them, list cells their text. A re-texted
// wizard is read in its new words, and a message box reads its text.
#include "page_fixture.h"

#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "launcher/formautorun.h"
#include "pages/formwpssurvey.h"
#include "pages/framedevipcfg.h"
#include "pages/framedevlist.h"
#include "pages/frameipeditrect.h"
#include "pages/framepassword.h"
#include "pages/framesitesurvey.h"
#include "pages/framewlprofile.h"
#include "pages/framewlprofssid.h"
#include "pages/framewpssitesurvey.h"
#include "pages/surveylist.h"
#include "shell/formmain.h"
#include "shell/formprogress.h"
#include "shell/framebase.h"
#include "shell/pagekeys.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagetest;

namespace {

QString Describe(QAccessibleInterface* iface)
{
    QObject* o = iface->object();
    QString what = o ? QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName()
                     : QStringLiteral("(item)");
    if (!o && iface->parent() && iface->parent()->object()) {
        what += u" of " + iface->parent()->object()->objectName();
    }
    return what;
}

bool Pressable(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// Walks the tree below iface; a fault line for every shown control that takes the focus or can be
// pressed and has no name, or no role of its own. Counts the controls checked.
void Walk(QAccessibleInterface* iface, QStringList& faults, int& checked, int depth = 0)
{
    if (iface == nullptr || !iface->isValid() || depth > 30 || iface->state().invisible) {
        return;
    }
    if (iface->state().focusable || Pressable(iface)) {
        ++checked;
        const QAccessible::Role role = iface->role();
        if (iface->text(QAccessible::Name).trimmed().isEmpty()) {
            faults << Describe(iface) + u": no name";
        }
        if (role == QAccessible::NoRole || role == QAccessible::Client) {
            faults << Describe(iface) + u": no role";
        }
    }
    for (int i = 0; i < iface->childCount(); ++i) {
        Walk(iface->child(i), faults, checked, depth + 1);
    }
}

QStringList Faults(QWidget* top, int& checked)
{
    QStringList faults;
    Walk(QAccessible::queryAccessibleInterface(top), faults, checked);
    return faults;
}

QString NameOf(QObject* o)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QString();
}

class AccessibilityTest : public CPageFixture
{
protected:
    // A survey list with one row of each icon kind.
    static void FillSurvey(TSortListView* list)
    {
        std::vector<tag_AP_ROFIILE> entries(2);
        std::strcpy(entries[0].SSID, "HomeNet");
        entries[0].Signal = 80;
        entries[0].Authentication = 3;
        entries[0].Encryption = 4;
        std::strcpy(entries[1].SSID, "Open-Adapter");
        entries[1].IconFlag = 1;
        entries[1].Signal = 30;
        FillSurveyRows(list, entries, TSurveyTexts::AllCodes);
    }
};

TEST_F(AccessibilityTest, EveryPageNamesItsControls)
{
    TFormMain* m = Main();
    FillSurvey(m->FrameSiteSurvey1->SurveyList);
    m->FrameDevList1->LvDevList->AddRow({ QStringLiteral("QRX-512"), QStringLiteral("00:11:22:33:44:55") });
    m->show();
    QStringList all;
    int checked = 0;
    for (TFrameBase* page : m->Pages()) {
        for (TFrameBase* p : m->Pages()) {
            p->setVisible(p == page);
        }
        const QList<TFrameBase*> subs = page->findChildren<TFrameBase*>(Qt::FindDirectChildrenOnly);
        for (qsizetype s = 0; s < std::max<qsizetype>(1, subs.size()); ++s) {
            for (qsizetype t = 0; t < subs.size(); ++t) {
                subs[t]->setVisible(t == s);
            }
            ProcessEvents();
            for (const QString& f : Faults(m, checked)) {
                all << page->objectName() + u": " + f;
            }
        }
    }
    EXPECT_TRUE(all.isEmpty()) << all.join(u'\n').toStdString();
    EXPECT_GT(checked, 60); // the walk reached the controls
    m->hide();
}

TEST_F(AccessibilityTest, LabelsNameTheirControlsAndCellsTheirRows)
{
    TFormMain* m = Main();
    EXPECT_EQ(NameOf(m->FramePassword1->EdtPassword), QStringLiteral("Password"));
    EXPECT_EQ(NameOf(m->FrameDevIPCfg1->IPEditMask->Boxes().at(2)), QStringLiteral("Subnet"));
    EXPECT_EQ(NameOf(m->FrameSiteSurvey1->SurveyList), QStringLiteral("Site Survey"));
    EXPECT_EQ(NameOf(m->FramePassword1->BtnLogin), QStringLiteral("Login"));
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(m->FramePassword1->BtnLogin)->role(), QAccessible::Button);
    TSortListView* list = m->FrameSiteSurvey1->SurveyList;
    FillSurvey(list);
    for (TFrameBase* p : m->Pages()) {
        p->setVisible(p == m->FrameSiteSurvey1);
    }
    m->show();
    ProcessEvents();
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->tableInterface(), nullptr);
    QStringList cells;
    for (int c = 0; c < 4; ++c) {
        QAccessibleInterface* cell = tree->tableInterface()->cellAt(0, c);
        ASSERT_NE(cell, nullptr);
        cells << cell->text(QAccessible::Name);
    }
    EXPECT_EQ(cells,
        QStringList({ QStringLiteral("Access point, secured"), QStringLiteral("HomeNet"), QStringLiteral("0"),
            QStringLiteral("80%") }));
    EXPECT_EQ(
        tree->tableInterface()->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("Wireless adapter"));
}

class RetextedAccessibilityTest : public AccessibilityTest
{
protected:
    RetextedAccessibilityTest()
    {
        IniText = QStringLiteral("[TFrameWlProfSSID]\nLbSSID=Name des Funknetzes:\nBtnNext=Weiter\n"
                                 "[TFrameDevIPCfg]\nLbIP=IP-Adresse:\n");
    }
};

TEST_F(RetextedAccessibilityTest, ReadsTheNewWordsAndTakesKeysFromThem)
{
    TFormMain* m = Main();
    auto* ssid = m->FrameWlProfile1->FrameWlProfSSID1;
    EXPECT_EQ(NameOf(ssid->EdtSSID), QStringLiteral("Name des Funknetzes"));
    EXPECT_EQ(NameOf(ssid->BtnNext), QStringLiteral("Weiter"));
    EXPECT_EQ(NameOf(m->FrameDevIPCfg1->IPEditIP->Boxes().at(0)), QStringLiteral("IP-Adresse"));
    // The access key comes from the new caption: Alt+W is Next, Alt+N nothing.
    for (TFrameBase* p : m->Pages()) {
        p->setVisible(p == m->FrameWlProfile1);
    }
    for (TFrameBase* sub : m->FrameWlProfile1->SubPages()) {
        sub->setVisible(sub == ssid);
    }
    m->show();
    ProcessEvents();
    bool clicked = false;
    QObject::connect(ssid->BtnNext, &QAbstractButton::clicked, ssid->BtnNext, [&] { clicked = true; });
    ssid->BtnNext->disconnect(ssid);
    QKeyEvent altN(QEvent::KeyPress, Qt::Key_N, Qt::AltModifier);
    EXPECT_FALSE(PageKeyPress(ssid, &altN));
    QKeyEvent altW(QEvent::KeyPress, Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(PageKeyPress(ssid, &altW));
    EXPECT_TRUE(clicked);
}

TEST_F(AccessibilityTest, LauncherDialogsAndMessageBoxes)
{
    QStringList faults;
    int checked = 0;

    TFormAutorun launcher;
    launcher.show();
    launcher.BtnUGClick(); // the sub-menu open: its two picture entries shown
    ProcessEvents();
    faults << Faults(&launcher, checked);
    EXPECT_EQ(NameOf(launcher.BtnSetupWizard), QStringLiteral("Setup Wizard"));
    EXPECT_EQ(NameOf(launcher.BtnUG_QIG), QStringLiteral("Quick Installation Guide"));
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(launcher.BtnUG_QIG);
    EXPECT_EQ(entry->role(), QAccessible::Button);
    // The entry can be pressed by a screen reader.
    bool pressed = false;
    launcher.BtnUG_QIG->disconnect(&launcher); // not the shell's folder window
    QObject::connect(launcher.BtnUG_QIG, &TKestImage::clicked, &launcher, [&] { pressed = true; });
    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(pressed);
    launcher.hide();

    TFormWPSSurvey survey(Main());
    FillSurvey(survey.FrameWPSSiteSurvey1->SurveyList);
    survey.show();
    ProcessEvents();
    faults << Faults(&survey, checked);
    survey.hide();

    TFormProgress progress;
    progress.show();
    ProcessEvents();
    faults << Faults(&progress, checked);
    progress.hide();

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("QRX Setup"),
        QStringLiteral("Do you want to exit the Setup Wizard?"), QMessageBox::Yes | QMessageBox::No);
    box.show();
    ProcessEvents();
    faults << Faults(&box, checked);
    QAccessibleInterface* boxIface = QAccessible::queryAccessibleInterface(&box);
    QStringList spoken { boxIface->text(QAccessible::Name), boxIface->text(QAccessible::Value),
        boxIface->text(QAccessible::Description) };
    for (int i = 0; i < boxIface->childCount(); ++i) {
        spoken << boxIface->child(i)->text(QAccessible::Name);
    }
    EXPECT_TRUE(spoken.contains(QStringLiteral("Do you want to exit the Setup Wizard?")))
        << spoken.join(u'|').toStdString();
    box.hide();

    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_GT(checked, 10);
}

} // namespace
