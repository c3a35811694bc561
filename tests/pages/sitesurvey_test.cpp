// The site survey page against the emulator: login first, time-out, refusal, the largest survey,
// and Connect, WPS and Manual with and without a device.
#include "page_fixture.h"
#include "sitesurvey_fixture.h"
#include "sitesurvey_networks.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "pages/frameadhocmode.h"
#include "pages/framesetupmethod.h"
#include "pages/framesitesurvey.h"
#include "pages/framewlprofile.h"
#include "pages/framewpsmethod.h"
#include "pages/surveylist.h"
#include "protocol/formudp.h"
#include "shell/formmain.h"
#include "shell/formres.h"
#include "shell/imagelist.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace pagetest;
using namespace surveytest;

namespace {

// ---------------------------------------------------------------------------------------------
// Against the emulator

TEST_F(SiteSurveyTest, EnteringListsEveryNetworkStrongestFirst)
{
    // Starts emulated device 1 with the bridge configuration and connects to it before the page is
    // entered.
    ASSERT_TRUE(StartDevice(1, BridgeConfig()));
    ASSERT_TRUE(ConnectDevice());
    // A value left from an earlier choice, which entering the page must clear.
    g_Var.SelectedAP.Signal = 42;
    ASSERT_TRUE(EnterPage());
    EXPECT_EQ(g_Var.SelectedAP.Signal, 0); // the previous choice is forgotten
    // The session is already logged in, so the only request the emulator sees is the survey.
    EXPECT_EQ(Apsim().Keys(), QStringList({ "survey" }));
    ASSERT_EQ(List()->RowCount(), 12);
    const std::vector<int> signal = Numbers(Column(SURVEY_COL_SIGNAL));
    // Ascending when read backwards means the signals run from strongest to weakest.
    EXPECT_TRUE(std::is_sorted(signal.rbegin(), signal.rend()));
    EXPECT_EQ(signal.front(), 100);
    EXPECT_EQ(List()->SortColunm(), SURVEY_COL_SIGNAL);
    EXPECT_FALSE(List()->Increase());
    EXPECT_TRUE(Page()->BtnWPS->isEnabled());
    EXPECT_TRUE(Page()->BtnRefresh->isEnabled());
    // The page enables Next only once a row is selected.
    EXPECT_FALSE(Page()->BtnNext->isEnabled()); // until a row is selected
    Select(QStringLiteral("Guest"));
    EXPECT_TRUE(Page()->BtnNext->isEnabled());
    // No message box or status text was shown during the survey.
    EXPECT_TRUE(TakeShownTexts().isEmpty());

    // The cells of one row.
    QTreeWidgetItem* row = RowOf(QStringLiteral("Lab-Mixed"));
    ASSERT_NE(row, nullptr);
    // The icon column is drawn, not written, so its text is empty.
    EXPECT_EQ(row->text(SURVEY_COL_ICON), QString());
    EXPECT_EQ(row->text(SURVEY_COL_CHANNEL), QStringLiteral("3"));
    EXPECT_EQ(row->text(SURVEY_COL_SIGNAL), QStringLiteral("40%"));
    EXPECT_EQ(row->text(SURVEY_COL_ENCRYPTION), QStringLiteral("TKIP/AES"));
    EXPECT_EQ(row->text(SURVEY_COL_AUTH), QStringLiteral("WPA-PSK/WPA2-PSK"));
    EXPECT_EQ(row->text(SURVEY_COL_BSSID), QStringLiteral("0A:00:00:00:00:04"));
}

// Every entry into the page, back included, starts a new survey.
TEST_F(SiteSurveyTest, RefreshAndEveryEntrySurveyAgain)
{
    ASSERT_TRUE(StartDevice(1, BridgeConfig()));
    ASSERT_TRUE(ConnectDevice());
    ASSERT_TRUE(EnterPage());
    Select(QStringLiteral("HomeNet"));
    // Refresh clears the list and disables the buttons while the search panel shows.
    Page()->BtnRefresh->click();
    EXPECT_FALSE(Page()->BtnNext->isEnabled());
    EXPECT_FALSE(Page()->BtnWPS->isEnabled());
    EXPECT_FALSE(Page()->BtnRefresh->isEnabled());
    EXPECT_TRUE(Page()->PlSearch->isVisible());
    EXPECT_EQ(List()->RowCount(), 0);
    ASSERT_TRUE(WaitListed());
    EXPECT_EQ(List()->RowCount(), 12);
    // The selection made before the refresh is not kept.
    EXPECT_EQ(List()->Selected(), nullptr);
    ASSERT_TRUE(Navigate(Main()->FrameAdhocMode1));
    ASSERT_TRUE(Navigate(Page(), 1));
    ASSERT_TRUE(WaitListed());
    // Three surveys: the first entry, the refresh, and the return to the page.
    EXPECT_EQ(Apsim().Count(QStringLiteral("survey")), 3);
}

TEST_F(SiteSurveyTest, LogsInFirstWhenNotLoggedIn)
{
    ASSERT_TRUE(StartDevice(1, BridgeConfig()));
    ASSERT_TRUE(ConnectDevice());
    // Ends the session and waits for the emulator to log it, so the page must log in again.
    FormUDP->SendLogout(0);
    ASSERT_TRUE(WaitFor([this] { return Apsim().Count(QStringLiteral("logout")) == 1; }));
    ASSERT_TRUE(EnterPage());
    // The login is sent before the survey.
    EXPECT_EQ(Apsim().Keys(), QStringList({ "login", "survey" }));
    EXPECT_EQ(List()->RowCount(), 12);
}

// No answer: the list shows what the engine holds from the last reply, without a message.
TEST_F(SiteSurveyTest, UnansweredSurveyListsTheHeldEntries)
{
    ASSERT_TRUE(StartDevice(1, BridgeConfig()));
    ASSERT_TRUE(ConnectDevice());
    ASSERT_TRUE(EnterPage());
    ASSERT_EQ(List()->RowCount(), 12);
    // With the emulator stopped, the refresh gets no reply.
    Apsim().Stop();
    Page()->BtnRefresh->click();
    // The list is cleared as soon as Refresh is clicked.
    EXPECT_EQ(List()->RowCount(), 0);
    ASSERT_TRUE(WaitListed());
    // The rows come back from the entries the engine still holds.
    EXPECT_EQ(List()->RowCount(), 12);
    EXPECT_TRUE(Page()->BtnWPS->isEnabled());
    // Next stays disabled because the refresh dropped the selection.
    EXPECT_FALSE(Page()->BtnNext->isEnabled());
    EXPECT_TRUE(TakeShownTexts().isEmpty());
}

// Refresh while the login has lapsed and the device is gone: the login times out and the list is
// filled again from the held entries, once, not added to the rows already shown.
TEST_F(SiteSurveyTest, LoginTimeOutOnRefreshDoesNotDuplicateRows)
{
    ASSERT_TRUE(StartDevice(1, BridgeConfig()));
    ASSERT_TRUE(ConnectDevice());
    ASSERT_TRUE(EnterPage());
    ASSERT_EQ(List()->RowCount(), 12);
    // Stopped and logged out, so the refresh has to log in first, and that login gets no reply.
    Apsim().Stop();
    FormUDP->SendLogout(0);
    Page()->BtnRefresh->click();
    EXPECT_EQ(List()->RowCount(), 12); // the login comes first; the rows stay meanwhile
    ASSERT_TRUE(WaitListed());
    // The held entries replace the rows: 12 again, not 24.
    EXPECT_EQ(List()->RowCount(), 12);
    EXPECT_TRUE(TakeShownTexts().isEmpty());
}

TEST_F(SiteSurveyTest, FirstSurveyUnansweredListsNothing)
{
    // The emulator drops every survey reply, so nothing is ever held and the list stays empty.
    ASSERT_TRUE(StartDevice(1, BridgeConfig(QStringLiteral(R"({"survey":{"drop":"all"}})"))));
    ASSERT_TRUE(ConnectDevice());
    ASSERT_TRUE(EnterPage());
    EXPECT_EQ(List()->RowCount(), 0);
    EXPECT_TRUE(Page()->BtnWPS->isEnabled());
    EXPECT_TRUE(TakeShownTexts().isEmpty());
}

// A refused login: nothing further, "Searching..." stays.
TEST_F(SiteSurveyTest, RefusedLoginLeavesTheSearchPanel)
{
    ASSERT_TRUE(StartDevice(1, BridgeConfig(QStringLiteral(R"({"login":{"result":0}})"))));
    // Discovers and picks the device by hand instead of using ConnectDevice, so the only login is
    // the one the page sends.
    ASSERT_TRUE(FormUDP->SendDiscover(4000, true));
    ASSERT_TRUE(WaitEngineIdle());
    ASSERT_FALSE(FormUDP->Devices().empty());
    g_Var.SelectedDevice = FormUDP->Devices().front();
    g_Var.DeviceMode = DEVICE_WBRIDGE;
    // The request list the later checks read starts from this mark.
    Apsim().MarkLog();
    ASSERT_TRUE(Navigate(Page()));
    ASSERT_TRUE(WaitFor([this] { return Apsim().Count(QStringLiteral("login")) == 1; }));
    ASSERT_TRUE(WaitEngineIdle());
    ProcessEvents();
    EXPECT_TRUE(Page()->PlSearch->isVisible());
    EXPECT_EQ(List()->RowCount(), 0);
    EXPECT_FALSE(Page()->BtnWPS->isEnabled());
    // The refused login is the only request sent.
    EXPECT_EQ(Apsim().Keys(), QStringList({ "login" }));
    EXPECT_TRUE(TakeShownTexts().isEmpty());
}

// The most entries one datagram holds.
TEST_F(SiteSurveyTest, ListsTheLargestSurvey)
{
    // The emulator answers with its largest survey; every entry is listed and sorted by signal.
    ASSERT_TRUE(StartDevice(1, BridgeConfig(QStringLiteral(R"({"survey":{"max_survey":true}})"))));
    ASSERT_TRUE(ConnectDevice());
    ASSERT_TRUE(EnterPage());
    EXPECT_EQ(List()->RowCount(), 1336);
    const std::vector<int> signal = Numbers(Column(SURVEY_COL_SIGNAL));
    EXPECT_TRUE(std::is_sorted(signal.rbegin(), signal.rend()));
}

// Connect takes the selected network; the profile pages follow.
TEST_F(SiteSurveyTest, ConnectTakesTheSelectedNetwork)
{
    ASSERT_TRUE(StartDevice(1, BridgeConfig()));
    ASSERT_TRUE(ConnectDevice());
    ASSERT_TRUE(EnterPage());
    Relay().Wizard.clear();
    // Forces Next on and calls its handler with no row selected: no wizard step and no page change
    // may follow.
    Page()->BtnNext->setEnabled(true);
    Page()->BtnNextClick(); // nothing selected: nothing happens
    ProcessEvents();
    EXPECT_TRUE(Relay().Wizard.empty());
    EXPECT_EQ(Main()->CurrentPage, Page());

    Select(QStringLiteral("Campus"));
    // A real mouse click this time, through the button's own signal.
    QTest::mouseClick(Page()->BtnNext, Qt::LeftButton, {}, Page()->BtnNext->rect().center());
    ASSERT_TRUE(WaitForPage(Main()->FrameWlProfile1));
    // Connect sets method 1 and copies each field of the Campus entry into the selected network.
    EXPECT_EQ(g_Var.WlMethod, 1);
    EXPECT_STREQ(g_Var.SelectedAP.SSID, "Campus");
    EXPECT_EQ(g_Var.SelectedAP.Signal, 64);
    EXPECT_EQ(g_Var.SelectedAP.Channel, 13);
    EXPECT_EQ(g_Var.SelectedAP.Authentication, 7);
    EXPECT_EQ(g_Var.SelectedAP.IconFlag, 1);
    EXPECT_TRUE(g_Var.SelectedAP.WPS);
    const unsigned char bssid[6] = { 0x02, 0xaa, 0x01, 0, 0, 0x08 };
    EXPECT_EQ(std::memcmp(g_Var.SelectedAP.BSSID, bssid, 6), 0);
}

// WPS goes on with or without a selection; Manual to the setup method page.
TEST_F(SiteSurveyTest, WpsAndManualGoOn)
{
    ASSERT_TRUE(StartDevice(1, BridgeConfig()));
    ASSERT_TRUE(ConnectDevice());
    ASSERT_TRUE(EnterPage());
    // WPS with no selection sets method 0 and leaves the selected network empty.
    Page()->BtnWPSClick();
    ASSERT_TRUE(WaitForPage(Main()->FrameWPSMethod1));
    EXPECT_EQ(g_Var.WlMethod, 0);
    EXPECT_STREQ(g_Var.SelectedAP.SSID, "");
    EXPECT_EQ(g_Var.SelectedAP.Signal, 0);

    // Leaving and coming back starts a new survey, which must finish before a row can be chosen.
    ASSERT_TRUE(Navigate(Main()->FrameAdhocMode1));
    ASSERT_TRUE(Navigate(Page()));
    ASSERT_TRUE(WaitListed());
    Select(QStringLiteral("zeta"));
    Page()->BtnWPSClick();
    ASSERT_TRUE(WaitForPage(Main()->FrameWPSMethod1));
    EXPECT_STREQ(g_Var.SelectedAP.SSID, "zeta");
    // The chosen SSID is also put into the WPS page's SSID field.
    EXPECT_EQ(Main()->FrameWPSMethod1->EdtSSID->text(), QStringLiteral("zeta"));

    ASSERT_TRUE(Navigate(Main()->FrameAdhocMode1));
    ASSERT_TRUE(Navigate(Page()));
    ASSERT_TRUE(WaitListed());
    // Manual sets method 2 and goes to the setup method page.
    Page()->BtnManualClick();
    ASSERT_TRUE(WaitForPage(Main()->FrameSetupMethod1));
    EXPECT_EQ(g_Var.WlMethod, 2);
}

// Without a device: the search ends with an empty list, Connect is enabled, and Connect and WPS
// carry the demonstration entry.
TEST_F(SiteSurveyTest, NonWorkingUsesTheDemonstrationEntry)
{
    // Runs the page without a device, once through Connect and once through WPS.
    g_Var.NonWorking = true;
    for (const bool wps : { false, true }) {
        ASSERT_TRUE(Navigate(Main()->FrameAdhocMode1));
        // Set after leaving the page, so the bridge mode holds when the page is entered again.
        g_Var.DeviceMode = DEVICE_WBRIDGE;
        ASSERT_TRUE(Navigate(Page()));
        // The login finds no device, so the search ends with no rows, yet Connect and WPS are both
        // enabled.
        ASSERT_TRUE(WaitListed()); // the login found nobody
        EXPECT_EQ(List()->RowCount(), 0);
        EXPECT_TRUE(Page()->BtnNext->isEnabled());
        EXPECT_TRUE(Page()->BtnWPS->isEnabled());
        if (wps) {
            Page()->BtnWPSClick();
            ASSERT_TRUE(WaitForPage(Main()->FrameWPSMethod1));
            EXPECT_EQ(g_Var.WlMethod, 0);
        } else {
            Page()->BtnNextClick();
            ASSERT_TRUE(WaitForPage(Main()->FrameWlProfile1));
            EXPECT_EQ(g_Var.WlMethod, 1);
        }
        // Either path leaves the same demonstration entry as the selected network.
        const tag_AP_ROFIILE& ap = g_Var.SelectedAP;
        EXPECT_STREQ(ap.SSID, "NonWorkingTestMode");
        EXPECT_EQ(MacToText(ap.BSSID), QStringLiteral("31:32:33:34:35:36"));
        EXPECT_EQ(ap.Signal, 80);
        EXPECT_EQ(ap.Channel, 1);
        EXPECT_EQ(ap.Encryption, 0);
        EXPECT_EQ(ap.Authentication, 0);
        EXPECT_EQ(ap.IconFlag, 1);
        EXPECT_TRUE(ap.WPS);
        EXPECT_FALSE(ap.EntryFlag);
    }
}

} // namespace
