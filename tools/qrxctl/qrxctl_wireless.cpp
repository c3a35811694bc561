/*
 * Implements three device commands, WPS, a site survey and reading the station's own PIN, and each
 * one connects first. WPS and the survey call RunExchange with a start callback and a message
 * handler. The handler turns UDP replies, timeouts and device events into EndExchange(1) for
 * success or EndExchange(2) for failure, and RunExchange returns that code. Replies fill the
 * shared g_Var and Engine state, which each command reads after the exchange or WaitForReply
 * returns. WPS also keeps per-run state in members (RetryLogin, Listening, WpsStartSeen,
 * WpsStartTick, WpsEvents) that its two callbacks share.
 */
#include "qrxctl.h"
#include "qrxctl_shared.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/utils.h"
#include "app/validation.h"
#include "app/wiretext.h"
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

using namespace qrxctl_detail;

// ---------------------------------------------------------------------------------------------
// Commands: WPS, site survey, the station's PIN
// ---------------------------------------------------------------------------------------------

int TQrxCtl::CmdWps()
{
    // A connection failure returns Connect's own exit code unchanged.
    int rc = Connect();
    if (rc != EXIT_OK) {
        return rc;
    }
    // The mode decides which request family is sent and which options are valid: in AP mode the
    // PIN comes from the user, and in bridge mode it comes from the device.
    const bool apMode = g_Var.DeviceMode == DEVICE_AP;
    QString devicePin;
    bool pinAnswered = false;
    // The WPS page in bridge mode asks the device for its own PIN when it is entered.
    if (!apMode) {
        Engine->SendStationGetConfig(STATION_GET_WAIT);
        // Without a reply, devicePin stays empty, which also keeps it out of the prompt and the
        // JSON report.
        pinAnswered = WaitForReply(OP_STATION_GET_CONFIG);
        if (pinAnswered) {
            devicePin = FieldToText(g_Var.ApClientPIN, sizeof(g_Var.ApClientPIN));
        }
    }
    // The option checks come after the PIN query, so in bridge mode the device is asked even when
    // the options are then refused.
    if (apMode && Opt.WpsBridgePin) {
        PrintError(QStringLiteral(
            "The device works as an access point: use \"wps pin PIN\" with the client's PIN."));
        return EXIT_USAGE;
    }
    if (!apMode && !Opt.WpsPbc && !Opt.WpsBridgePin) {
        PrintError(QStringLiteral(
            "The device works as a bridge: use \"wps pin --ssid SSID\" to join an access point."));
        return EXIT_USAGE;
    }
    // WpsMethod 1 selects push-button and 0 selects the PIN method; startWps reads it again on
    // every attempt, including the one after a re-login.
    if (Opt.WpsPbc) {
        g_Var.WpsMethod = 1;
    } else {
        g_Var.WpsMethod = 0;
        if (apMode) {
            // toUInt yields 0 for text that is not a number, so such a PIN is sent as 0.
            g_Var.NewWlConfig.WpsPinInput = std::int32_t(Opt.WpsPin.toUInt());
        } else {
            // The page's PIN method goes on only with the device's own PIN of eight characters in
            // its field: without an answer, or with a shorter PIN, Next stays disabled.
            if (!pinAnswered || devicePin.size() < 8) {
                PrintError(pinAnswered
                        ? QStringLiteral(
                            "The device reported the PIN \"%1\", shorter than eight characters; the "
                            "PIN method cannot go on.")
                              .arg(devicePin)
                        : QStringLiteral(
                            "The device did not report its own PIN; the PIN method cannot go on."));
                return EXIT_DEVICE;
            }
            // An SSID that reads as the device's own goes as the device's bytes.
            const QByteArray deviceSsid
                = FieldBytes(g_Var.DevWlConfig.WL_SSID, int(sizeof(g_Var.DevWlConfig.WL_SSID)));
            CopyWireToField(EditedWire(Opt.Ssid, deviceSsid).Bytes, g_Var.NewWlConfig.WL_SSID,
                int(sizeof(g_Var.NewWlConfig.WL_SSID)));
            if (!Opt.Json && !devicePin.isEmpty()) {
                PrintOut(QStringLiteral("Enter the device PIN %1 at the access point \"%2\".")
                             .arg(devicePin, Opt.Ssid));
            }
        }
    }

    // Reset for each run: WpsEvents feeds the JSON report, and RetryLogin allows exactly one
    // re-login, shared by the not-logged-in path in startWps and the timeout path below.
    WpsEvents.clear();
    RetryLogin = true;
    // Status events are ignored until the device acknowledges the WPS request.
    Listening = false;
    // A run listens only to its own events: an "Idle" counts only after this run's start.
    WpsStartSeen = false;
    // Runs at the start and again after each successful login reply. When logged in, it sends the
    // PBC or PIN request for the device's mode; when not logged in, it logs in once; a second time
    // without a login ends the run as failed.
    std::function<void()> startWps = [this] {
        if (Engine->LoggedIn) {
            const bool ap = g_Var.DeviceMode == DEVICE_AP;
            if (g_Var.WpsMethod == 1) {
                ap ? Engine->SendWPSPBC(WPS_WAIT) : Engine->SendStationWPSPBC(WPS_WAIT);
            } else {
                ap ? Engine->SendWPSPIN(WPS_WAIT) : Engine->SendStationWPSPIN(WPS_WAIT);
            }
        } else if (RetryLogin) {
            RetryLogin = false;
            Engine->SendLogin(LOGIN_WAIT);
        } else {
            EndExchange(2);
        }
    };
    // Each status event is recorded and printed. WpsStatusStep then maps it to the next action,
    // using the mode, whether a start was seen and the milliseconds since that start.
    auto recvWpsStatus = [this](int code) {
        DebugPrint("TQrxCtl::RecvWPSStatus %d=%s", code, WpsStatusText(code).toUtf8().constData());
        WpsEvents.push_back(code);
        if (!Opt.Json) {
            PrintOut(QStringLiteral("WPS status %1: %2").arg(code).arg(WpsStatusText(code)));
        }
        const CWpsStep step
            = WpsStatusStep(code, g_Var.DeviceMode == DEVICE_AP, WpsStartSeen, GetTickCount() - WpsStartTick);
        // A start event sets the moment that later events are measured from, and listening goes
        // on.
        if (step.Action == EWpsAction::Started) {
            WpsStartTick = GetTickCount();
            WpsStartSeen = true;
            return;
        }
        if (step.Action == EWpsAction::Continue) {
            return;
        }
        // Any final action stops listening and the timeout timer, so later events are ignored and
        // the timer no longer fires.
        Listening = false;
        TimerTimerout->SetEnabled(false);
        // ReadBack waits SettleMs while messages keep being handled, then reads the configuration
        // back; that reply ends the run with success, and its timeout ends it with failure.
        if (step.Action == EWpsAction::ReadBack) {
            WaitWithMessages(step.SettleMs);
            Engine->SendGetConfig(GET_CONFIG_WAIT);
        } else {
            EndExchange(step.Action == EWpsAction::Succeed ? 1 : 2);
        }
    };
    const int result
        = RunExchange(startWps, [this, &startWps, &recvWpsStatus](UINT msg, WPARAM op, LPARAM value) {
              if (msg == UM_UDP_RECV) {
                  if (int(op) == OP_WPS_PBC || int(op) == OP_WPS_PIN) {
                      // A nonzero value means the device accepted the request; zero fails the run
                      // at once.
                      if (value != 0) {
                          Listening = true;
                          // The timeout timer starts only here, and it bounds the wait for status
                          // events.
                          TimerTimerout->SetEnabled(true);
                      } else {
                          EndExchange(2);
                      }
                  } else if (int(op) == OP_LOGIN) {
                      if (value != 0) {
                          startWps();
                      } else {
                          EndExchange(2);
                      }
                  } else if (int(op) == OP_GET_CONFIG) {
                      EndExchange(1);
                  }
              } else if (msg == UM_UDP_TIMEOUT) {
                  if (int(op) == OP_WPS_PBC || int(op) == OP_WPS_PIN) {
                      // A WPS request that times out gets one logout and a fresh login, and that
                      // login's reply resends the request through startWps. Once the single retry
                      // is spent, the run fails.
                      if (RetryLogin) {
                          RetryLogin = false;
                          Engine->SendLogout(0);
                          Engine->SendLogin(LOGIN_WAIT);
                      } else {
                          EndExchange(2);
                      }
                  } else if (int(op) == OP_LOGIN || int(op) == OP_GET_CONFIG) {
                      EndExchange(2);
                  }
              } else if (msg == UM_UDP_EVENT) {
                  if (!Listening) {
                      DebugPrint("TQrxCtl::WndProc ignore UM_UDP_EVENT %d, %d", int(op), int(value));
                  } else if (int(op) == TLVTYPE_OTHER_WPS_STATUS) {
                      recvWpsStatus(int(value));
                  } else {
                      DebugPrint("TQrxCtl::WndProc UM_UDP_EVENT, %d, %d", int(op), int(value));
                  }
              }
          });
    // The JSON report is printed whether the run succeeded or failed, and it lists every status
    // event in arrival order.
    if (Opt.Json) {
        QJsonArray events;
        for (int code : WpsEvents) {
            events.append(QJsonObject {
                { QStringLiteral("code"), code }, { QStringLiteral("text"), WpsStatusText(code) } });
        }
        QJsonObject doc {
            { QStringLiteral("result"), result == 1 ? QStringLiteral("success") : QStringLiteral("failure") },
            { QStringLiteral("events"), events },
        };
        if (!devicePin.isEmpty()) {
            doc.insert(QStringLiteral("device_pin"), devicePin);
        }
        PrintOut(JsonText(QJsonDocument(doc)));
    }
    if (result != 1) {
        // The check-digit hint appears only after a failure, and only for a PIN given in AP mode;
        // it does not change the exit code.
        if (apMode && !Opt.WpsPbc && !WpsPinChecksumValid(Opt.WpsPin.toUInt())) {
            PrintError(QStringLiteral("Note: the last digit of the PIN %1 is not its WPS check digit.")
                           .arg(Opt.WpsPin));
        }
        return Fail(msg::ER_CONNECT, msg::ER_CONNECTText);
    }
    if (!Opt.Json) {
        PrintOut(QStringLiteral("Wi-Fi Protected Setup succeeded."));
    }
    return EXIT_OK;
}

