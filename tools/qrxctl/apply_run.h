// The devices of qrxctl apply, many at a time: each device is a job that goes through the
// wizard's exchanges (login and read, then mode, IP and wireless profile, each written, paused
// and read back) over its own session of the fleet layer; up to Jobs of them run at once on the
// one event loop, and a job that fails ends alone.
#pragma once

#include "protocol/codec/records.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CFleetSession;
struct CFleetReply;
class TFleetUDP;
class TFormUDP;
class TTimer;
struct CInvEntry;

// One row of the report.
struct CApplyRow
{
    QString Mac, Name;
    QString Result; // configured, unchanged, planned, failed, missing
    QStringList Changes;
    QString Message;
};

// What a device is to get, worked out from its configuration as read.
struct CApplyPlan
{
    int Mode = DEVICE_AP;
    bool ModeChange = false;
    tag_IP_CONFIG Ip {};
    bool IpChange = false;
    QString IpError; // the IP page's refusal of the static address, checked before it is written
    bool WlChange = false;
    bool ApMode = true;
    tag_WL_CONFIG Wl {};
    QString Error; // an entry the device's state makes impossible
};

class CApplyRun;

struct CApplyJob
{
    const tag_DEV_INFO* Device = nullptr;
    const CInvEntry* Entry = nullptr;
    CApplyRow Row;
    CFleetSession* Session = nullptr;
    CApplyPlan Plan;

    // The write in progress and its policy.
    std::function<void(CApplyJob& job)> SendWrite;
    std::function<void(CApplyJob& job)> AfterWrite;
    void (CApplyRun::*ResumeNext)(CApplyJob&) = nullptr;
    bool RetryLogin = false;
    int WriteRetries = 0, LoginRetries = 0, ReadRetries = 0;
    std::unique_ptr<TTimer> Pause;
};

// Shared by the plan and the runner.
QString ApplyIpText(const tag_IP_CONFIG& ip);
bool ApplySameIp(const tag_IP_CONFIG& a, const tag_IP_CONFIG& b);
QString ApplySecurityName(int code);

class CApplyRun
{
public:
    struct Options
    {
        int Jobs = 32;
        int Retries = 3;
        bool PlanOnly = false;
        QString Password; // for entries without one
    };
    // Fills job.Plan and job.Row.Changes from the session's configuration as read; first is true
    // for the read after the login (the one the report's changes come from).
    using Planner = std::function<void(CApplyJob& job, bool first)>;
    // Called after each device, with the counts so far.
    using Progress = std::function<void(int done, int failed)>;

    CApplyRun(TFormUDP* engine, Options options, Planner planner, Progress progress);
    ~CApplyRun();

    void Add(const tag_DEV_INFO* device, const CInvEntry* entry);
    // Runs every job to its end; the rows in the order the jobs were added.
    std::vector<CApplyRow> Run();

    // The fleet layer (for tests of the order of events).
    TFleetUDP* Fleet() const { return m_fleet.get(); }

private:
    void StartNext();
    void Start(CApplyJob& job);
    // The login page: login, then the whole configuration; time-outs sent again up to the
    // retries, a refusal final.
    void SendLogin(CApplyJob& job);
    void SendRead(CApplyJob& job);
    void AfterRead(CApplyJob& job);
    // The operating mode page: write, read back, pause; one login again after a lapsed login
    // or the write's time-out.
    void ModeStart(CApplyJob& job);
    void ModeLogin(CApplyJob& job);
    void ModeWrite(CApplyJob& job);
    void ModeRead(CApplyJob& job);
    void ModeCheck(CApplyJob& job);
    void IpStep(CApplyJob& job);
    void WirelessStep(CApplyJob& job);
    // The confirmation's write (job.SendWrite): a pause and the read-back follow, then
    // job.AfterWrite; a lapsed login or the first time-out of the write logs in again and writes
    // once more; further time-outs of the write, the login or the read are sent again up to the
    // retries.
    void WriteAndReadBack(CApplyJob& job);
    void WriteStart(CApplyJob& job);
    void WriteLogin(CApplyJob& job);
    void OnWriteReply(CApplyJob& job, const CFleetReply& reply);
    void WriteRead(CApplyJob& job);
    void PauseThen(CApplyJob& job, std::uint32_t ms, void (CApplyRun::*next)(CApplyJob&));
    // A pause after a write: a device on the common port is logged out for it (so that the
    // others' exchanges go on meanwhile) and logged in again before next.
    void PauseAside(CApplyJob& job, void (CApplyRun::*next)(CApplyJob&));
    void Resume(CApplyJob& job, void (CApplyRun::*next)(CApplyJob&));
    void ResumeStep(CApplyJob& job);
    void Fail(CApplyJob& job, const QString& message);
    void End(CApplyJob& job, const QString& result);

    Options m_opt;
    Planner m_planner;
    Progress m_progress;
    std::unique_ptr<TFleetUDP> m_fleet;
    std::vector<std::unique_ptr<CApplyJob>> m_jobs;
    std::size_t m_next = 0;
    int m_running = 0;
    int m_done = 0;
    int m_failed = 0;
    int m_ended = 0;
};
