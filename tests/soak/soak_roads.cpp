// The roads of one walk and the run of many: see soak_walker.h.
#include "soak_walker.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "controls/sortlistview.h"
#include "launcher/framelicense.h"
#include "launcher/frametutorial.h"
#include "launcher/frametutorial2.h"
#include "pages/framedevipcfg.h"
#include "pages/framedevlist.h"
#include "pages/frameipeditrect.h"
#include "pages/framepassword.h"
#include "pages/framesetupmethod.h"
#include "pages/framesetwlmethod.h"
#include "pages/framesitesurvey.h"
#include "pages/framesuccess.h"
#include "pages/framewlmodesel.h"
#include "pages/framewlprofconfirm.h"
#include "pages/framewlprofile.h"
#include "pages/framewlprofpsk.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "pages/framewlprofwep.h"
#include "pages/framewlprofwlmode.h"
#include "pages/framewpsmethod.h"
#include "platform/core/timer.h"
#include "protocol/formudp.h"
#include "shell/formmain.h"
#include "shell/formprogress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace soak {

using e2e::kPassword;
using pagetest::ProcessEvents;
using pagetest::WaitFor;

namespace {

// The message text handed to `Step` for the login step.
const QString kLoginFailed = QStringLiteral("Unable to login the deivce.");
const QString kConnectFailed = QStringLiteral("Unable to connect to the device.");
const QString kDeviceMac = QStringLiteral("02:51:52:00:00:01");

// A write step: at most one login, one logout, the write twice (once more after a new login) and
// one read-back.
std::map<int, int> WriteLimits(int writeCommand)
{
    // Keyed by command byte, with the count as the value. For example, `WriteLimits(4)` gives
    // {1:1, 2:1, 4:2, 3:1}.
    return { { 1, 1 }, { 2, 1 }, { writeCommand, 2 }, { 3, 1 } };
}

unsigned long long EnvNumber(const char* name, unsigned long long fallback)
{
    bool ok = false;
    // An unset or non-numeric variable falls back; an explicit "0" parses and is returned as 0.
    const unsigned long long v = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? v : fallback;
}

} // namespace

bool CSoakFixture::ReachDeviceList()
{
    TFormMain* m = Main();
    // Clicks 6 px from the left edge, at half height, to tick the accept box before Next is
    // enabled.
    QTest::mouseClick(m->FrameLicense1->ChkAccept, Qt::LeftButton, {},
        QPoint(6, m->FrameLicense1->ChkAccept->height() / 2));
    Click(m->FrameLicense1->BtnNext);
    Click(m->FrameTutorial1->BtnNext);
    Click(m->FrameTutorial21->BtnNext);
    TFrameDevList* list = m->FrameDevList1;
    // The first search counts as finished once the search timer is off and Refresh is enabled
    // again, within 20 s.
    return WaitForPage(list)
        && WaitFor([list] { return !list->TimerSearch->Enabled() && list->BtnRefresh->isEnabled(); }, 20000);
}

bool CSoakFixture::BackToDeviceList(CWalkResult& r)
{
    TFormMain* m = Main();
    // Takes at most 12 Back steps. Each step must leave the page it started on; otherwise the
    // program is taken as unresponsive.
    for (int k = 0; k < 12 && m->CurrentPage != m->FrameDevList1; ++k) {
        TFrameBase* page = Shown();
        auto* back = page ? page->findChild<QAbstractButton*>(QStringLiteral("BtnBack")) : nullptr;
        if (!back) {
            r.Violations << QStringLiteral("no Back button on %1").arg(PageNameOf(page));
            return false;
        }
        Click(back);
        // Waits up to 30 s for the engine after each Back, so any network work a page starts on
        // leaving ends before the next check.
        WaitEngineIdle(30000);
        if (Shown() == page) {
            r.Violations << QStringLiteral("Back did nothing on %1: the program no longer responds")
                                .arg(PageNameOf(page));
            return false;
        }
    }
    // Messages shown while going back count as violations, but the walk still counts as back when
    // the list is reached.
    const QStringList texts = TakeShownTexts();
    if (!texts.isEmpty()) {
        r.Violations << QStringLiteral("messages on the way back: %1").arg(texts.join(u'|'));
    }
    return m->CurrentPage == m->FrameDevList1;
}

QString CSoakFixture::PageNameOf(TFrameBase* page)
{
    return page ? page->objectName() : QStringLiteral("(none)");
}

