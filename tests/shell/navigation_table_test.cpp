// The wizard window's navigation: every row of the forward and back tables of both page graphs,
// what the navigation copies, and the special cases of the back button.
#include "navigation_fixture.h"

#include "app/globalvar.h"
#include "launcher/framelicense.h"
#include "launcher/frametutorial.h"
#include "launcher/frametutorial2.h"
#include "pages/framesetupmethod.h"
#include "pages/framesetwlmethod.h"
#include "pages/framewpsmethod.h"
#include "platform/ui/dialogs.h"
#include "protocol/udpmessages.h"
#include "shell/formmain.h"
#include "shell/framebase.h"
#include "shell/picturebox.h"
#include "shell/wizardmessages.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace navtest;

namespace {

// The wizard window with its switch recorded instead of performed and a scripted profile host.
class TTableForm : public TFormMain
{
public:
    // One recorded switch request. In the tables, direction is 0 for forward and 1 for back, with
    // one exception: back from FrameWPSMethod1 in mode 1 expects 0.
    struct Call
    {
        TFrameBase* target;
        int direction;
        LPARAM param;
    };
    // Every SwitchTo call since the last clear. RunCase clears it after the start-up navigation,
    // so only the GoNext or GoBack under test is counted.
    std::vector<Call> calls;
    // What each recorded switch answers. False lets a test check that assignments made before the
    // switch stay when it is refused.
    bool switchResult = true;
    // Returned by StepSubPage. The tables set it from their step column, so for FrameWlProfile1 a
    // false answer means the wizard stays on that page.
    bool stepResult = true;
    std::vector<bool> steps; // the direction of every StepSubPage call (true forward)

