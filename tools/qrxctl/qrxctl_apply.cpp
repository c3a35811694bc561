/*
 * Brings every device of an inventory to the state its entry asks for and prints one report row
 * per entry or device. CmdApply reads the inventory, runs one discovery, pairs each answering
 * device with its entry and hands the pairs to CApplyRun, which works many devices at once. For
 * each device CApplyRun calls back PlanDevice, which loads that device's configuration as read
 * into g_Var and runs the wizard's page rules to fill the job's plan. Since PlanDevice writes
 * g_Var and Opt, its calls for different devices share that state.
 */
#include "apply_run.h"
#include "inventory.h"
#include "qrxctl.h"
#include "qrxctl_shared.h"

#include "app/globalvar.h"
#include "app/utils.h"
#include "app/validation.h"
#include "protocol/fleetudp.h"
#include "protocol/formudp.h"
#include "protocol/iphelp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// qrxctl apply: every device of an inventory brought to its state. The devices are handled many
// at a time (CApplyRun), each through the wizard's own exchanges over its own session; this file
// works out what each device is to get, with the wizard's pages' own rules, and prints the report.

using namespace qrxctl_detail;

namespace {

// The IP configuration the entry asks for, starting from the device's.
tag_IP_CONFIG WantedIp(const CInvEntry& e, const tag_IP_CONFIG& device)
{
    // An unset Dhcp keeps the device's configuration as it is; true switches it to DHCP and leaves
    // the stored addresses untouched.
    tag_IP_CONFIG ip = device;
    if (!e.Dhcp) {
        return ip;
    }
    if (*e.Dhcp) {
        ip.IP_MODE = 1;
        return ip;
    }
    // The IP settings page: a static address; an empty gateway is stored as 0.
    CIpBoxes address, mask, gateway;
    ParseDottedBoxes(e.Ip, address);
    ParseDottedBoxes(e.Mask, mask);
    ParseDottedBoxes(e.Gateway, gateway);
    ip.IP_MODE = 0;
    ip.LAN_IP = address.Value();
    ip.LAN_NETMASK = mask.Value();
    ip.LAN_GATEWAY = gateway.AllEmpty() ? 0 : gateway.Value();
    return ip;
}

bool IsTerminal()
{
    // True when standard error is a terminal, so the progress line can be redrawn in place.
    return isatty(fileno(stderr)) != 0;
}

} // namespace