CWalkResult CSoakFixture::Walk(const CWalkPlan& plan)
{
    CWalkResult r;
    TFormMain* m = Main();
    auto done = [&r](EOutcome o) {
        // Any violation recorded so far overrides the outcome the caller asks for.
        r.Outcome = r.Violations.isEmpty() ? o : EOutcome::Violation;
        return r;
    };

    // Device list: a new search.
    TFrameDevList* list = m->FrameDevList1;
    Mark();
    Click(list->BtnRefresh);
    if (!WaitFor([list] { return !list->TimerSearch->Enabled() && list->BtnRefresh->isEnabled(); }, 30000)) {
        r.Violations << QStringLiteral("the device search did not end");
        return done(EOutcome::Violation);
    }
    Settle();
    // A search may send command 0 once and command 2 once.
    CheckRequests(r, QStringLiteral("search"), { { 0, 1 }, { 2, 1 } });
    // Taking the shown texts also clears them, so they are not reported again on the way back.
    if (!TakeShownTexts().isEmpty()) {
        r.Violations << QStringLiteral("a message on the device list");
    }
    QTreeWidgetItem* row = FindRow(list->LvDevList, kDeviceMac);
    if (!row) {
        // Lost or damaged discovery answers: the list shows no such device, Configure waits.
        r.Where = QStringLiteral("search");
        // With an empty list, an enabled Configure button is a violation even though the missed
        // device alone is an allowed failure.
        if (list->LvDevList->RowCount() == 0 && list->BtnCfg->isEnabled()) {
            r.Violations << QStringLiteral("Configure enabled with an empty list");
        }
        return done(EOutcome::Failure);
    }
    SelectRow(list->LvDevList, row);
    Click(list->BtnCfg);
    if (m->CurrentPage != m->FramePassword1) {
        r.Violations << QStringLiteral("Configure did not lead to the login page");
        return done(EOutcome::Violation);
    }

    // Login and the configuration read; the mode page asks for the mode on entry.
    m->FramePassword1->EdtPassword->setText(kPassword);
    EOutcome o = Step(r, QStringLiteral("login"), m->FramePassword1->BtnLogin, m->FrameWlModeSel1,
        m->FramePassword1, kLoginFailed, { { 1, 1 }, { 3, 2 } });
    if (o != EOutcome::Success) {
        return done(o);
    }

    // Operating mode.
    const bool bridge = plan.Road == ERoad::BridgeConnect || plan.Road == ERoad::BridgeWps;
    TFrameWlModeSel* mode = m->FrameWlModeSel1;
    ClickRadio(bridge ? static_cast<QAbstractButton*>(mode->RBtnWirelessBridge) : mode->RBtnAPMode);
    std::map<int, int> modeLimits = WriteLimits(4);
    if (bridge) {
        // `modeLimits[1] = 2` allows a second login, and `modeLimits[7] = 1` one command 7 during
        // the site survey that follows on the bridge road.
        modeLimits[1] = 2; // the survey logs in when the mode write left the engine logged out
        modeLimits[7] = 1;
    }
    o = Step(r, QStringLiteral("mode"), mode->BtnNext,
        bridge ? static_cast<TFrameBase*>(m->FrameSiteSurvey1) : m->FrameSetupMethod1, mode, kConnectFailed,
        modeLimits);
    if (o != EOutcome::Success) {
        return done(o);
    }
    ExpectDevice(r, QStringLiteral("mode"), QStringLiteral("mode"),
        bridge ? QStringLiteral("bridge") : QStringLiteral("ap"));

    if (plan.Road == ERoad::BridgeWps) {
        return done(BridgeWps(r, plan));
    }
    if (bridge) {
        TFrameSiteSurvey* survey = m->FrameSiteSurvey1;
        // Prefers the "HomeNet" entry and falls back to the first row when only damaged or other
        // entries arrived.
        QTreeWidgetItem* home = FindRow(survey->SurveyList, QStringLiteral("HomeNet"));
        if (!home && survey->SurveyList->RowCount() > 0) {
            home = survey->SurveyList->Row(0);
        }
        if (!home) {
            // No survey answer (or a refused login): an empty list, no message, the page kept.
            r.Where = QStringLiteral("survey");
            return done(EOutcome::Failure);
        }
        SelectRow(survey->SurveyList, home);
        Click(survey->BtnNext);
        TFrameWlProfile* host = m->FrameWlProfile1;
        if (host->SubPage() != host->FrameWlProfSSID1) {
            r.Violations << QStringLiteral("Connect did not lead to the SSID page");
            return done(EOutcome::Violation);
        }
        const QString ssid = host->FrameWlProfSSID1->EdtSSID->text();
        Click(host->FrameWlProfSSID1->BtnNext);
        // The wireless-mode page may not appear on this road, so it is passed only if shown.
        if (host->SubPage() == host->FrameWlProfWlMode1) {
            Click(host->FrameWlProfWlMode1->BtnNext);
        }
        if (ssid.isEmpty() || host->SubPage() != host->FrameWlProfSecurity1) {
            // A survey entry damaged on the way may carry an empty SSID: the page refuses it.
            r.Where = QStringLiteral("survey-entry");
            // The refusal's message is cleared here so `BackToDeviceList` does not count it as a
            // violation.
            TakeShownTexts();
            return done(EOutcome::Failure);
        }
        // Index 2 is WPA-PSK, the same numbering as `CWalkPlan::Security`.
        Choose(host->FrameWlProfSecurity1->CmbSecurity, 2);
        Click(host->FrameWlProfSecurity1->BtnNext);
        // The key includes the walk number, so a value left from an earlier walk cannot pass the
        // check below.
        const QString psk = QStringLiteral("station-pass-%1").arg(plan.Number);
        host->FrameWlProfPSK1->EdtPassphrase->setText(psk);
        Click(host->FrameWlProfPSK1->BtnNext);
        if (host->SubPage() != host->FrameWlProfConfirm1) {
            r.Violations << QStringLiteral("the key page did not lead to the confirmation page");
            return done(EOutcome::Violation);
        }
        o = Step(r, QStringLiteral("station-write"), host->FrameWlProfConfirm1->BtnNext, m->FrameSuccess1,
            host->FrameWlProfConfirm1, kConnectFailed, WriteLimits(9));
        if (o != EOutcome::Success) {
            return done(o);
        }
        ExpectDevice(r, QStringLiteral("station-write"), QStringLiteral("station.ssid"), ssid);
        ExpectDevice(r, QStringLiteral("station-write"), QStringLiteral("station.security"), 2);
        ExpectDevice(r, QStringLiteral("station-write"), QStringLiteral("station.wpa_psk"), psk);
        ExpectDevice(r, QStringLiteral("station-write"), QStringLiteral("mode"), QStringLiteral("bridge"));
        return done(EOutcome::Success);
    }

    // Setup method: DHCP written here, or a fixed address on the next page.
    TFrameSetupMethod* method = m->FrameSetupMethod1;
    if (!plan.StaticIp) {
        ClickRadio(method->RBtnSetIPDHCP);
        o = Step(r, QStringLiteral("dhcp"), method->BtnNext, m->FrameSetWlMethod1, method, kConnectFailed,
            WriteLimits(4));
        if (o != EOutcome::Success) {
            return done(o);
        }
        ExpectDevice(r, QStringLiteral("dhcp"), QStringLiteral("ip.dhcp"), true);
    } else {
        ClickRadio(method->RBtnSetIP);
        Click(method->BtnNext);
        TFrameDevIPCfg* ip = m->FrameDevIPCfg1;
        if (m->CurrentPage != ip) {
            r.Violations << QStringLiteral("the fixed address choice did not lead to the IP page");
            return done(EOutcome::Violation);
        }
        const QString address = QStringLiteral("192.0.2.%1").arg(10 + plan.Number % 200);
        ip->IPEditIP->SetText(address);
        ip->IPEditMask->SetText(QStringLiteral("255.255.255.0"));
        ip->IPEditGateway->SetText(QStringLiteral("192.0.2.1"));
        o = Step(r, QStringLiteral("static-ip"), ip->BtnNext, m->FrameSetWlMethod1, ip, kConnectFailed,
            WriteLimits(4));
        if (o != EOutcome::Success) {
            return done(o);
        }
        ExpectDevice(r, QStringLiteral("static-ip"), QStringLiteral("ip.dhcp"), false);
        ExpectDevice(r, QStringLiteral("static-ip"), QStringLiteral("ip.address"), address);
        ExpectDevice(
            r, QStringLiteral("static-ip"), QStringLiteral("ip.netmask"), QStringLiteral("255.255.255.0"));
        ExpectDevice(
            r, QStringLiteral("static-ip"), QStringLiteral("ip.gateway"), QStringLiteral("192.0.2.1"));
    }

    TFrameSetWlMethod* wlMethod = m->FrameSetWlMethod1;
    if (plan.Road == ERoad::ApWps) {
        ClickRadio(wlMethod->RBtnWPS);
        Click(wlMethod->BtnNext);
        TFrameWPSMethod* wps = m->FrameWPSMethod1;
        if (m->CurrentPage != wps) {
            r.Violations << QStringLiteral("WPS did not lead to the WPS page");
            return done(EOutcome::Violation);
        }
        ClickRadio(wps->RBtnPBC);
        // The count is read before the step, because only its increase shows that this walk ran
        // WPS.
        const int runsBefore = StateAt(QStringLiteral("wps_runs")).toInt();
        o = Step(
            r, QStringLiteral("wps"), wps->BtnNext, m->FrameSuccess1, wps, kConnectFailed, WriteLimits(4));
        if (o != EOutcome::Success) {
            return done(o);
        }
        // The device ran WPS (once more) and reported it configured.
        if (StateAt(QStringLiteral("wps_runs")).toInt() <= runsBefore) {
            r.Violations << QStringLiteral("wps moved on, but the device ran no WPS");
        }
        ExpectDevice(r, QStringLiteral("wps"), QStringLiteral("last_wps_status"), 34);
        return done(EOutcome::Success);
    }

    // Manual profile.
    ClickRadio(wlMethod->RBtnManual);
    Click(wlMethod->BtnNext);
    TFrameWlProfile* host = m->FrameWlProfile1;
    if (m->CurrentPage != host || host->SubPage() != host->FrameWlProfSSID1) {
        r.Violations << QStringLiteral("Manual did not lead to the SSID page");
        return done(EOutcome::Violation);
    }
    const QString ssid = QStringLiteral("soak-%1").arg(plan.Number);
    host->FrameWlProfSSID1->EdtSSID->setText(ssid);
    Click(host->FrameWlProfSSID1->BtnNext);
    Click(host->FrameWlProfWlMode1->BtnNext);
    Choose(host->FrameWlProfSecurity1->CmbSecurity, plan.Security);
    Click(host->FrameWlProfSecurity1->BtnNext);
    QString key;
    if (plan.Security == 1) {
        // The key is "k" followed by Number % 10000 padded to four digits. For example, walk 42
        // gives "k0042".
        key = QStringLiteral("k%1").arg(plan.Number % 10000, 4, 10, QLatin1Char('0'));
        Choose(host->FrameWlProfWEP1->CmbWEP, 0);
        host->FrameWlProfWEP1->CmbWEPSelect();
        host->FrameWlProfWEP1->EdtKey1->setText(key);
        Click(host->FrameWlProfWEP1->BtnNext);
    } else if (plan.Security == 2) {
        key = QStringLiteral("soak-passphrase-%1").arg(plan.Number);
        host->FrameWlProfPSK1->EdtPassphrase->setText(key);
        Click(host->FrameWlProfPSK1->BtnNext);
    }
    if (host->SubPage() != host->FrameWlProfConfirm1) {
        r.Violations << QStringLiteral("the profile pages did not lead to the confirmation page");
        return done(EOutcome::Violation);
    }
    o = Step(r, QStringLiteral("wireless-write"), host->FrameWlProfConfirm1->BtnNext, m->FrameSuccess1,
        host->FrameWlProfConfirm1, kConnectFailed, WriteLimits(4));
    if (o != EOutcome::Success) {
        return done(o);
    }
    const QString w = QStringLiteral("wireless-write");
    ExpectDevice(r, w, QStringLiteral("wireless.ssid"), ssid);
    ExpectDevice(r, w, QStringLiteral("wireless.security"), plan.Security);
    ExpectDevice(r, w, QStringLiteral("wireless.wireless_mode"), 9);
    if (plan.Security == 1) {
        ExpectDevice(r, w, QStringLiteral("wireless.wep_key"), key);
        ExpectDevice(r, w, QStringLiteral("wireless.wep_key_length"), 0);
    } else if (plan.Security == 2) {
        ExpectDevice(r, w, QStringLiteral("wireless.wpa_psk"), key);
    }
    ExpectDevice(r, w, QStringLiteral("mode"), QStringLiteral("ap"));
    return done(EOutcome::Success);
}