    // Only records the request and returns switchResult. CurrentPage is never changed and no page
    // is shown or hidden, so a row checks one navigation decision in isolation.
    bool SwitchTo(TFrameBase* target, int direction, LPARAM param) override
    {
        calls.push_back({ target, direction, param });
        return switchResult;
    }

protected:
    // Only records the direction. RunCase expects exactly one call, and only when the current page
    // is FrameWlProfile1; no other page should consult it.
    bool StepSubPage(bool forward) override
    {
        steps.push_back(forward);
        return stepResult;
    }
};

// One table row. Its fields are in the order of the tables' columns. cancels defaults to false, so
// rows of the forward table leave it out.
struct NavCase
{
    const char* current; // instance name, nullptr for none
    int deviceMode;
    int setupMethod;
    int wlMethod;
    // Which of the two radio buttons on the setup method page is checked. RunCase checks RBtnSetIP
    // when this is true and RBtnSetIPDHCP when it is false, so exactly one is on.
    bool setIP;
    bool step; // StepSubPage's answer
    const char* target; // nullptr: stay
    int direction;
    // g_Var.SetupMethod expected afterwards. For example, from FrameSetupMethod1 with setup 0 and
    // setIP false the row expects 1 and a copy; with setIP true it expects 0 and no copy.
    int setupMethodAfter;
    bool copies; // the configuration as read is copied over the pending one
    bool cancels = false; // GoBack only: the wizard closes with Cancel
};

// Prints a row's inputs, not its expected results, so every failure message names the row that
// failed.
std::ostream& operator<<(std::ostream& os, const NavCase& c)
{
    return os << (c.current ? c.current : "none") << " mode=" << c.deviceMode << " setup=" << c.setupMethod
              << " wl=" << c.wlMethod << " setIP=" << c.setIP << " step=" << c.step;
}

// Distinct configurations as read and pending, to see whether the navigation copied them.
void MarkConfigurations()
{
    // Each struct is value-initialised before its marks are set, so every field not set here is
    // zero. Untouched relies on this for NewIPConfig.DNS2.
    g_Var.DevIPConfig = tag_IP_CONFIG {};
    g_Var.DevIPConfig.LAN_IP = 0x0A000001;
    g_Var.DevIPConfig.DNS2 = 0x0A000002;
    g_Var.DevWlConfig = tag_WL_CONFIG {};
    std::strcpy(g_Var.DevWlConfig.WL_SSID, "device");
    g_Var.DevWlConfig.WL_MODE = 7;
    g_Var.NewIPConfig = tag_IP_CONFIG {};
    g_Var.NewIPConfig.LAN_IP = 0x0B000001;
    g_Var.NewWlConfig = tag_WL_CONFIG {};
    std::strcpy(g_Var.NewWlConfig.WL_SSID, "pending");
    g_Var.NewWlConfig.WL_MODE = 3;
}

// True only when all four device values were carried into the pending configuration. For example,
// LAN_IP must read 0x0A000001 from DevIPConfig, not its own 0x0B000001.
bool Copied()
{
    return g_Var.NewIPConfig.LAN_IP == 0x0A000001 && g_Var.NewIPConfig.DNS2 == 0x0A000002
        && std::strcmp(g_Var.NewWlConfig.WL_SSID, "device") == 0 && g_Var.NewWlConfig.WL_MODE == 7;
}

// True when the pending configuration is exactly as MarkConfigurations left it. DNS2 is 0 here
// because NewIPConfig was zeroed, while the device copy has 0x0A000002.
bool Untouched()
{
    return g_Var.NewIPConfig.LAN_IP == 0x0B000001 && g_Var.NewIPConfig.DNS2 == 0
        && std::strcmp(g_Var.NewWlConfig.WL_SSID, "pending") == 0 && g_Var.NewWlConfig.WL_MODE == 3;
}

// Each row gets a fresh form, and the guard restores the wizard's choices, so no page state or
// choice carries from one row to the next.
void RunCase(const NavCase& c, bool forward, bool switchResult)
{
    CChoicesGuard guard;
    TTableForm form;
    ProcessPosted(); // the start-up WZ_NEXT
    // The start-up navigation also went through the recording SwitchTo, so it is dropped before
    // the row's own navigation.
    form.calls.clear();
    form.steps.clear();
    form.switchResult = switchResult;
    form.stepResult = c.step;
    // The page is made current directly, without being shown. PageByName gives null for an unknown
    // name, and the assertion below catches a misspelt row.
    form.CurrentPage = c.current ? form.PageByName(QString::fromLatin1(c.current)) : nullptr;
    ASSERT_TRUE(c.current == nullptr || form.CurrentPage) << c;
    g_Var.DeviceMode = c.deviceMode;
    g_Var.SetupMethod = c.setupMethod;
    g_Var.WlMethod = c.wlMethod;
    form.FrameSetupMethod1->RBtnSetIP->setChecked(c.setIP);
    form.FrameSetupMethod1->RBtnSetIPDHCP->setChecked(!c.setIP);
    // The result is reset so that a Cancel from GoBack can be told apart at the end.
    form.setResult(0);
    MarkConfigurations();

    if (forward) {
        // 5 is a marker value; the check below requires SwitchTo to receive it unchanged.
        form.GoNext(5);
    } else {
        form.GoBack(5);
    }

    if (c.target) {
        ASSERT_EQ(form.calls.size(), 1u) << c;
        EXPECT_EQ(NameOf(form.calls[0].target), c.target) << c;
        EXPECT_EQ(form.calls[0].direction, c.direction) << c;
        EXPECT_EQ(form.calls[0].param, 5) << c;
    } else {
        EXPECT_TRUE(form.calls.empty())
            << c << " went to " << NameOf(form.calls.empty() ? nullptr : form.calls[0].target);
    }
    EXPECT_EQ(g_Var.SetupMethod, c.setupMethodAfter) << c;
    // The copies column chooses which check must hold. A row that expects no copy fails even if
    // only part of the pending configuration was overwritten.
    EXPECT_EQ(c.copies ? Copied() : Untouched(), true) << c;
    EXPECT_EQ(form.result(), c.cancels ? mrCancel : 0) << c;
    // Only the wireless profile page consults StepSubPage, with the direction of the button
    // pressed.
    if (c.current && std::string(c.current) == "FrameWlProfile1") {
        EXPECT_EQ(form.steps, std::vector<bool> { forward }) << c;
    } else {
        EXPECT_TRUE(form.steps.empty()) << c;
    }
}

// clang-format off
const NavCase kNextCases[] = {
    // current              mode setup wl setIP step  target               dir setupAfter copies
    {nullptr,                1,   0,   0, false, true, "FrameLicense1",      0, 0, false},
    {"FrameWelcome1",        1,   0,   0, false, true, "FrameLicense1",      0, 0, false},
    {"FrameLicense1",        1,   0,   0, false, true, "FrameTutorial1",     0, 0, false},
    {"FrameTutorial1",       1,   0,   0, false, true, "FrameTutorial21",    0, 0, false},
    {"FrameTutorial21",      1,   0,   0, false, true, "FrameDevList1",      0, 0, false},
    {"FrameDevList1",        1,   0,   0, false, true, "FramePassword1",     0, 0, false},
    {"FramePassword1",       2,   0,   0, false, true, "FrameWlModeSel1",    0, 0, false},
    {"FrameWlModeSel1",      1,   0,   0, false, true, "FrameSetupMethod1",  0, 0, false},
    {"FrameWlModeSel1",      2,   0,   0, false, true, "FrameSiteSurvey1",   0, 0, false},
    {"FrameWlModeSel1",      0,   0,   0, false, true, "FrameSiteSurvey1",   0, 0, false},
    {"FrameSetupMethod1",    1,   0,   0, true,  true, "FrameDevIPCfg1",     0, 0, false},
    {"FrameSetupMethod1",    2,   0,   2, true,  true, "FrameDevIPCfg1",     0, 0, false},
    {"FrameSetupMethod1",    1,   0,   0, false, true, "FrameSetWlMethod1",  0, 1, true},
    {"FrameSetupMethod1",    2,   0,   2, false, true, "FrameWlProfile1",    0, 1, true},
    {"FrameSetupMethod1",    1,   1,   0, true,  true, "FrameSetWlMethod1",  0, 1, false},
    {"FrameSetupMethod1",    2,   1,   0, false, true, "FrameWlProfile1",    0, 1, false},
    {"FrameSetupMethod1",    1,   2,   0, false, true, nullptr,              0, 2, false},
    {"FrameSetupMethod1",    1,  -1,   0, true,  true, nullptr,              0, -1, false},
    {"FrameDevIPCfg1",       1,   0,   0, true,  true, "FrameSetWlMethod1",  0, 1, true},
    {"FrameDevIPCfg1",       2,   0,   2, true,  true, "FrameWlProfile1",    0, 1, true},
    {"FrameDevIPCfg1",       1,   2,   0, true,  true, "FrameSetWlMethod1",  0, 1, true},
    {"FrameSetWlMethod1",    1,   1,   0, false, true, "FrameWPSMethod1",    0, 1, false},
    {"FrameSetWlMethod1",    1,   1,   1, false, true, "FrameWlProfile1",    0, 1, false},
    {"FrameSetWlMethod1",    2,   1,   1, false, true, "FrameSiteSurvey1",   0, 1, false},
    {"FrameSetWlMethod1",    1,   1,   2, false, true, nullptr,              0, 1, false},
    {"FrameSiteSurvey1",     2,   1,   1, false, true, "FrameWlProfile1",    0, 1, false},
    {"FrameSiteSurvey1",     2,   1,   0, false, true, "FrameWPSMethod1",    0, 1, false},
    {"FrameSiteSurvey1",     2,   1,   2, false, true, "FrameSetupMethod1",  0, 1, false},
    {"FrameSiteSurvey1",     2,   1,   3, false, true, nullptr,              0, 1, false},
    {"FrameWlProfile1",      1,   1,   1, false, true, "FrameSuccess1",      0, 1, false},
    {"FrameWlProfile1",      1,   1,   1, false, false, nullptr,             0, 1, false},
    {"FrameWPSMethod1",      2,   1,   0, false, true, "FrameSuccess1",      0, 1, false},
    {"FrameSuccess1",        1,   1,   1, false, true, "FrameSetupMethod1",  0, 1, false},
    {"FrameAdhocMode1",      1,   1,   1, false, true, nullptr,              0, 1, false},
    {"FrameWlConfig1",       1,   1,   1, false, true, nullptr,              0, 1, false},
};

// Rows with no target either stay on the page or, where cancels is true (licence and tutorial
// pages), close the wizard with Cancel.
const NavCase kBackCases[] = {
    // current              mode setup wl setIP step  target               dir setupAfter copies cancels
    {nullptr,                1,   0,   0, false, true, nullptr,              1, 0, false},
    {"FrameWelcome1",        1,   0,   0, false, true, nullptr,              1, 0, false},
    {"FrameLicense1",        1,   0,   0, false, true, nullptr,              1, 0, false, true},
    {"FrameTutorial1",       1,   0,   0, false, true, nullptr,              1, 0, false, true},
    {"FrameTutorial21",      1,   0,   0, false, true, "FrameTutorial1",     1, 0, false},
    {"FrameDevList1",        1,   0,   0, false, true, "FrameTutorial21",    1, 0, false},
    {"FramePassword1",       1,   0,   0, false, true, "FrameDevList1",      1, 0, false},
    {"FrameWlModeSel1",      2,   0,   0, false, true, "FrameDevList1",      1, 0, false},
    {"FrameSetupMethod1",    1,   0,   0, false, true, "FrameWlModeSel1",    1, 0, false},
    {"FrameSetupMethod1",    2,   0,   2, false, true, "FrameSiteSurvey1",   1, 0, false},
    {"FrameDevIPCfg1",       1,   0,   0, true,  true, "FrameSetupMethod1",  1, 0, false},
    {"FrameSetWlMethod1",    1,   1,   1, true,  true, "FrameDevIPCfg1",     1, 1, false},
    {"FrameSetWlMethod1",    1,   1,   1, false, true, "FrameSetupMethod1",  1, 1, false},
    {"FrameSiteSurvey1",     2,   1,   1, false, true, "FrameWlModeSel1",    1, 1, false},
    {"FrameWlProfile1",      1,   1,   1, false, false, nullptr,             1, 1, false},
    {"FrameWlProfile1",      2,   1,   2, true,  false, nullptr,             1, 1, false},
    {"FrameWlProfile1",      1,   1,   0, true,  true, "FrameSetWlMethod1",  1, 1, false},
    {"FrameWlProfile1",      2,   1,   1, true,  true, "FrameSiteSurvey1",   1, 1, false},
    {"FrameWlProfile1",      2,   1,   2, true,  true, "FrameDevIPCfg1",     1, 1, false},
    {"FrameWlProfile1",      2,   1,   2, false, true, "FrameSetupMethod1",  1, 1, false},
    {"FrameWlProfile1",      2,   1,   0, true,  true, nullptr,              1, 1, false},
    {"FrameWPSMethod1",      1,   1,   0, false, true, "FrameSetWlMethod1",  0, 1, false},
    {"FrameWPSMethod1",      2,   1,   0, false, true, "FrameSiteSurvey1",   1, 1, false},
    {"FrameSuccess1",        1,   1,   1, false, true, "FrameWlModeSel1",    1, 1, false},
    {"FrameAdhocMode1",      1,   1,   1, false, true, nullptr,              1, 1, false},
    {"FrameWlConfig1",       1,   1,   1, false, true, nullptr,              1, 1, false},
};
// clang-format on

} // namespace