int TQrxCtl::CmdSurvey()
{
    int rc = Connect();
    if (rc != EXIT_OK) {
        return rc;
    }
    // The site survey page: log in when needed, then the survey.
    std::function<void()> startSearch = [this] {
        if (!Engine->LoggedIn) {
            Engine->SendLogin(LOGIN_WAIT);
            return;
        }
        Engine->SendSiteSurvey(SURVEY_WAIT);
    };
    const int result = RunExchange(startSearch, [this, &startSearch](UINT msg, WPARAM op, LPARAM value) {
        // The survey reply alone ends the run with success; the list itself is then read from the
        // Engine.
        if (msg == UM_UDP_RECV && int(op) == OP_SITE_SURVEY) {
            EndExchange(1);
        } else if (msg == UM_UDP_RECV && int(op) == OP_LOGIN) {
            // After a successful login, startSearch runs again and now sends the survey.
            if (value != 0) {
                startSearch();
            } else {
                EndExchange(2);
            }
        } else if (msg == UM_UDP_TIMEOUT) {
            // Any timeout, whether of the login or the survey, fails the command.
            EndExchange(2);
        }
    });
    if (result != 1) {
        return Fail(msg::ER_CONNECT, msg::ER_CONNECTText);
    }
    std::vector<tag_AP_ROFIILE> list;
    // Entries with equal signal keep the order GetSurveyList returns them in, because the sort
    // below is stable.
    Engine->GetSurveyList(list);
    // The page's list opens sorted by signal, strongest first.
    std::stable_sort(list.begin(), list.end(),
        [](const tag_AP_ROFIILE& a, const tag_AP_ROFIILE& b) { return a.Signal > b.Signal; });
    if (Opt.Json) {
        QJsonArray out;
        for (const tag_AP_ROFIILE& ap : list) {
            out.append(QJsonObject {
                { QStringLiteral("ssid"), FieldToText(ap.SSID, sizeof(ap.SSID)) },
                { QStringLiteral("bssid"), MacToText(ap.BSSID) },
                { QStringLiteral("channel"), int(ap.Channel) },
                { QStringLiteral("signal"), int(ap.Signal) },
                { QStringLiteral("encryption"), SurveyEncryptionText(ap.Encryption) },
                { QStringLiteral("authentication"), SurveyAuthenticationText(ap.Authentication) },
                { QStringLiteral("wps"), ap.WPS },
            });
        }
        PrintOut(JsonText(QJsonDocument(out)));
        return EXIT_OK;
    }
    // Four is the length of the SSID header, so the column is never narrower than its title. For
    // example, with the SSIDs home and office-5g the width becomes 9, and the column is 11 with
    // its two spaces.
    int ssidWidth = 4;
    for (const tag_AP_ROFIILE& ap : list) {
        ssidWidth = std::max(ssidWidth, int(FieldToText(ap.SSID, sizeof(ap.SSID)).size()));
    }
    QStringList lines;
    // The fixed header texts match the row widths: CH plus two spaces fills the four characters of
    // the channel column, and SIGNAL plus two spaces fills the eight of the signal column.
    lines.push_back(Padded(QStringLiteral("SSID"), ssidWidth + 2) + QStringLiteral("CH  SIGNAL  ")
        + Padded(QStringLiteral("ENCRYPTION"), 12) + Padded(QStringLiteral("AUTHENTICATION"), 18)
        + Padded(QStringLiteral("BSSID"), 19) + QStringLiteral("WPS"));
    for (const tag_AP_ROFIILE& ap : list) {
        lines.push_back(Padded(FieldToText(ap.SSID, sizeof(ap.SSID)), ssidWidth + 2)
            + Padded(QString::number(ap.Channel), 4) + Padded(QStringLiteral("%1%").arg(ap.Signal), 8)
            + Padded(SurveyEncryptionText(ap.Encryption), 12)
            + Padded(SurveyAuthenticationText(ap.Authentication), 18) + Padded(MacToText(ap.BSSID), 19)
            + (ap.WPS ? QStringLiteral("yes") : QStringLiteral("no")));
    }
    PrintOut(lines.join(QLatin1Char('\n')));
    return EXIT_OK;
}

int TQrxCtl::CmdStationPin()
{
    int rc = Connect();
    if (rc != EXIT_OK) {
        return rc;
    }
    // As the WPS page asks for it in bridge mode.
    Engine->SendStationGetConfig(STATION_GET_WAIT);
    // Without a reply nothing is printed, and the command fails with the connect error.
    if (!WaitForReply(OP_STATION_GET_CONFIG)) {
        return Fail(msg::ER_CONNECT, msg::ER_CONNECTText);
    }
    // The PIN is read from the g_Var field that the reply filled and printed as the device sent
    // it, with no length check, unlike the eight-character check in the WPS command.
    const QString pin = FieldToText(g_Var.ApClientPIN, sizeof(g_Var.ApClientPIN));
    if (Opt.Json) {
        PrintOut(JsonText(QJsonDocument(QJsonObject { { QStringLiteral("pin"), pin } })));
    } else {
        PrintOut(pin);
    }
    return EXIT_OK;
}
