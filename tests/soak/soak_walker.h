// The soak's walker: the whole wizard (real widgets, QTest clicks, the program's windows as
// start-up makes them) against qrx-apsim in a namespace of its own behind qrx-impair. Every walk
// starts on the device list page with Refresh and ends, after its last step, back on that page by
// the pages' own Back buttons, so the next walk goes on in the same process with the same windows.
//
// Each step that talks to the device is judged by its outcome:
//  - moved on: no message, the next page, and the device then holds what the step wrote;
//  - failed as the pages promise: exactly the one message of that page, and the page kept;
//  - anything else, a request sent more often than the pages allow (counted at the emulator, less
//    the copies the relay made), or a walk past its time bound, is a violation.
#pragma once

#include "../e2e/e2e_fixture.h"
#include "soak_network.h"
#include "soak_plan.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <map>
#include <memory>

class TFrameBase;

namespace soak {

enum class EOutcome { Success, Failure, Violation };

struct CWalkResult
{
    EOutcome Outcome = EOutcome::Violation;
    QString Where; // the step that ended the walk
    QStringList Violations;
    QStringList Notes; // what the walk met on its way, printed with its outcome
};

struct CSoakTotals
{
    int Walks = 0, Successes = 0, Failures = 0, Violations = 0;
    std::map<QString, int> Impairments; // kind -> walks
    std::map<QString, int> FailedAt; // step -> walks that failed there as promised
    long Lost = 0, Duplicated = 0, Corrupted = 0;
};

class CSoakFixture : public e2e::CWalkFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the walks of the plan (QRX_SOAK_SEED, QRX_SOAK_WALKS, QRX_SOAK_ONLY) in one wizard.
    CSoakTotals RunSoak(int defaultWalks);
    CSoakNetwork& Net() { return m_net; }

private:
    CWalkResult Walk(const CWalkPlan& plan);
    // The bridge's WPS road, from the site survey page on.
    EOutcome BridgeWps(CWalkResult& r, const CWalkPlan& plan);
    // The WPS survey dialog the WPS page's Select opens: a network chosen, or Cancel when the
    // search found none.
    void ChooseInWpsSurvey(CWalkResult& r);
    bool ReachDeviceList();
    bool BackToDeviceList(CWalkResult& r);

    // One step: clicks the button and judges the outcome. moved and kept tell the pages apart;
    // failText is the message of a promised failure (empty: the page fails without a message);
    // limits: the most requests of each command byte the step may send (others: none).
    EOutcome Step(CWalkResult& r, const QString& what, QAbstractButton* button, TFrameBase* movedTo,
        TFrameBase* keptOn, const QString& failText, const std::map<int, int>& limits);
    void CheckRequests(CWalkResult& r, const QString& what, const std::map<int, int>& limits);
    // Waits until the engine is idle and the network has been quiet for a moment.
    void Settle();
    void Mark();
    // The device's state; a difference from what the walk wrote is a violation.
    void ExpectDevice(CWalkResult& r, const QString& what, const QString& path, const QJsonValue& want);
    QJsonValue StateAt(const QString& path);
    TFrameBase* Shown() const; // the page on show, the profile host's sub-page for the host
    static QString PageNameOf(TFrameBase* page);

    CSoakNetwork m_net;
    std::unique_ptr<e2e::CLoopbackCapture> m_capture; // every datagram on the wizard's adapter
    QElapsedTimer m_walkClock;
    int m_walkBoundMs = 120000;
    bool m_hung = false;
    int m_wpsRuns = 0;
    std::size_t m_payloadsSeen = 0;
};

} // namespace soak