// Every switch is accepted here; refused switches are covered by a separate test.
TEST(Navigation, EveryRowOfTheForwardTable)
{
    for (const NavCase& c : kNextCases) {
        RunCase(c, true, true);
    }
}

// As with the forward table, every switch is accepted.
TEST(Navigation, EveryRowOfTheBackTable)
{
    for (const NavCase& c : kBackCases) {
        RunCase(c, false, true);
    }
}

// switchResult is false: the values are assigned before SwitchTo is called, so its refusal does
// not undo them.
TEST(Navigation, AssignmentsBeforeTheSwitchRemainWhenItIsRefused)
{
    // From the setup method page with the dynamic address chosen, a refused entry into the
    // wireless method page still leaves SetupMethod at 1 and the pending configuration overwritten.
    RunCase({ "FrameSetupMethod1", 1, 0, 0, false, true, "FrameSetWlMethod1", 0, 1, true }, true, false);
    // The same holds from the address page in mode 2, where the switch goes to the wireless
    // profile page.
    RunCase({ "FrameDevIPCfg1", 2, 0, 2, true, true, "FrameWlProfile1", 0, 1, true }, true, false);
}

// Uses the real form, so the switch is performed and its effects on pages can be seen. PrevPage is
// cleared first, to show that the back switch sets it as a forward entry would.
TEST(Navigation, BackOnTheWpsPageEntersTheWirelessMethodPageAsFromTheFront)
{
    CChoicesGuard guard;
    TFormMain form;
    ProcessPosted();
    g_Var.DeviceMode = 1;
    // Start-up left the licence page showing; it is hidden so that only the two pages under test
    // are in play.
    form.FrameLicense1->hide();
    form.CurrentPage = form.FrameWPSMethod1;
    form.FrameWPSMethod1->show();
    form.FrameSetWlMethod1->PrevPage = nullptr;
    // SendMessage delivers at once, so the checks below see the finished switch.
    SendMessage(&form, UM_WIZARD, WZ_BACK, 0);
    EXPECT_EQ(form.CurrentPage, form.FrameSetWlMethod1);
    EXPECT_EQ(form.FrameSetWlMethod1->PrevPage, form.FrameWPSMethod1);
    EXPECT_TRUE(form.FrameSetWlMethod1->isVisibleTo(&form));
    EXPECT_FALSE(form.FrameWPSMethod1->isVisibleTo(&form));
}

