#include "qrxctl.h"
#include "qrxctl_shared.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/utils.h"
#include "app/validation.h"
#include "app/wizardrules.h"
#include "platform/core/clock.h"
#include "platform/core/timer.h"
#include "protocol/formudp.h"
#include "protocol/iphelp.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

// The receiver's life and the exchanges with the engine. The commands are in
// qrxctl_commands.cpp and qrxctl_wireless.cpp, the steps before them (checks, discovery, login) in
// qrxctl_connect.cpp, the printing in qrxctl_output.cpp.

using namespace qrxctl_detail;

TQrxCtl::TQrxCtl(CCtlOptions options, QString password)
    : Opt(std::move(options))
    , Password(std::move(password))
{
    setObjectName(QStringLiteral("qrxctl"));
    SetApplicationMainWindow(this);
    TimerTimerout = new TTimer(this);
    TimerTimerout->SetEnabled(false);
    TimerTimerout->SetInterval(WPS_LISTEN_LIMIT);
    TimerTimerout->OnTimer = [this](TTimer* t) {
        DebugPrint("TQrxCtl::TimerTimeroutTimer");
        Listening = false;
        t->SetEnabled(false);
        if (Open) {
            EndExchange(2);
        }
    };
    Engine = std::make_unique<TFormUDP>();
}

TQrxCtl::~TQrxCtl()
{
    // The engine logs a device still logged in out while its sockets are open.
    Engine.reset();
    if (ApplicationMainWindow() == this) {
        SetApplicationMainWindow(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Messages and exchanges
// ---------------------------------------------------------------------------------------------

bool TQrxCtl::RetriedAsLost(int op)
{
    // Not a WPS request: a run is never started twice.
    return op == OP_LOGIN || op == OP_IP_SETTING || op == OP_WL_SETTING || op == OP_SET_MODE
        || op == OP_WL_STATION_SETTING;
}

LRESULT TQrxCtl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == UM_UDP_RECV && lParam == 0 && !Engine->LastResultReadable && RetriedAsLost(int(wParam))) {
        // A reply damaged on the way reads as result 0: it is taken as lost, so the retries of
        // its request apply, and not as the device's refusal.
        DebugPrint("TQrxCtl::WndProc damaged reply to %d taken as lost", int(wParam));
        msg = UM_UDP_TIMEOUT;
    }
    if (msg == UM_UDP_RECV || msg == UM_UDP_TIMEOUT || msg == UM_UDP_EVENT) {
        if (Open && Current) {
            const Handler handler = Current; // the handler may end the exchange
            handler(msg, wParam, lParam);
        } else if (msg != UM_UDP_EVENT && Awaited != 0 && int(wParam) == Awaited) {
            AwaitedOutcome = msg == UM_UDP_RECV ? 1 : 2;
            if (Loop) {
                Loop->quit();
            }
        } else if (msg == UM_UDP_EVENT) {
            DebugPrint("TQrxCtl::WndProc ignore UM_UDP_EVENT %d, %d", int(wParam), int(lParam));
        }
    }
    return DefaultHandler(msg, wParam, lParam);
}

int TQrxCtl::RunExchange(const std::function<void()>& start, const Handler& handler)
{
    Result = 0;
    Current = handler;
    Open = true;
    start();
    if (Result == 0) {
        QEventLoop loop;
        Loop = &loop;
        TTimer guard;
        guard.SetInterval(PROGRESS_GUARD);
        guard.OnTimer = [this](TTimer* t) {
            t->SetEnabled(false);
            EndExchange(2);
        };
        guard.SetEnabled(true);
        while (Result == 0) {
            loop.exec();
        }
        Loop = nullptr;
    }
    Open = false;
    Current = nullptr;
    TimerTimerout->SetEnabled(false);
    Listening = false;
    return Result;
}

void TQrxCtl::EndExchange(int result)
{
    if (Result == 0) {
        Result = result;
    }
    if (Loop) {
        Loop->quit();
    }
}

bool TQrxCtl::WaitForReply(int op)
{
    Awaited = op;
    AwaitedOutcome = 0;
    QEventLoop loop;
    Loop = &loop;
    // The engine's time-out always ends the wait; this only guards against a lost message.
    TTimer guard;
    guard.SetInterval(PROGRESS_GUARD);
    guard.OnTimer = [this](TTimer* t) {
        t->SetEnabled(false);
        AwaitedOutcome = 2;
        if (Loop) {
            Loop->quit();
        }
    };
    guard.SetEnabled(true);
    while (AwaitedOutcome == 0) {
        loop.exec();
    }
    Loop = nullptr;
    Awaited = 0;
    return AwaitedOutcome == 1;
}
