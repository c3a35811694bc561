/*
 * Configures a batch of devices in parallel over one fleet layer, and Run waits on a nested event
 * loop until every job has ended. Each job is a chain of asynchronous callbacks: login and a full
 * read, then the planner decides the changes. An optional mode change is written, paused and
 * checked, after which the planner runs again. The IP and wireless steps share one
 * write-and-read-back path, parameterised by the job's SendWrite and AfterWrite. Every path
 * finishes in End, which closes the session, updates the counts, starts the next waiting job and
 * reports progress.
 */
#include "apply_run.h"

#include "inventory.h"
#include "qrxctl_shared.h"

#include "app/debug.h"
#include "app/utils.h"
#include "app/validation.h"
#include "platform/core/timer.h"
#include "protocol/fleetudp.h"
#include "protocol/formudp.h"

#include <QEventLoop>

#include <cstring>

using namespace qrxctl_detail;

namespace {

// Indexed by the security code; only codes 0 to 2 have a name.
const char* const SECURITY_NAMES[] = { "none", "wep", "wpa-psk" };

} // namespace

QString ApplySecurityName(int code)
{
    return code >= 0 && code < 3 ? QString::fromLatin1(SECURITY_NAMES[code]) : QStringLiteral("unknown");
}

// IP_MODE 1 is shown as "dhcp" without its addresses; any other mode prints address/mask and
// gateway.
QString ApplyIpText(const tag_IP_CONFIG& ip)
{
    if (ip.IP_MODE == 1) {
        return QStringLiteral("dhcp");
    }
    return QStringLiteral("%1/%2 gateway %3")
        .arg(IpToText(ip.LAN_IP), IpToText(ip.LAN_NETMASK), IpToText(ip.LAN_GATEWAY));
}

// With IP_MODE 1 on both sides, the addresses are ignored. Used both to skip an unneeded IP write
// and to judge the read-back.
bool ApplySameIp(const tag_IP_CONFIG& a, const tag_IP_CONFIG& b)
{
    if (a.IP_MODE != b.IP_MODE) {
        return false;
    }
    return a.IP_MODE == 1
        || (a.LAN_IP == b.LAN_IP && a.LAN_NETMASK == b.LAN_NETMASK && a.LAN_GATEWAY == b.LAN_GATEWAY);
}

CApplyRun::CApplyRun(TFormUDP* engine, Options options, Planner planner, Progress progress)
    : m_opt(std::move(options))
    , m_planner(std::move(planner))
    , m_progress(std::move(progress))
    , m_fleet(std::make_unique<TFleetUDP>(engine))
{
}

CApplyRun::~CApplyRun() = default;

// Keeps only pointers to the device and the inventory entry, so both must outlive Run. The MAC and
// name are filled now so a failed job still reports them. Jobs are held by unique_ptr so the job
// references captured in callbacks stay valid as the vector grows.
void CApplyRun::Add(const tag_DEV_INFO* device, const CInvEntry* entry)
{
    auto job = std::make_unique<CApplyJob>();
    job->Device = device;
    job->Entry = entry;
    job->Row.Mac = MacToText(device->DevMAC);
    job->Row.Name = FieldToText(device->DevName, sizeof(device->DevName));
    m_jobs.push_back(std::move(job));
}

// Wraps m_progress so that, after each End, the loop quits once every job has ended. Exec is
// entered only if jobs are still open after StartNext, because a quit issued before exec would not
// stop a later exec. With no jobs, the result is empty.
std::vector<CApplyRow> CApplyRun::Run()
{
    if (!m_jobs.empty()) {
        QEventLoop loop;
        // The caller's callback is captured by value, so the wrapper calls it and not itself.
        m_progress = [progress = m_progress, &loop, this](int done, int failed) {
            if (progress) {
                progress(done, failed);
            }
            if (m_ended == int(m_jobs.size())) {
                loop.quit();
            }
        };
        StartNext();
        if (m_ended < int(m_jobs.size())) {
            loop.exec();
        }
    }
    std::vector<CApplyRow> rows;
    // The rows follow the order of Add, whatever order the jobs finished in.
    for (const std::unique_ptr<CApplyJob>& job : m_jobs) {
        rows.push_back(job->Row);
    }
    return rows;
}