void TQrxCtl::PlanDevice(CApplyJob& job, bool first)
{
    // The pages run on the device's configuration as read: it stands in g_Var while they do.
    const CInvEntry& entry = *job.Entry;
    const CFleetSession& s = *job.Session;
    CApplyPlan& plan = job.Plan;
    // PrepareWirelessProfile below reads these globals, so they must hold this device's values
    // before it runs.
    g_Var.SelectedDevice = *job.Device;
    g_Var.DevIPConfig = s.Ip;
    g_Var.DevWlConfig = s.Wl;
    g_Var.DeviceMode = s.Mode;
    g_Var.ResetWlConfig(g_Var.NewWlConfig);

    // With no mode in the entry the device keeps its own, so ModeChange is then false.
    plan.Mode = entry.Mode.value_or(s.Mode);
    plan.ModeChange = plan.Mode != s.Mode;
    plan.ApMode = plan.Mode == DEVICE_AP;
    plan.Ip = WantedIp(entry, s.Ip);
    plan.IpChange = !ApplySameIp(plan.Ip, s.Ip);
    plan.IpError.clear();
    if (plan.IpChange && !*entry.Dhcp) {
        // The IP page refuses the computer's own address, as the device's replies saw it.
        CIpBoxes address, mask, gateway;
        ParseDottedBoxes(entry.Ip, address);
        ParseDottedBoxes(entry.Mask, mask);
        ParseDottedBoxes(entry.Gateway, gateway);
        const CCheckResult check = ValidateIP(address, mask, gateway, s.LocalIP());
        if (!check.Ok()) {
            plan.IpError = check.Text();
        }
    }
    plan.WlChange = false;
    QString wlWhy;
    if (entry.HasWireless) {
        const CInvWireless& w = entry.Wireless;
        const QString devSsid = FieldToText(s.Wl.WL_SSID, sizeof(s.Wl.WL_SSID));
        // With no security given, an access point keeps its current security, while a station
        // profile starts from 0 (none).
        const int security = w.Security.value_or(plan.ApMode ? s.Wl.WL_SECURITY_MODE : 0);
        if (!plan.ApMode && !w.Ssid) {
            plan.Error = QStringLiteral("the station profile needs wireless.ssid");
        } else if (security != 0 && !w.Key) {
            plan.Error = QStringLiteral("the device does not report its key: give wireless.key");
        } else if (!plan.ApMode && security == 1 && w.Auth.value_or(-1) == 2) {
            plan.Error = QStringLiteral("The authentication \"auto\" is offered in access-point mode only.");
        }
        // A job with an error gets no wireless plan and no list of changes.
        if (!plan.Error.isEmpty()) {
            return;
        }
        // The wireless options are put into Opt because PrepareWirelessProfile builds the profile
        // from Opt.
        Opt.Ssid = w.Ssid.value_or(devSsid);
        Opt.WirelessMode = w.WirelessMode.value_or(s.Wl.WL_MODE);
        Opt.Security = security;
        Opt.Key = w.Key.value_or(QString());
        Opt.KeyLength = w.KeyLength.value_or(0);
        Opt.Auth = w.Auth.value_or(-1);
        Opt.WpaMode = w.WpaMode.value_or(-1);
        // The device does not report these values, so they can never be seen as equal and force a
        // write on every run.
        if (!plan.ApMode) {
            wlWhy = QStringLiteral("station profile not readable: written each run");
        } else if (security != 0) {
            wlWhy = QStringLiteral("key not readable: written each run");
        } else if (w.WirelessMode) {
            wlWhy = QStringLiteral("wireless mode not readable: written each run");
        }
        plan.WlChange = !wlWhy.isEmpty() || Opt.Ssid != devSsid || security != s.Wl.WL_SECURITY_MODE;
        // The SSID, wireless mode and security pages, in the mode the device will work in.
        g_Var.DeviceMode = plan.Mode;
        // The profile is built for the mode the device will be in, so a mode change together with
        // wireless settings gets the profile of the new mode.
        PrepareWirelessProfile();
        plan.Wl = g_Var.NewWlConfig;
        // The key is not kept in Opt once it has been copied into the plan.
        Opt.Key.clear();
    }
    // Only the first call for a job fills the report's list of changes.
    if (!first) {
        return;
    }
    QStringList& changes = job.Row.Changes;
    changes.clear();
    if (plan.ModeChange) {
        changes.push_back(QStringLiteral("mode %1 -> %2").arg(ModeName(s.Mode), ModeName(plan.Mode)));
    }
    if (plan.IpChange) {
        changes.push_back(QStringLiteral("ip %1 -> %2").arg(ApplyIpText(s.Ip), ApplyIpText(plan.Ip)));
    }
    if (plan.WlChange) {
        QString text = QStringLiteral("%1 profile \"%2\" %3")
                           .arg(plan.ApMode ? QStringLiteral("access-point") : QStringLiteral("station"),
                               Opt.Ssid, ApplySecurityName(Opt.Security));
        if (!wlWhy.isEmpty()) {
            text += QStringLiteral(" (%1)").arg(wlWhy);
        }
        changes.push_back(text);
    }
}