// exec runs the modal loop, and the single shot posts WZ_BACK once the loop is running. After the
// Cancel close, the second exec shows the licence page again, and done ends that loop.
TEST(Navigation, BackOnTheLicencePageClosesWithCancelAndReopensThere)
{
    TFormMain form;
    ProcessPosted();
    ASSERT_EQ(form.CurrentPage, form.FrameLicense1);
    QTimer::singleShot(0, &form, [&] { PostMessage(&form, UM_WIZARD, WZ_BACK, 0); });
    EXPECT_EQ(form.exec(), mrCancel);
    EXPECT_EQ(form.CurrentPage, form.FrameLicense1);
    QTimer::singleShot(0, &form, [&] {
        EXPECT_TRUE(form.FrameLicense1->isVisible());
        form.done(mrCancel);
    });
    form.exec();
}

// Kinds 0 and 4 are not handled by the form: neither moves off the licence page nor sets a result.
TEST(Navigation, UnknownWizardKindDoesNothing)
{
    TFormMain form;
    ProcessPosted();
    SendMessage(&form, UM_WIZARD, 0, 0);
    SendMessage(&form, UM_WIZARD, 4, 0);
    EXPECT_EQ(form.CurrentPage, form.FrameLicense1);
    EXPECT_EQ(form.result(), 0);
}