// Fills free slots up to m_opt.Jobs. It is called once from Run and again from every End, so a
// finished job's slot is refilled at once.
void CApplyRun::StartNext()
{
    while (m_running < m_opt.Jobs && m_next < m_jobs.size()) {
        CApplyJob& job = *m_jobs[m_next++];
        ++m_running;
        Start(job);
    }
}

// The entry's own password wins over the option's. The retry counters are reset here for the login
// and the first read.
void CApplyRun::Start(CApplyJob& job)
{
    // "Configure" on the device list, then the login page with the entry's password.
    job.Session = m_fleet->Open(job.Device->DevMAC, job.Entry->Password.value_or(m_opt.Password));
    job.LoginRetries = m_opt.Retries;
    job.ReadRetries = m_opt.Retries;
    SendLogin(job);
}

// ---------------------------------------------------------------------------------------------
// The steps of one device
// ---------------------------------------------------------------------------------------------

void CApplyRun::SendLogin(CApplyJob& job)
{
    // Time-outs are resent while LoginRetries stays positive after the decrement: Retries 3 allows
    // three resends, four attempts in all. A refusal (Result 0) fails at once.
    m_fleet->Login(job.Session, LOGIN_WAIT, [this, &job](const CFleetReply& r) {
        if (r.TimedOut && job.LoginRetries-- > 0) {
            SendLogin(job);
        } else if (r.TimedOut || r.Result == 0) {
            Fail(job, MessageText(msg::ER_LOGIN, msg::ER_LOGINText));
        } else {
            SendRead(job);
        }
    });
}

void CApplyRun::SendRead(CApplyJob& job)
{
    // Any reply that is not a time-out proceeds; its Result is not checked. Repeated time-outs end
    // with the login message.
    m_fleet->GetConfig(job.Session, GET_CONFIG_WAIT, [this, &job](const CFleetReply& r) {
        if (!r.TimedOut) {
            AfterRead(job);
        } else if (job.ReadRetries-- > 0) {
            SendRead(job);
        } else {
            Fail(job, MessageText(msg::ER_LOGIN, msg::ER_LOGINText));
        }
    });
}

// The planner runs with first set to true; it fills Plan and Row.Changes. A plan error, plan-only
// mode or an empty change list ends the job before anything is written.
void CApplyRun::AfterRead(CApplyJob& job)
{
    m_planner(job, true);
    if (!job.Plan.Error.isEmpty()) {
        Fail(job, job.Plan.Error);
        return;
    }
    if (m_opt.PlanOnly || job.Row.Changes.isEmpty()) {
        End(job, m_opt.PlanOnly ? QStringLiteral("planned") : QStringLiteral("unchanged"));
        return;
    }
    // The wizard's order: the mode first, then the IP settings, then the wireless profile.
    if (job.Plan.ModeChange) {
        // Allows one fresh login during the mode step.
        job.RetryLogin = true;
        ModeStart(job);
    } else {
        IpStep(job);
    }
}