CSoakTotals CSoakFixture::RunSoak(int defaultWalks)
{
    // Unset or unreadable variables use these defaults: the fixed seed, `defaultWalks`, no single
    // walk, and a 120 s bound per walk.
    const unsigned long long seed = EnvNumber("QRX_SOAK_SEED", 20261213);
    const int walks = int(EnvNumber("QRX_SOAK_WALKS", static_cast<unsigned long long>(defaultWalks)));
    const int only = int(EnvNumber("QRX_SOAK_ONLY", 0));
    m_walkBoundMs = int(EnvNumber("QRX_SOAK_WALK_BOUND_S", 120)) * 1000;
    std::printf("soak: seed %llu, %d walks%s (QRX_SOAK_SEED, QRX_SOAK_WALKS, QRX_SOAK_ONLY replay them)\n",
        seed, only > 0 ? 1 : walks, only > 0 ? qPrintable(QStringLiteral(", only walk %1").arg(only)) : "");
    std::fflush(stdout);

    CSoakTotals t;
    // A walk past its bound: the modal dialogs in the way are closed so the test can report it.
    QTimer watchdog;
    // Checked every 500 ms; fires at most once per walk, since `m_hung` is reset only when the
    // next walk starts.
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
        if (!m_hung && m_walkClock.isValid() && m_walkClock.elapsed() > m_walkBoundMs) {
            m_hung = true;
            // Closes stacked modal dialogs from the top down. It stops at a modal that is not a
            // dialog or is the main window.
            while (QWidget* modal = QApplication::activeModalWidget()) {
                auto* dialog = qobject_cast<QDialog*>(modal);
                if (!dialog || modal == Main()) {
                    break;
                }
                dialog->done(2);
                ProcessEvents();
            }
        }
    });
    watchdog.start(500);

    RunWizard([&] {
        if (!ReachDeviceList()) {
            ADD_FAILURE() << "the wizard did not reach the device list";
            return;
        }
        CSoakPlan plan(seed);
        // Walks before the chosen one are still drawn, so the generator reaches walk N in the same
        // state as in a full run and replays it exactly.
        for (int k = 1; k <= (only > 0 ? only : walks); ++k) {
            const CWalkPlan p = plan.Next();
            if (only > 0 && k != only) {
                continue;
            }
            QString why;
            // A relay that cannot start ends the whole soak, since no walk can run without the
            // network.
            if (!m_net.StartRelay(p.RelaySeed, p.Impairment.Args, why)) {
                ADD_FAILURE() << why.toStdString();
                return;
            }
            m_walkClock.start();
            m_hung = false;
            CWalkResult r = Walk(p);
            // The way back to the device list shows the program still answers.
            if (!m_hung && !BackToDeviceList(r)) {
                r.Outcome = EOutcome::Violation;
            }
            if (!r.Violations.isEmpty()) {
                r.Outcome = EOutcome::Violation;
            }
            // No password in any datagram.
            const auto& payloads = m_capture->Payloads();
            // Only datagrams captured since the previous walk are searched; `m_payloadsSeen` then
            // moves past them.
            for (std::size_t i = m_payloadsSeen; i < payloads.size(); ++i) {
                if (payloads[i].contains(kPassword.toUtf8())) {
                    r.Outcome = EOutcome::Violation;
                    r.Violations << QStringLiteral("the password in a datagram");
                }
            }
            m_payloadsSeen = payloads.size();
            // The relay restarts with an empty line buffer for each walk, so these lines count
            // this walk's impairments only.
            const QStringList impaired = m_net.RelayLines();
            ++t.Walks;
            ++t.Impairments[p.Impairment.Kind];
            for (const QString& l : impaired) {
                t.Lost += l.contains(QLatin1String(" lost ")) ? 1 : 0;
                t.Duplicated += l.contains(QLatin1String(" duplicated")) ? 1 : 0;
                t.Corrupted += l.contains(QLatin1String(" corrupted")) ? 1 : 0;
            }
            QString outcome;
            switch (r.Outcome) {
            case EOutcome::Success:
                ++t.Successes;
                outcome = QStringLiteral("success");
                break;
            case EOutcome::Failure:
                ++t.Failures;
                ++t.FailedAt[r.Where];
                outcome = QStringLiteral("failed as specified at ") + r.Where;
                break;
            case EOutcome::Violation:
                ++t.Violations;
                outcome = QStringLiteral("VIOLATION: ") + r.Violations.join(QStringLiteral("; "));
                break;
            }
            if (!r.Notes.isEmpty()) {
                outcome += QStringLiteral(" (%1)").arg(r.Notes.join(QStringLiteral("; ")));
            }
            std::printf("walk %d: %s under %s (relay seed %llu, %.1f s): %s\n", p.Number,
                qPrintable(p.RoadText()), qPrintable(p.Impairment.Text()), p.RelaySeed,
                double(m_walkClock.elapsed()) / 1000.0, qPrintable(outcome));
            std::fflush(stdout);
            // The next walk starts with Refresh on the device list, so a hang or any other page
            // ends the run.
            if (m_hung || Main()->CurrentPage != Main()->FrameDevList1) {
                ADD_FAILURE() << "the soak cannot go on after walk " << p.Number;
                return;
            }
        }
    });
    watchdog.stop();
    // Invalidating the clock keeps the watchdog's time check from firing after the run.
    m_walkClock.invalidate();
    return t;
}

} // namespace soak
