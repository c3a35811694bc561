// The IP settings page: the editors filled on entry, the mask proposal, the .255 correction, the
// ten checks with their messages (table), unchanged values, and the write against the emulator
// with its single re-login, refusal, an expired login and NonWorking.
#include "page_fixture.h"

#include "app/globalvar.h"
#include "app/validation.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "pages/framedevipcfg.h"
#include "pages/frameipeditrect.h"
#include "pages/framesetupmethod.h"
#include "pages/framesetwlmethod.h"
#include "pages/framewlmodesel.h"
#include "protocol/formudp.h"
#include "shell/formmain.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagetest;

namespace {

// The texts the page shows through the dialog seam; tests compare TakeShownTexts() with them, so a
// changed wording on the page must be changed here too. kConnectFailed covers the refused write,
// the dropped writes and the case with no device alike.
const QString kConnectFailed = QStringLiteral("Unable to connect to the device.");
const QString kErIPAddr = QStringLiteral("The IP Address entered is invalid.");
const QString kErMask = QStringLiteral("The Subnet Mask entered is invalid.");
const QString kErLocal = QStringLiteral("The IP Address is the same as local host IP.");
const QString kErGateway = QStringLiteral("The Default Gateway entered is invalid.");

// Page() reads the frame through the main form on every call, so it is only usable between SetUp
// and TearDown, while the main form exists.
class DevIPCfgTest : public CPageFixture
{
protected:
    TFrameDevIPCfg* Page() const { return Main()->FrameDevIPCfg1; }