// Logs in once more only if the session has lapsed and the allowance is unused; otherwise the job
// fails.
void CApplyRun::ModeStart(CApplyJob& job)
{
    if (job.Session->LoggedIn()) {
        ModeWrite(job);
    } else if (job.RetryLogin) {
        job.RetryLogin = false;
        ModeLogin(job);
    } else {
        Fail(job, MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
    }
}

void CApplyRun::ModeLogin(CApplyJob& job)
{
    // A single attempt: a time-out here is not resent.
    m_fleet->Login(job.Session, LOGIN_WAIT, [this, &job](const CFleetReply& r) {
        if (r.TimedOut || r.Result == 0) {
            Fail(job, MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
        } else {
            ModeWrite(job);
        }
    });
}

void CApplyRun::ModeWrite(CApplyJob& job)
{
    // A time-out with the allowance left goes through ModeLogin and writes once more. Once the
    // allowance is used, whether here or in ModeStart, a time-out fails the job.
    m_fleet->SetMode(job.Session, job.Plan.Mode, SET_MODE_WAIT, [this, &job](const CFleetReply& r) {
        if (r.TimedOut && job.RetryLogin) {
            job.RetryLogin = false;
            ModeLogin(job);
        } else if (r.TimedOut || r.Result == 0) {
            Fail(job, MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
        } else {
            ModeRead(job);
        }
    });
}

void CApplyRun::ModeRead(CApplyJob& job)
{
    // The read-back has no retries. The pause comes before ModeCheck, which compares what this
    // read left in the session.
    m_fleet->GetConfig(job.Session, GET_CONFIG_WAIT, [this, &job](const CFleetReply& r) {
        if (r.TimedOut) {
            Fail(job, MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
        } else {
            PauseAside(job, &CApplyRun::ModeCheck);
        }
    });
}

void CApplyRun::ModeCheck(CApplyJob& job)
{
    if (job.Session->Mode != job.Plan.Mode) {
        Fail(job,
            QStringLiteral("The device accepted the change but reports the mode %1.")
                .arg(ModeName(job.Session->Mode)));
        return;
    }
    // The IP and wireless steps start from the configuration the mode change left.
    m_planner(job, false);
    IpStep(job);
}

// Skips the write when the planned IP already matches the device. This is checked before IpError,
// so a refused address does not fail a device that already has the planned settings.
void CApplyRun::IpStep(CApplyJob& job)
{
    if (ApplySameIp(job.Plan.Ip, job.Session->Ip)) {
        WirelessStep(job);
        return;
    }
    if (!job.Plan.IpError.isEmpty()) {
        Fail(job, job.Plan.IpError);
        return;
    }
    // The write callbacks take the job as a parameter and capture only this; a time-out or reply
    // is routed through OnWriteReply.
    job.SendWrite = [this](CApplyJob& j) {
        m_fleet->IPSetting(
            j.Session, j.Plan.Ip, SETTING_WAIT, [this, &j](const CFleetReply& r) { OnWriteReply(j, r); });
    };
    job.AfterWrite = [this](CApplyJob& j) {
        if (!ApplySameIp(j.Plan.Ip, j.Session->Ip)) {
            Fail(j, QStringLiteral("read-back differs: ip %1").arg(ApplyIpText(j.Session->Ip)));
            return;
        }
        WirelessStep(j);
    };
    WriteAndReadBack(job);
}

// Ends as configured when no wireless change is planned. Otherwise ApMode selects the access-point
// or station write.
void CApplyRun::WirelessStep(CApplyJob& job)
{
    if (!job.Plan.WlChange) {
        End(job, QStringLiteral("configured"));
        return;
    }
    job.SendWrite = [this](CApplyJob& j) {
        auto done = [this, &j](const CFleetReply& r) { OnWriteReply(j, r); };
        if (j.Plan.ApMode) {
            m_fleet->WlSetting(j.Session, j.Plan.Wl, SETTING_WAIT, done);
        } else {
            m_fleet->WlStationSetting(j.Session, j.Plan.Wl, SETTING_WAIT, done);
        }
    };
    job.AfterWrite = [this](CApplyJob& j) {
        // The device reports the access-point profile's name and security, not the station's.
        const tag_WL_CONFIG& n = j.Plan.Wl;
        const tag_WL_CONFIG& d = j.Session->Wl;
        // Only an access-point write is compared, on the SSID bounded by the field size and on the
        // security code. A station write ends as configured once it has been read back.
        if (j.Plan.ApMode
            && (std::strncmp(n.WL_SSID, d.WL_SSID, sizeof(n.WL_SSID)) != 0
                || n.WL_SECURITY_MODE != d.WL_SECURITY_MODE)) {
            Fail(j,
                QStringLiteral("read-back differs: profile \"%1\" %2")
                    .arg(FieldToText(d.WL_SSID, sizeof(d.WL_SSID)), ApplySecurityName(d.WL_SECURITY_MODE)));
            return;
        }
        End(j, QStringLiteral("configured"));
    };
    WriteAndReadBack(job);
}

void CApplyRun::WriteAndReadBack(CApplyJob& job)
{
    job.RetryLogin = true;
    // Beyond the wizard's one write after a new login: the retries, for each kind.
    job.WriteRetries = std::max(0, m_opt.Retries - 1);
    job.LoginRetries = m_opt.Retries;
    job.ReadRetries = m_opt.Retries;
    WriteStart(job);
}

void CApplyRun::WriteStart(CApplyJob& job)
{
    if (job.Session->LoggedIn()) {
        job.SendWrite(job);
    } else if (job.RetryLogin) {
        job.RetryLogin = false;
        WriteLogin(job);
    } else {
        Fail(job, MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
    }
}

void CApplyRun::WriteLogin(CApplyJob& job)
{
    // Time-outs are resent on LoginRetries, a count shared with the logins Resume makes within the
    // same write step.
    m_fleet->Login(job.Session, LOGIN_WAIT, [this, &job](const CFleetReply& r) {
        if (r.TimedOut && job.LoginRetries-- > 0) {
            WriteLogin(job);
        } else if (r.TimedOut || r.Result == 0) {
            Fail(job, MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
        } else {
            WriteStart(job);
        }
    });
}

// The first time-out logs the session out and in again. WriteStart then repeats the write through
// SendWrite. Later time-outs resend directly while WriteRetries lasts. A refusal fails at once,
// and success pauses before the read-back.
void CApplyRun::OnWriteReply(CApplyJob& job, const CFleetReply& r)
{
    if (r.TimedOut) {
        if (job.RetryLogin) {
            job.RetryLogin = false;
            m_fleet->Logout(job.Session);
            WriteLogin(job);
        } else if (job.WriteRetries-- > 0) {
            job.SendWrite(job);
        } else {
            Fail(job, MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
        }
    } else if (r.Result == 0) {
        Fail(job, MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
    } else {
        PauseAside(job, &CApplyRun::WriteRead);
    }
}

// Time-outs are resent while ReadRetries lasts; any other reply hands over to AfterWrite.
void CApplyRun::WriteRead(CApplyJob& job)
{
    m_fleet->GetConfig(job.Session, GET_CONFIG_WAIT, [this, &job](const CFleetReply& r) {
        if (!r.TimedOut) {
            job.AfterWrite(job);
        } else if (job.ReadRetries-- > 0) {
            WriteRead(job);
        } else {
            Fail(job, MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
        }
    });
}

// One timer per job, created disabled and reused. OnTimer is replaced on each call, so only the
// latest continuation runs. It disables the timer first, so each pause fires once.
void CApplyRun::PauseThen(CApplyJob& job, std::uint32_t ms, void (CApplyRun::*next)(CApplyJob&))
{
    if (!job.Pause) {
        job.Pause = std::make_unique<TTimer>();
        job.Pause->SetEnabled(false);
    }
    job.Pause->OnTimer = [this, &job, next](TTimer* t) {
        t->SetEnabled(false);
        (this->*next)(job);
    };
    job.Pause->SetInterval(ms);
    job.Pause->SetEnabled(true);
}

// On the common port, the next step is stored in ResumeNext because ResumeStep has the fixed
// signature that PauseThen calls. The logout's reply is ignored: any answer, time-out included,
// leads to the pause and then to a fresh login in Resume.
void CApplyRun::PauseAside(CApplyJob& job, void (CApplyRun::*next)(CApplyJob&))
{
    if (job.Session->OwnPort() || !job.Session->LoggedIn()) {
        PauseThen(job, PUMPED_PAUSE, next);
        return;
    }
    job.ResumeNext = next;
    m_fleet->LogoutAndWait(job.Session, LOGIN_WAIT,
        [this, &job](const CFleetReply&) { PauseThen(job, PUMPED_PAUSE, &CApplyRun::ResumeStep); });
}

void CApplyRun::ResumeStep(CApplyJob& job)
{
    Resume(job, job.ResumeNext);
}

// Logs in only when the session has lapsed. Time-outs are resent on the job's LoginRetries, and a
// refusal fails the job.
void CApplyRun::Resume(CApplyJob& job, void (CApplyRun::*next)(CApplyJob&))
{
    if (job.Session->LoggedIn()) {
        (this->*next)(job);
        return;
    }
    m_fleet->Login(job.Session, LOGIN_WAIT, [this, &job, next](const CFleetReply& r) {
        if (r.TimedOut && job.LoginRetries-- > 0) {
            Resume(job, next);
        } else if (r.TimedOut || r.Result == 0) {
            Fail(job, MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
        } else {
            (this->*next)(job);
        }
    });
}

void CApplyRun::Fail(CApplyJob& job, const QString& message)
{
    job.Row.Message = message;
    End(job, QStringLiteral("failed"));
}

// The only place where the counts move, with m_failed or m_done chosen by the result text.
// StartNext runs before progress is reported, so a freed slot is refilled first. Run's loop quits
// only when m_ended reaches the job count, so each job's chain has to end here exactly once.
void CApplyRun::End(CApplyJob& job, const QString& result)
{
    job.Row.Result = result;
    m_fleet->Close(job.Session);
    (result == u"failed" ? m_failed : m_done)++;
    ++m_ended;
    --m_running;
    StartNext();
    if (m_progress) {
        m_progress(m_done, m_failed);
    }
}
