// The device list page against the emulator: discovery on forward entry, the search panel, the
// rows in order of first answer, Configure, Refresh, NonWorking and the failure paths.
#include "page_fixture.h"

#include "app/globalvar.h"
#include "app/utils.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "pages/framedevlist.h"
#include "pages/framepassword.h"
#include "platform/core/timer.h"
#include "platform/ui/dialogs.h"
#include "protocol/formudp.h"
#include "shell/formmain.h"
#include "shell/wizardmessages.h"

#include <gtest/gtest.h>

using namespace pagetest;

namespace {

// Row(i) gives the name and MAC columns of row i, or an empty list when the row is missing, so
// comparing a missing row fails plainly.
class DevListTest : public CPageFixture
{
protected:
    TFrameDevList* Page() const { return Main()->FrameDevList1; }
    QStringList Row(int i) const
    {
        QTreeWidgetItem* item = Page()->LvDevList->Row(i);
        return item ? QStringList { item->text(0), item->text(1) } : QStringList {};
    }
};

TEST_F(DevListTest, ForwardEntrySearchesAndListsDevicesInOrderOfFirstAnswer)
{
    // Device 1 answers late, so device 2's answer is the first.
    ASSERT_TRUE(StartDevice(2, QStringLiteral(R"({"devices":[{"faults":{"discover":{"delay_ms":1000}}}]})")));
    ASSERT_TRUE(Navigate(Page()));

    // Searching: Refresh off, the panel shown, Configure off.
    EXPECT_FALSE(Page()->BtnRefresh->isEnabled());
    EXPECT_TRUE(Page()->PlSearch->isVisible());
    EXPECT_EQ(Page()->PlSearch->Caption(), QStringLiteral("Searching..."));
    EXPECT_FALSE(Page()->BtnCfg->isEnabled());

    ASSERT_TRUE(WaitSearchDone());
    EXPECT_FALSE(Page()->PlSearch->isVisible());
    ASSERT_EQ(Page()->LvDevList->RowCount(), 2);
    EXPECT_EQ(Row(0), QStringList({ QStringLiteral("QRX-512 #2"), QStringLiteral("02:51:52:00:00:02") }));
    EXPECT_EQ(Row(1), QStringList({ QStringLiteral("QRX-512 #1"), QStringLiteral("02:51:52:00:00:01") }));
    // Discovery is sent once and logged by the emulator under dev=all, which Count must be given
    // to find it.
    EXPECT_EQ(Apsim().Count(QStringLiteral("discover"), QStringLiteral("all")), 1);

    // Configure is enabled exactly while a row is selected.
    EXPECT_FALSE(Page()->BtnCfg->isEnabled());
    Page()->LvDevList->Row(1)->setSelected(true);
    EXPECT_TRUE(Page()->BtnCfg->isEnabled());
    Page()->LvDevList->clearSelection();
    EXPECT_FALSE(Page()->BtnCfg->isEnabled());
}

TEST_F(DevListTest, ConfigureCopiesTheDeviceResetsTheConfigurationsAndMovesOn)
{
    ASSERT_TRUE(StartDevice(2));
    ASSERT_TRUE(Navigate(Page()));
    ASSERT_TRUE(WaitSearchDone());
    ASSERT_EQ(Page()->LvDevList->RowCount(), 2);

    // Stale values in all four configurations, so the checks below show Configure replacing them.
    g_Var.DevIPConfig.LAN_IP = 0x0A000001;
    g_Var.NewIPConfig.IP_MODE = 0;
    g_Var.DevWlConfig.WL_SSID[0] = 'x';
    g_Var.NewWlConfig.WL_SSID[0] = 'y';

    Page()->LvDevList->Row(1)->setSelected(true);
    Page()->BtnCfg->click();
    ASSERT_TRUE(WaitForPage(Main()->FramePassword1));

    const QTreeWidgetItem* row = Page()->LvDevList->Row(1);
    EXPECT_EQ(FieldToText(g_Var.SelectedDevice.DevName, sizeof g_Var.SelectedDevice.DevName), row->text(0));
    EXPECT_EQ(MacToText(g_Var.SelectedDevice.DevMAC), row->text(1));
    EXPECT_EQ(g_Var.SelectedDevice.DevIP, 0x7F000102u); // 127.0.1.2
    // The IP configuration is reset in both the device and the new copy: LAN_IP 0, IP_MODE 1.
    EXPECT_EQ(g_Var.DevIPConfig.LAN_IP, 0u);
    EXPECT_EQ(g_Var.DevIPConfig.IP_MODE, 1u);
    EXPECT_EQ(g_Var.NewIPConfig.IP_MODE, 1u);
    // Both SSIDs now read wireless, replacing the x and y set before.
    EXPECT_EQ(QString::fromUtf8(g_Var.DevWlConfig.WL_SSID), QStringLiteral("wireless"));
    EXPECT_EQ(QString::fromUtf8(g_Var.NewWlConfig.WL_SSID), QStringLiteral("wireless"));
    // The move to the login page went through a WZ_NEXT wizard message, recorded by the relay.
    EXPECT_EQ(Relay().Wizard.back(), WZ_NEXT);
}

TEST_F(DevListTest, RefreshEmptiesTheListBeforeTheNewSearch)
{
    ASSERT_TRUE(StartDevice(1));
    ASSERT_TRUE(Navigate(Page()));
    ASSERT_TRUE(WaitSearchDone());
    ASSERT_EQ(Page()->LvDevList->RowCount(), 1);
    Page()->LvDevList->Row(0)->setSelected(true);
    ASSERT_TRUE(Page()->BtnCfg->isEnabled());

    // Refresh clears the rows and the selection at once, before any answer arrives.
    Page()->BtnRefresh->click();
    EXPECT_EQ(Page()->LvDevList->RowCount(), 0);
    EXPECT_FALSE(Page()->BtnCfg->isEnabled());
    EXPECT_TRUE(Page()->PlSearch->isVisible());
    ASSERT_TRUE(WaitSearchDone());
    EXPECT_EQ(Page()->LvDevList->RowCount(), 1);
    EXPECT_EQ(Apsim().Count(QStringLiteral("discover")), 2); // one device: logged as dev=1
}

TEST_F(DevListTest, GoingBackFromTheLoginPageKeepsTheListWithoutSearching)
{
    ASSERT_TRUE(StartDevice(2));
    ASSERT_TRUE(Navigate(Page()));
    ASSERT_TRUE(WaitSearchDone());
    Page()->LvDevList->Row(0)->setSelected(true);
    Page()->BtnCfg->click();
    ASSERT_TRUE(WaitForPage(Main()->FramePassword1));

    Main()->FramePassword1->BtnBack->click();
    ASSERT_TRUE(WaitForPage(Page()));
    // A backward entry does not start a new search: the timer stays off and only the first
    // discovery is logged.
    EXPECT_FALSE(Page()->TimerSearch->Enabled());
    EXPECT_FALSE(Page()->PlSearch->isVisible());
    EXPECT_EQ(Page()->LvDevList->RowCount(), 2);
    EXPECT_EQ(Apsim().Count(QStringLiteral("discover"), QStringLiteral("all")), 1);
}

TEST_F(DevListTest, TheEngineTimeOutEndsTheSearchAndTheFallbackTimerOnlyWithoutIt)
{
    ASSERT_TRUE(StartDevice(1));
    // The engine's 4 s wait ends the search: with the fallback pushed far away it still ends.
    ASSERT_TRUE(Navigate(Page()));
    // With the fallback timer pushed to 600 s, only the engine's own timeout can end the search in
    // time.
    Page()->TimerSearch->SetInterval(600000);
    ASSERT_TRUE(WaitSearchDone());
    EXPECT_EQ(Page()->LvDevList->RowCount(), 1);

    // Without the engine's message the 10 s timer ends it.
    Page()->BtnRefreshClick();
    ASSERT_TRUE(Page()->TimerSearch->Enabled());
    Page()->TimerSearch->SetInterval(10000);
    // With the engine's wait timer off its timeout message never comes, so the page's 10 s timer
    // has to end the search.
    FormUDP->TimerWait->SetEnabled(false);
    ASSERT_TRUE(WaitSearchDone());
    EXPECT_EQ(Page()->LvDevList->RowCount(), 1);
}

TEST_F(DevListTest, ADeviceAnsweringTwiceGivesOneRow)
{
    // The device answers discovery twice; the list keeps one row for it.
    ASSERT_TRUE(StartDevice(1, QStringLiteral(R"({"devices":[{"faults":{"discover":{"duplicate":2}}}]})")));
    ASSERT_TRUE(Navigate(Page()));
    ASSERT_TRUE(WaitSearchDone());
    EXPECT_EQ(Page()->LvDevList->RowCount(), 1);
}

TEST_F(DevListTest, NoDeviceLeavesConfigureDisabled)
{
    // No emulator: nobody answers.
    ASSERT_TRUE(Navigate(Page()));
    ASSERT_TRUE(WaitSearchDone());
    EXPECT_EQ(Page()->LvDevList->RowCount(), 0);
    EXPECT_FALSE(Page()->BtnCfg->isEnabled());
    // Called directly, past the disabled button; with nothing selected the page stays.
    Page()->BtnCfgClick();
    ProcessEvents();
    EXPECT_EQ(Main()->CurrentPage, Page());
}

TEST_F(DevListTest, NoUsableAdapterShowsTheEngineMessageAndStaysIdle)
{
    // Set so the dialog caption can be checked against it.
    g_Var.MsgTitle = QStringLiteral("Notice");
    // An adapter name that cannot exist makes the engine's adapter setup fail on entry; the
    // variable is put back at once so later steps use loopback again.
    qputenv("QRX_ADAPTERS", "qrx-no-such-adapter");
    ASSERT_TRUE(Navigate(Page()));
    qputenv("QRX_ADAPTERS", "lo");
    EXPECT_EQ(TakeShownTexts(), QStringList({ QStringLiteral("Unable to initialize adapter interface.") }));
    // A notice like every other: information icon, the message caption.
    ASSERT_FALSE(DialogSeam::Shown().isEmpty());
    EXPECT_EQ(DialogSeam::Shown().constLast().kind, DialogSeam::Kind::Info);
    EXPECT_EQ(DialogSeam::Shown().constLast().caption, QStringLiteral("Notice"));
    // After the failure Refresh is usable again and no search is running.
    EXPECT_TRUE(Page()->BtnRefresh->isEnabled());
    EXPECT_FALSE(Page()->PlSearch->isVisible());
    EXPECT_FALSE(Page()->TimerSearch->Enabled());
    EXPECT_FALSE(Page()->BtnCfg->isEnabled());
    EXPECT_EQ(Page()->LvDevList->RowCount(), 0);
}

class DevListNonWorkingTest : public DevListTest
{
protected:
    DevListNonWorkingTest() { IniText = QStringLiteral("[Setting]\nNonWorking=1\n"); }
};

TEST_F(DevListNonWorkingTest, ConfigureIsEnabledWithoutADeviceAndMovesOnWithNoneCopied)
{
    ASSERT_TRUE(g_Var.NonWorking);
    ASSERT_TRUE(Navigate(Page()));
    // While searching, Configure stays off even in NonWorking mode; once the search ends with no
    // rows, it is on.
    EXPECT_FALSE(Page()->BtnCfg->isEnabled());
    ASSERT_TRUE(WaitSearchDone());
    EXPECT_EQ(Page()->LvDevList->RowCount(), 0);
    EXPECT_TRUE(Page()->BtnCfg->isEnabled());

    Page()->BtnCfg->click();
    ASSERT_TRUE(WaitForPage(Main()->FramePassword1));
    // Nothing is copied: the selected device stays as SetUp cleared it.
    EXPECT_EQ(g_Var.SelectedDevice.DevName[0], '\0');
    EXPECT_EQ(g_Var.SelectedDevice.DevIP, 0u);
}

} // namespace