    // Logged in to a static device (127.0.1.1/255.0.0.0, gateway 0), then through the setup
    // method page's static option to this page.
    void Reach(const QString& deviceExtra = {})
    {
        ASSERT_TRUE(StartDevice(1,
            QStringLiteral(R"({"devices":[{"ip":{"dhcp":false,"address":"127.0.1.1","netmask":"255.0.0.0",)"
                           R"("gateway":"0.0.0.0"}%1}]})")
                .arg(deviceExtra.isEmpty() ? QString() : QStringLiteral(",") + deviceExtra)));
        // ConnectDevice runs the search, selects row 0 and logs in with the fixture's default
        // password, ending on the operating mode page with the engine idle.
        ASSERT_TRUE(ConnectDevice());
        // Next from the operating mode page must lead to the setup method page; the wait checks
        // this rather than assuming it.
        Main()->FrameWlModeSel1->BtnNextClick();
        ASSERT_TRUE(WaitForPage(Main()->FrameSetupMethod1));
        // The static option is what makes the setup method page's Next lead to this page.
        Main()->FrameSetupMethod1->RBtnSetIP->click();
        Main()->FrameSetupMethod1->BtnNextClick();
        ASSERT_TRUE(WaitForPage(Page()));
        // The mark makes Keys() and Requests() in the tests see only requests sent from this page
        // on, not the discovery and login before it.
        Apsim().MarkLog();
    }
    // Enters the page directly with a pending configuration.
    void EnterWith(std::uint32_t ip, std::uint32_t mask, std::uint32_t gateway)
    {
        // The page fills its editors from NewIPConfig on forward entry, so the values must be in
        // place before navigating.
        g_Var.NewIPConfig.LAN_IP = ip;
        g_Var.NewIPConfig.LAN_NETMASK = mask;
        g_Var.NewIPConfig.LAN_GATEWAY = gateway;
        // Going to the setup method page with direction 1, which this file uses for moves back,
        // and then forward again gives this page a fresh forward entry that refills the editors
        // even if it was already current.
        ASSERT_TRUE(Navigate(Main()->FrameSetupMethod1, 1));
        ASSERT_TRUE(Navigate(Page()));
    }
    // Sets only the editors' text; NewIPConfig is not touched until Configure has validated the
    // entries.
    void Fill(const QString& ip, const QString& mask, const QString& gateway)
    {
        Page()->IPEditIP->SetText(ip);
        Page()->IPEditMask->SetText(mask);
        Page()->IPEditGateway->SetText(gateway);
    }
    void Configure()
    {
        Page()->BtnNext->click(); // returns when any dialog has closed
        // Lets the wizard messages posted by the click run, so a page switch or a shown message is
        // visible to the checks that follow.
        ProcessEvents();
    }
};

TEST_F(DevIPCfgTest, ForwardEntryFillsTheEditorsFromThePendingConfiguration)
{
    // DNS1 is set apart from EnterWith to show that the hidden DNS editors are filled as well.
    g_Var.NewIPConfig.DNS1 = 0x08080808;
    EnterWith(0xC0A8010A, 0xFFFFFF00, 0xFFFFFFFF);
    EXPECT_EQ(Page()->IPEditIP->GetText(), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(Page()->IPEditMask->GetText(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(Page()->IPEditGateway->GetText(), QString()); // all ones shows empty
    EXPECT_EQ(Page()->IPEditDNS1->GetText(), QStringLiteral("8.8.8.8"));
    EXPECT_EQ(Page()->IPEditDNS2->GetText(), QString());
    EXPECT_TRUE(Page()->RBtnStatic->isChecked());
    // The static choice and the DNS editors are filled but kept hidden on this page.
    EXPECT_FALSE(Page()->RBtnStatic->isVisible());
    EXPECT_FALSE(Page()->IPEditDNS1->isVisible());
    EXPECT_TRUE(Page()->IPEditIP->isEnabled());
    EXPECT_EQ(Page()->BtnNext->text(), QStringLiteral("Configure"));
    // Zero values also leave the editors empty, so both 0 and all ones show as no address.
    EnterWith(0, 0, 0);
    EXPECT_EQ(Page()->IPEditIP->GetText(), QString());
    EXPECT_EQ(Page()->IPEditGateway->GetText(), QString());
}

// The checks in order, each with the first message that must show (or none).
struct ValidateCase
{
    // Used as the gtest parameter name suffix, so it must be a unique, valid identifier.
    const char* name;
    const char* ip;
    const char* mask;
    const char* gateway;
    const char* localIp; // the engine's LastLocalIP
    QString message; // empty: accepted
};

class DevIPCfgValidate : public DevIPCfgTest, public ::testing::WithParamInterface<ValidateCase>
{
};

TEST_P(DevIPCfgValidate, ShowsTheMessageOfTheFirstFailingCheck)
{
    const ValidateCase& c = GetParam();
    ASSERT_TRUE(Navigate(Page()));
    // The local-host check compares the address with LastLocalIP, so setting it per case makes
    // only TheComputersOwnAddress fail on it.
    FormUDP->LastLocalIP = QString::fromLatin1(c.localIp);
    Fill(QString::fromLatin1(c.ip), QString::fromLatin1(c.mask), QString::fromLatin1(c.gateway));
    // Copied before validating, so that a refused Configure can be shown to leave NewIPConfig as
    // it was.
    const tag_IP_CONFIG before = g_Var.NewIPConfig;
    // Called directly, so only the checks run: no .255 correction and no write.
    const bool ok = Page()->ValidateIP();
    // TakeShownTexts returns only the messages shown since its last call, so a failing case must
    // show exactly one.
    const QStringList shown = TakeShownTexts();
    if (c.message.isEmpty()) {
        EXPECT_TRUE(ok);
        EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(shown, QStringList({ c.message }));
        if (QString::fromLatin1(c.ip).endsWith(QLatin1String(".255"))) {
            return; // Configure would correct the address to .254 first
        }
        // A refusal through Configure stores nothing and keeps the entries.
        Configure();
        EXPECT_EQ(TakeShownTexts(), QStringList({ c.message }));
        EXPECT_EQ(g_Var.NewIPConfig.LAN_IP, before.LAN_IP);
        EXPECT_EQ(g_Var.NewIPConfig.LAN_NETMASK, before.LAN_NETMASK);
        // The editor is compared with the normalised form of the entered mask, since it may
        // reformat the text it was given; an empty mask stays empty.
        EXPECT_EQ(Page()->IPEditMask->GetText(),
            QString::fromLatin1(c.mask).isEmpty() ? QString()
                                                  : CIpBoxes::FromText(QString::fromLatin1(c.mask)).Text());
        // A refusal leaves the wizard on this page.
        EXPECT_EQ(Main()->CurrentPage, Page());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DevIPCfgValidate,
    ::testing::Values(ValidateCase { "Accepted", "192.168.1.10", "255.255.255.0", "192.168.1.1", "", {} },
        ValidateCase { "EmptyIP", "", "255.255.255.0", "", "", kErIPAddr },
        ValidateCase { "IPBoxEmpty", "192..1.10", "255.255.255.0", "", "", kErIPAddr },
        ValidateCase { "Loopback", "127.0.0.5", "255.0.0.0", "", "", kErIPAddr },
        ValidateCase { "Zero", "0.0.0.0", "255.0.0.0", "", "", kErIPAddr },
        ValidateCase { "Multicast", "224.0.0.1", "255.0.0.0", "", "", kErIPAddr },
        ValidateCase { "FirstOctet255", "255.1.2.3", "255.0.0.0", "", "", kErIPAddr },
        ValidateCase { "EmptyMask", "192.168.1.10", "", "", "", kErMask },
        ValidateCase { "MaskAllOnes", "192.168.1.10", "255.255.255.255", "", "", kErMask },
        ValidateCase { "MaskZero", "192.168.1.10", "0.0.0.0", "", "", kErMask },
        ValidateCase { "MaskWithAHole", "192.168.1.10", "255.0.255.0", "", "", kErMask },
        ValidateCase { "ShortestMask", "10.1.2.3", "128.0.0.0", "", "", {} },
        // 255.255.255.254 passes the mask check, but then every address is a subnet's first or
        // last: the address check after it refuses.
        ValidateCase { "LongestMask", "192.168.1.11", "255.255.255.254", "", "", kErIPAddr },
        ValidateCase { "HostPartZero", "192.168.1.0", "255.255.255.0", "", "", kErIPAddr },
        ValidateCase { "HostPartOnes", "10.255.255.255", "255.0.0.0", "", "", kErIPAddr },
        ValidateCase {
            "TheComputersOwnAddress", "192.168.1.10", "255.255.255.0", "", "192.168.1.10", kErLocal },
        ValidateCase { "EmptyGatewayAccepted", "192.168.1.10", "255.255.255.0", "", "192.168.1.2", {} },
        ValidateCase { "GatewayBoxEmpty", "192.168.1.10", "255.255.255.0", "192.168..1", "", kErGateway },
        ValidateCase { "GatewayOtherSubnet", "192.168.1.10", "255.255.255.0", "192.168.2.1", "", kErGateway },
        ValidateCase { "GatewayHostZero", "192.168.1.10", "255.255.255.0", "192.168.1.0", "", kErGateway },
        ValidateCase { "GatewayHostOnes", "192.168.1.10", "255.255.255.0", "192.168.1.255", "", kErGateway }),
    [](const ::testing::TestParamInfo<ValidateCase>& info) { return std::string(info.param.name); });

TEST_F(DevIPCfgTest, TheBroadcastHostBecomes254InTheEditor)
{
    ASSERT_TRUE(Navigate(Page()));
    // DevIPConfig is emptied so the corrected address differs from it and a write is tried; with
    // no emulator started, that write fails.
    g_Var.DevIPConfig = {};
    Fill(QStringLiteral("192.168.0.255"), QStringLiteral("255.255.255.0"), QString());
    // Configure corrects the text before the checks; with no device the write fails after that.
    Configure();
    EXPECT_EQ(Page()->IPEditIP->GetText(), QStringLiteral("192.168.0.254"));
    EXPECT_EQ(g_Var.NewIPConfig.LAN_IP, 0xC0A800FEu);
    EXPECT_EQ(TakeShownTexts().last(), kConnectFailed);
}

TEST_F(DevIPCfgTest, FocusingTheEmptyMaskEditorProposesAMask)
{
    // Focus only moves inside an active window, so the window is activated and waited for before
    // any setFocus.
    Main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    ASSERT_TRUE(Navigate(Page()));
    struct
    {
        const char* ip;
        const char* proposed;
    } cases[] = { { "10.1.2.3", "255.0.0.0" }, { "127.0.0.1", "255.0.0.0" }, { "128.0.0.1", "255.255.0.0" },
        { "172.16.0.1", "255.255.0.0" }, { "191.1.1.1", "255.255.0.0" }, { "192.168.1.1", "255.255.255.0" },
        { ".5.6.7", "255.0.0.0" }, { "", "" } };
    for (const auto& c : cases) {
        Page()->IPEditIP->SetText(QString::fromLatin1(c.ip));
        Page()->IPEditMask->SetText(QString());
        Page()->IPEditIP->Boxes()[0]->setFocus();
        // Focus arrives through the event loop, so each move is waited for before the next one.
        ASSERT_TRUE(WaitFor([this] { return Page()->IPEditIP->Boxes()[0]->hasFocus(); }, 5000));
        Page()->IPEditMask->Boxes()[0]->setFocus();
        ASSERT_TRUE(WaitFor([this] { return Page()->IPEditMask->Boxes()[0]->hasFocus(); }, 5000));
        EXPECT_EQ(Page()->IPEditMask->GetText(), QString::fromLatin1(c.proposed)) << c.ip;
    }
    // A mask already there is kept.
    Page()->IPEditIP->SetText(QStringLiteral("10.0.0.1"));
    Page()->IPEditMask->SetText(QStringLiteral("255.255.0.0"));
    Page()->IPEditIP->Boxes()[0]->setFocus();
    Page()->IPEditMask->Boxes()[0]->setFocus();
    EXPECT_EQ(Page()->IPEditMask->GetText(), QStringLiteral("255.255.0.0"));
}

TEST_F(DevIPCfgTest, UnchangedValuesMoveOnWithoutARequest)
{
    Reach();
    EXPECT_EQ(Page()->IPEditIP->GetText(), QStringLiteral("127.0.1.1"));
    EXPECT_EQ(Page()->IPEditGateway->GetText(), QString());
    // 127.x cannot be entered, so the device's own settings are given as static ones it holds.
    g_Var.DevIPConfig.LAN_IP = 0x0A000032;
    g_Var.DevIPConfig.LAN_NETMASK = 0xFF000000;
    g_Var.DevIPConfig.LAN_GATEWAY = 0;
    Fill(QStringLiteral("10.0.0.50"), QStringLiteral("255.0.0.0"), QString());
    Configure();
    ASSERT_TRUE(WaitForPage(Main()->FrameSetWlMethod1));
    // No request since the mark in Reach: the page moved on without writing.
    EXPECT_TRUE(Apsim().Keys().isEmpty());
    EXPECT_TRUE(TakeShownTexts().isEmpty());
    EXPECT_EQ(g_Var.NewIPConfig.LAN_GATEWAY, 0u); // an empty gateway is stored as 0
}

TEST_F(DevIPCfgTest, AChangedAddressIsWrittenReadBackAndTheWizardMovesOn)
{
    Reach();
    Fill(QStringLiteral("10.0.0.50"), QStringLiteral("255.0.0.0"), QStringLiteral("10.0.0.1"));
    Configure();
    ASSERT_TRUE(WaitForPage(Main()->FrameSetWlMethod1));
    // The write is followed by a read-back of the configuration; Keys() lists only what came after
    // the mark set in Reach.
    EXPECT_EQ(Apsim().Keys(), QStringList({ QStringLiteral("set_ip"), QStringLiteral("get_config") }));
    const auto reqs = Apsim().Requests();
    ASSERT_FALSE(reqs.empty());
    EXPECT_TRUE(reqs.front().Items.contains(QStringLiteral("LAN_IP=10.0.0.50")))
        << reqs.front().Line.toStdString();
    EXPECT_TRUE(reqs.front().Items.contains(QStringLiteral("LAN_GATEWAY=10.0.0.1")))
        << reqs.front().Line.toStdString();
    EXPECT_EQ(g_Var.DevIPConfig.LAN_IP, 0x0A000032u); // as read back
    EXPECT_EQ(g_Var.DevIPConfig.IP_MODE, 0u);
    EXPECT_TRUE(TakeShownTexts().isEmpty());
}

TEST_F(DevIPCfgTest, AnUnansweredWriteLogsOutAndInOnceAndRepeatsIt)
{
    // The emulator leaves the first set_ip unanswered; the page logs out and in once, and the
    // repeated write is answered, so the wizard moves on.
    Reach(QStringLiteral(R"("faults":{"set_ip":{"drop":1}})"));
    Fill(QStringLiteral("10.0.0.50"), QStringLiteral("255.0.0.0"), QString());
    Configure();
    ASSERT_TRUE(WaitForPage(Main()->FrameSetWlMethod1));
    EXPECT_EQ(Apsim().Keys(),
        QStringList({ QStringLiteral("set_ip"), QStringLiteral("logout"), QStringLiteral("login"),
            QStringLiteral("set_ip"), QStringLiteral("get_config") }));
}

TEST_F(DevIPCfgTest, TwoUnansweredWritesFailAfterOneRelogin)
{
    // Every set_ip goes unanswered: after the one re-login and the repeated write the page gives
    // up, shows the connection failure and stays, and sends no third set_ip.
    Reach(QStringLiteral(R"("faults":{"set_ip":{"drop":"all"}})"));
    Fill(QStringLiteral("10.0.0.50"), QStringLiteral("255.0.0.0"), QString());
    Configure();
    EXPECT_EQ(TakeShownTexts(), QStringList({ kConnectFailed }));
    EXPECT_EQ(Main()->CurrentPage, Page());
    EXPECT_EQ(Apsim().Keys(),
        QStringList({ QStringLiteral("set_ip"), QStringLiteral("logout"), QStringLiteral("login"),
            QStringLiteral("set_ip") }));
}

TEST_F(DevIPCfgTest, ARefusedWriteShowsTheMessageAndKeepsTheEntries)
{
    // The device answers set_ip with result 0: there is no re-login and no read-back, only the one
    // request.
    Reach(QStringLiteral(R"("faults":{"set_ip":{"result":0}})"));
    Fill(QStringLiteral("10.0.0.50"), QStringLiteral("255.0.0.0"), QString());
    Configure();
    EXPECT_EQ(TakeShownTexts(), QStringList({ kConnectFailed }));
    EXPECT_EQ(Main()->CurrentPage, Page());
    // No progress display is left open after the refusal.
    EXPECT_EQ(Page()->Progress(), nullptr);
    EXPECT_EQ(Apsim().Keys(), QStringList({ QStringLiteral("set_ip") }));
    // The entered address stays in NewIPConfig although the device refused it, so a later forward
    // entry shows it again.
    EXPECT_EQ(g_Var.NewIPConfig.LAN_IP, 0x0A000032u);

    // Forward entry again shows the entered values.
    ASSERT_TRUE(Navigate(Main()->FrameSetupMethod1, 1));
    ASSERT_TRUE(Navigate(Page()));
    EXPECT_EQ(Page()->IPEditIP->GetText(), QStringLiteral("10.0.0.50"));
}

TEST_F(DevIPCfgTest, AnExpiredLoginLogsInBeforeTheWrite)
{
    // The emulator ends the login after the idle time; the test waits for its TIMEOUT line and for
    // the engine to notice the lost login.
    Reach(QStringLiteral(R"("idle_timeout_ms":5000)"));
    ASSERT_TRUE(Apsim().WaitForLine(QStringLiteral("TIMEOUT dev=1")));
    ASSERT_TRUE(WaitFor([] { return !FormUDP->LoggedIn; }));
    // The mark is set again after the timeout, so Keys() begins with what the page sends.
    Apsim().MarkLog();
    Fill(QStringLiteral("10.0.0.50"), QStringLiteral("255.0.0.0"), QString());
    Configure();
    ASSERT_TRUE(WaitForPage(Main()->FrameSetWlMethod1));
    // The login comes first, before any write is tried.
    EXPECT_EQ(Apsim().Keys(),
        QStringList({ QStringLiteral("login"), QStringLiteral("set_ip"), QStringLiteral("get_config") }));
}

class DevIPCfgNonWorkingTest : public DevIPCfgTest
{
protected:
    // IniText is read in SetUp, which runs after the constructor, so it is set here; NonWorking=1
    // lets the wizard go on after a failed write.
    DevIPCfgNonWorkingTest() { IniText = QStringLiteral("[Setting]\nNonWorking=1\n"); }
};

TEST_F(DevIPCfgNonWorkingTest, AFailedWriteShowsTheMessageThenMovesOn)
{
    // No emulator is started, so the page is entered directly.
    ASSERT_TRUE(Navigate(Page()));
    Fill(QStringLiteral("10.0.0.50"), QStringLiteral("255.0.0.0"), QString());
    Configure(); // no device: the login runs out
    EXPECT_EQ(TakeShownTexts(), QStringList({ kConnectFailed }));
    // Unlike the normal mode, the failure is shown and the wizard still moves on.
    ASSERT_TRUE(WaitForPage(Main()->FrameSetWlMethod1));
    // Back on the page: the editors keep what was entered.
    Page()->IPEditGateway->SetText(QStringLiteral("10.0.0.1"));
    // A move back onto the page keeps the editors as they stand, including the gateway changed
    // while away.
    ASSERT_TRUE(Navigate(Page(), 1));
    EXPECT_EQ(Page()->IPEditIP->GetText(), QStringLiteral("10.0.0.50"));
    EXPECT_EQ(Page()->IPEditMask->GetText(), QStringLiteral("255.0.0.0"));
    EXPECT_EQ(Page()->IPEditGateway->GetText(), QStringLiteral("10.0.0.1"));
}

} // namespace