int TQrxCtl::CmdApply()
{
    CInventory inventory;
    QStringList errors;
    if (!ReadInventory(Opt.Inventory, inventory, errors)) {
        for (const QString& e : errors) {
            PrintError(e);
        }
        return EXIT_USAGE;
    }

    // One discovery for the whole run.
    std::vector<tag_DEV_INFO> devices;
    // The result of the discovery is not checked: with no answers, every entry that is not
    // AnyDevice is reported as missing.
    Discover(devices);
    std::vector<CApplyRow> rows;
    std::vector<std::pair<const tag_DEV_INFO*, const CInvEntry*>> work;
    // The work list keeps discovery order, and inventory.ForDevice picks each device's entry.
    for (const tag_DEV_INFO& dev : devices) {
        if (const CInvEntry* e = inventory.ForDevice(dev.DevMAC)) {
            work.emplace_back(&dev, e);
        }
    }
    // An AnyDevice entry never counts as missing, even when no device answered.
    for (const CInvEntry& e : inventory.Entries) {
        const bool found = e.AnyDevice
            || std::any_of(devices.begin(), devices.end(),
                [&e](const tag_DEV_INFO& d) { return std::memcmp(d.DevMAC, e.Mac, 6) == 0; });
        if (!found) {
            rows.push_back({ MacToText(e.Mac), QString(), QStringLiteral("missing"), {},
                QStringLiteral("did not answer the discovery") });
        }
    }

    const bool terminal = IsTerminal();
    const int missing = int(rows.size());
    // Missing devices count as failed from the start. For example, with 10 jobs, 3 done, 1 failed
    // and 2 missing, the line reads "3 done, 3 failed, 6 left".
    auto progress = [&](int done, int failed, bool last) {
        const QString text = QStringLiteral("apply: %1 done, %2 failed, %3 left")
                                 .arg(done)
                                 .arg(failed + missing)
                                 .arg(int(work.size()) - done - failed);
        // On a terminal, "\r" redraws one line for every update; otherwise only the final line is
        // printed.
        if (terminal) {
            std::fprintf(stderr, "\r%s%s", text.toUtf8().constData(), last ? "\n" : "");
        } else if (last) {
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        }
        std::fflush(stderr);
    };
    // Many devices at once, each through its own session over the engine's sockets.
    CApplyRun::Options options;
    options.Jobs = Opt.Jobs;
    options.Retries = Opt.Retries;
    options.PlanOnly = Opt.Plan;
    options.Password = Password;
    int done = 0, failed = 0;
    {
        // The run lives only within this block. Its progress callback stores the counts in done
        // and failed by reference, so the final progress line below uses the last counts reported.
        CApplyRun run(
            Engine.get(), options, [this](CApplyJob& job, bool first) { PlanDevice(job, first); },
            [&](int d, int f) {
                done = d;
                failed = f;
                progress(done, failed, false);
            });
        for (const auto& [dev, entry] : work) {
            run.Add(dev, entry);
        }
        // The rows of the run come after the rows of the missing devices, which is why rows are
        // rotated further down.
        for (CApplyRow& row : run.Run()) {
            rows.push_back(std::move(row));
        }
    }
    progress(done, failed, true);
    // From here on, failed also counts the missing devices, so a missing device alone makes the
    // exit code EXIT_DEVICE.
    failed += missing;
    // The password in g_Var is cleared once all sessions have ended.
    g_Var.Password.clear();
    // Missing devices first in the list above; the report keeps the devices in discovery order.
    std::rotate(rows.begin(), rows.begin() + missing, rows.end());

    if (Opt.Json) {
        QJsonArray list;
        for (const CApplyRow& r : rows) {
            QJsonObject o { { QStringLiteral("mac"), r.Mac }, { QStringLiteral("name"), r.Name },
                { QStringLiteral("result"), r.Result },
                { QStringLiteral("changes"), QJsonArray::fromStringList(r.Changes) } };
            // The message key is left out of the JSON object when the row has no message.
            if (!r.Message.isEmpty()) {
                o.insert(QStringLiteral("message"), r.Message);
            }
            list.append(o);
        }
        PrintOut(JsonText(QJsonDocument(
            QJsonObject { { QStringLiteral("plan"), Opt.Plan }, { QStringLiteral("devices"), list },
                { QStringLiteral("done"), done }, { QStringLiteral("failed"), failed } })));
    } else {
        // Four is the width of the "NAME" heading, and two more columns keep the results apart
        // from the longest name.
        int nameWidth = 4;
        for (const CApplyRow& r : rows) {
            nameWidth = std::max(nameWidth, int(r.Name.size()));
        }
        QStringList lines;
        lines.push_back(Padded(QStringLiteral("MAC"), 19) + Padded(QStringLiteral("NAME"), nameWidth + 2)
            + Padded(QStringLiteral("RESULT"), 12) + QStringLiteral("CHANGES"));
        for (const CApplyRow& r : rows) {
            QString detail = r.Changes.join(QStringLiteral("; "));
            if (!r.Message.isEmpty()) {
                // A message follows the changes after "; ", or stands alone when there are no
                // changes.
                detail = detail.isEmpty() ? r.Message : detail + QStringLiteral("; ") + r.Message;
            }
            lines.push_back(
                Padded(r.Mac, 19) + Padded(r.Name, nameWidth + 2) + Padded(r.Result, 12) + detail);
        }
        PrintOut(lines.join(QLatin1Char('\n')));
    }
    return failed == 0 ? EXIT_OK : EXIT_DEVICE;
}
