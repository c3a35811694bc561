// qrxctl's wireless commands against the emulator: set-wireless, WPS in both modes, the survey and
// the station's PIN.
#include "qrxctl_suite.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

using namespace ctltest;

namespace {

#if defined(QRXCTL_EXE) && defined(QRX_APSIM_EXE)

// ---------------------------------------------------------------------------------------------
// set-wireless
// ---------------------------------------------------------------------------------------------

TEST_F(QrxCtlTest, SetWirelessAccessPointProfile)
{
    // The device starts with a fixed channel and an extension channel set. The command names
    // neither channel, so the write resets the standard channel to automatic (0) and leaves the
    // extension channel out of the request.
    StartSim(R"({"devices":[{"wireless":{"standard_channel":6,"extension_channel":2}}]})");
    const CtlRun r = Ctl({ "--json", "set-wireless", "--ssid", "office net", "--wireless-mode", "n",
        "--security", "wpa-psk", "--key", "correct horse", "--wpa-mode", "wpa2" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    const QJsonObject wl = r.Json().object().value(QStringLiteral("wireless")).toObject();
    EXPECT_EQ(wl.value(QStringLiteral("ssid")).toString(), QStringLiteral("office net"));
    EXPECT_EQ(wl.value(QStringLiteral("standard_channel")).toInt(), 0); // automatic channel
    // The configuration read does not carry the wireless mode; the request does.
    EXPECT_TRUE(wl.value(QStringLiteral("wireless_mode")).isNull());
    EXPECT_EQ(wl.value(QStringLiteral("security")).toString(), QStringLiteral("wpa-psk"));
    EXPECT_EQ(wl.value(QStringLiteral("wpa_mode")).toString(), QStringLiteral("wpa2"));
    EXPECT_EQ(wl.value(QStringLiteral("cipher")).toString(), QStringLiteral("aes"));
    // The configuration is read once before the write and once after it. The JSON checked above
    // comes from that second read, not from the arguments.
    EXPECT_EQ(Exchange(), Keys({ "login", "get_config", "set_wireless", "get_config", "logout" }));
    const QStringList writes = sim.Requests(QStringLiteral("set_wireless"));
    ASSERT_EQ(writes.size(), 1);
    EXPECT_FALSE(writes.front().contains(QStringLiteral("WL_EXT_CH"))) << writes.front().toStdString();
    // "--wireless-mode n" reaches the device only through this field of the write, since the
    // read-back leaves wireless_mode null.
    EXPECT_TRUE(writes.front().contains(QStringLiteral("WL_MODE=6"))) << writes.front().toStdString();
    EXPECT_TRUE(writes.front().contains(QStringLiteral("WL_STD_CH=0"))) << writes.front().toStdString();
}

// The key is given as 26 lower-case hexadecimal digits, which is 104 key bits. WEP calls that
// length 128-bit, so wep_key_length reads back as 128 without any length option being passed.
TEST_F(QrxCtlTest, SetWirelessWepKeyAndDefaults)
{
    StartSim();
    const CtlRun r = Ctl({ "--json", "set-wireless", "--ssid", "wep-net", "--security", "wep", "--key",
        "0123456789abcdef0123456789", "--auth", "shared" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    const QJsonObject wl = r.Json().object().value(QStringLiteral("wireless")).toObject();
    EXPECT_EQ(wl.value(QStringLiteral("security")).toString(), QStringLiteral("wep"));
    EXPECT_EQ(wl.value(QStringLiteral("wep_key_length")).toInt(), 128);
    EXPECT_EQ(wl.value(QStringLiteral("auth")).toString(), QStringLiteral("shared"));
    const QStringList writes = sim.Requests(QStringLiteral("set_wireless"));
    ASSERT_EQ(writes.size(), 1);
    // The hexadecimal key travels in upper case.
    EXPECT_TRUE(writes.front().contains(QStringLiteral("0123456789ABCDEF0123456789")))
        << writes.front().toStdString();
}

TEST_F(QrxCtlTest, SetWirelessBridgeWritesTheStationProfile)
{
    // In bridge mode the same command writes the station profile through station_set instead of
    // set_wireless.
    StartSim(R"({"devices":[{"mode":"bridge"}]})");
    const CtlRun r
        = Ctl({ "set-wireless", "--ssid", "upstream", "--security", "wpa-psk", "--key", "0123456789" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    EXPECT_EQ(Exchange(), Keys({ "login", "get_config", "station_set", "get_config", "logout" }));
    // "auto" authentication is not offered to a bridge.
    const CtlRun autoAuth = Ctl(
        { "set-wireless", "--ssid", "upstream", "--security", "wep", "--key", "abcde", "--auth", "auto" });
    // Exit code 2 is a refusal of the arguments. The station_set count staying at 1 shows that
    // nothing was written for this run.
    EXPECT_EQ(autoAuth.Code, 2);
    EXPECT_EQ(sim.Requests(QStringLiteral("station_set")).size(), 1);
}

TEST_F(QrxCtlTest, SetWirelessTimeOutAndRefusal)
{
    // The first set_wireless gets no answer. qrxctl then logs out, logs in again and resends the
    // write, without reading the configuration a second time before it. The final read happens
    // only after the repeated write is answered.
    StartSim(R"({"devices":[{"faults":{"set_wireless":{"drop":1}}}]})");
    const CtlRun r = Ctl({ "set-wireless", "--ssid", "again" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    EXPECT_EQ(Exchange(),
        Keys({ "login", "get_config", "set_wireless", "logout", "login", "set_wireless", "get_config",
            "logout" }));

    sim.Stop();
    // Here the device answers but reports a result of 0. qrxctl exits 1 with the same generic
    // message it gives when the device cannot be reached.
    StartSim(R"({"devices":[{"faults":{"set_wireless":{"result":0}}}]})");
    const CtlRun refused = Ctl({ "set-wireless", "--ssid", "again" });
    EXPECT_EQ(refused.Code, 1);
    EXPECT_EQ(refused.ErrText().trimmed(), QStringLiteral("Unable to connect to the device."));
}

// ---------------------------------------------------------------------------------------------
// wps
// ---------------------------------------------------------------------------------------------

TEST_F(QrxCtlTest, WpsPushButtonInAccessPointMode)
{
    // The emulated WPS run ends in the "configured" outcome, with its status events spaced by
    // these delays.
    StartSim(R"({"devices":[{"wps":{"outcome":"configured","start_delay_ms":200,"step_ms":200}}]})");
    const CtlRun r = Ctl({ "--json", "wps", "pbc" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    const QJsonObject o = r.Json().object();
    EXPECT_EQ(o.value(QStringLiteral("result")).toString(), QStringLiteral("success"));
    const QJsonArray events = o.value(QStringLiteral("events")).toArray();
    ASSERT_FALSE(events.isEmpty());
    // The last event in the JSON carries code 34, paired with the text "Configured", and that
    // event is what makes the run a success.
    EXPECT_EQ(events.last().toObject().value(QStringLiteral("code")).toInt(), 34);
    EXPECT_EQ(
        events.last().toObject().value(QStringLiteral("text")).toString(), QStringLiteral("Configured"));
    // Access-point mode reads the configuration back after "Configured".
    EXPECT_EQ(Exchange(), Keys({ "login", "get_config", "wps_pbc", "get_config", "logout" }));
}

TEST_F(QrxCtlTest, WpsPinAndFailures)
{
    StartSim(R"({"devices":[{"wps":{"outcome":"configured","start_delay_ms":200,"step_ms":200}}]})");
    // The eighth digit of 12345670 is the WPS checksum of the first seven digits, so the device
    // takes this PIN. The request carries the digits unchanged.
    const CtlRun ok = Ctl({ "wps", "pin", "12345670" });
    EXPECT_EQ(ok.Code, 0) << ok.ErrText().toStdString();
    EXPECT_TRUE(ok.OutText().contains(QStringLiteral("Configured")));
    const QStringList pins = sim.Requests(QStringLiteral("wps_pin"));
    ASSERT_EQ(pins.size(), 1);
    EXPECT_TRUE(pins.front().contains(QStringLiteral("12345670"))) << pins.front().toStdString();

    // A PIN whose check digit is wrong is the device's to refuse.
    const CtlRun badSum = Ctl({ "wps", "pin", "12345671" });
    EXPECT_EQ(badSum.Code, 1);
    EXPECT_TRUE(badSum.ErrText().contains(QStringLiteral("Unable to connect to the device.")));
    // The error text carries the generic failure line plus a detail about the check digit, so both
    // must be present.
    EXPECT_TRUE(badSum.ErrText().contains(QStringLiteral("check digit")));
    // pin --ssid belongs to bridge mode.
    EXPECT_EQ(Ctl({ "wps", "pin", "--ssid", "home" }).Code, 2);

    sim.Stop();
    // With the wsc_fail outcome, the JSON output still prints a result, reading "failure", and the
    // exit code is 1.
    StartSim(R"({"devices":[{"wps":{"outcome":"wsc_fail","start_delay_ms":200,"step_ms":200}}]})");
    const CtlRun fail = Ctl({ "--json", "wps", "pbc" });
    EXPECT_EQ(fail.Code, 1);
    EXPECT_EQ(fail.Json().object().value(QStringLiteral("result")).toString(), QStringLiteral("failure"));
}

// How the status events end a run, and the one re-login after a WPS request that got no answer.
TEST_F(QrxCtlTest, WpsRunOutcomes)
{
    // Each case gives a WPS script and a fault table for a fresh device. It also gives the
    // expected exit code and the exact order of request keys.
    struct Case
    {
        const char* name;
        const char* wps; // the device's WPS run
        const char* faults;
        int code;
        QStringList exchange;
    };
    // "drop":1 silences only the first wps_pbc, so the retry is answered and the run succeeds.
    // "drop":"all" silences the retry as well; qrxctl then logs out after the second attempt,
    // tries no third time and skips the closing configuration read.
    const Case cases[] = {
        { "silent request: logout, login, request again", R"({"statuses":[3,4,34],"step_ms":200})",
            R"({"wps_pbc":{"drop":1}})", 0,
            Keys(
                { "login", "get_config", "wps_pbc", "logout", "login", "wps_pbc", "get_config", "logout" }) },
        { "silent twice", R"({"statuses":[3,34]})", R"({"wps_pbc":{"drop":"all"}})", 1,
            Keys({ "login", "get_config", "wps_pbc", "logout", "login", "wps_pbc", "logout" }) },
        // "Idle" without this run's "Start WSC Process" is a device that never ran.
        { "idle without a start", R"({"statuses":[1],"start_delay_ms":200})", "{}", 1,
            Keys({ "login", "get_config", "wps_pbc", "logout" }) },
        { "idle after the start", R"({"statuses":[3,1],"start_delay_ms":200,"step_ms":200})", "{}", 0,
            Keys({ "login", "get_config", "wps_pbc", "get_config", "logout" }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.Stop();
        // The two JSON fragments are spliced in as raw text. The fault table must therefore be
        // valid JSON itself, which is why an empty case passes "{}".
        StartSim(QStringLiteral(R"({"devices":[{"wps":%1,"faults":%2}]})")
                     .arg(QString::fromUtf8(c.wps), QString::fromUtf8(c.faults))
                     .toUtf8());
        const CtlRun r = Ctl({ "--json", "wps", "pbc" });
        EXPECT_EQ(r.Code, c.code) << r.ErrText().toStdString();
        // A JSON result is printed even when the run fails. Its text follows the exit code:
        // "success" for 0 and "failure" otherwise.
        EXPECT_EQ(r.Json().object().value(QStringLiteral("result")).toString(),
            c.code == 0 ? QStringLiteral("success") : QStringLiteral("failure"))
            << r.OutText().toStdString();
        EXPECT_EQ(Exchange(), c.exchange);
    }
}

// The page asks for the bridge's own PIN first and goes on only with its eight characters;
// "Configured" alone ends a bridge's run.
TEST_F(QrxCtlTest, WpsPinInBridgeMode)
{
    struct Case
    {
        const char* name;
        const char* device; // members of the bridge
        int code;
        QStringList exchange;
        const char* message; // in the output (0) or the error (1)
    };
    // In every case the station's configuration is read before any PIN request. When the device's
    // own PIN is missing, or has only seven characters, the run stops there, logs out and sends no
    // wps_pin. The error then quotes the short PIN.
    const Case cases[] = {
        { "joins", R"("station_pin":"87654325")", 0,
            Keys({ "login", "get_config", "station_get_config", "wps_pin", "logout" }), "87654325" },
        { "no PIN from the device", R"("faults":{"station_get_config":{"drop":"all"}})", 1,
            Keys({ "login", "get_config", "station_get_config", "logout" }), "did not report its own PIN" },
        { "short PIN", R"("station_pin":"7654321")", 1,
            Keys({ "login", "get_config", "station_get_config", "logout" }), "\"7654321\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.Stop();
        // The device text is a bare list of object members. It is spliced after "mode":"bridge",
        // so each case adds to the same device object.
        StartSim(QStringLiteral(R"({"devices":[{"mode":"bridge",%1,
                     "wps":{"outcome":"configured","start_delay_ms":200,"step_ms":200}}]})")
                     .arg(QString::fromUtf8(c.device))
                     .toUtf8());
        const CtlRun r = Ctl({ "wps", "pin", "--ssid", "upstream" });
        EXPECT_EQ(r.Code, c.code) << r.ErrText().toStdString();
        EXPECT_TRUE((c.code == 0 ? r.OutText() : r.ErrText()).contains(QString::fromUtf8(c.message)))
            << r.OutText().toStdString() << r.ErrText().toStdString();
        EXPECT_EQ(Exchange(), c.exchange);
        const QStringList pins = sim.Requests(QStringLiteral("wps_pin"));
        // The upstream SSID is checked in the PIN request only for the case that reaches wps_pin.
        if (c.code == 0) {
            ASSERT_EQ(pins.size(), 1);
            EXPECT_TRUE(pins.front().contains(QStringLiteral("upstream")));
        }
    }
    // The device left running from the last case is a bridge. In bridge mode a typed PIN is a
    // usage error, the reverse of access-point mode, where "--ssid" is refused.
    EXPECT_EQ(Ctl({ "wps", "pin", "12345670" }).Code, 2);
}

// ---------------------------------------------------------------------------------------------
// survey, station-pin
// ---------------------------------------------------------------------------------------------

TEST_F(QrxCtlTest, SurveyListsTheNeighboursStrongestFirst)
{
    // The survey entries are given weakest, strongest, middle. The output must come back ordered
    // by signal, highest first.
    StartSim(R"({"devices":[{"mode":"bridge","survey":[
        {"ssid":"weak","bssid":"02:00:00:00:AA:01","signal":15,"channel":3,"encryption":0,"authentication":0,"wps":false},
        {"ssid":"strong","bssid":"02:00:00:00:AA:02","signal":90,"channel":11,"encryption":4,"authentication":4,"wps":true},
        {"ssid":"middle","bssid":"02:00:00:00:AA:03","signal":50,"channel":6,"encryption":1,"authentication":1,"wps":false}]}]})");
    const CtlRun r = Ctl({ "--json", "survey" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    const QJsonArray list = r.Json().array();
    ASSERT_EQ(list.size(), 3) << r.OutText().toStdString();
    const QJsonObject first = list.at(0).toObject();
    // Each entry has exactly these seven fields and no others.
    EXPECT_EQ(SortedKeys(first),
        Keys({ "authentication", "bssid", "channel", "encryption", "signal", "ssid", "wps" }));
    EXPECT_EQ(first.value(QStringLiteral("ssid")).toString(), QStringLiteral("strong"));
    EXPECT_EQ(first.value(QStringLiteral("bssid")).toString(), QStringLiteral("02:00:00:00:AA:02"));
    EXPECT_EQ(first.value(QStringLiteral("channel")).toInt(), 11);
    EXPECT_EQ(first.value(QStringLiteral("signal")).toInt(), 90);
    // For the strongest entry, encryption and authentication value 4 come out as these combined
    // labels.
    EXPECT_EQ(first.value(QStringLiteral("encryption")).toString(), QStringLiteral("TKIP/AES"));
    EXPECT_EQ(first.value(QStringLiteral("authentication")).toString(), QStringLiteral("WPA-PSK/WPA2-PSK"));
    EXPECT_TRUE(first.value(QStringLiteral("wps")).toBool());
    EXPECT_EQ(list.at(1).toObject().value(QStringLiteral("ssid")).toString(), QStringLiteral("middle"));
    // For the middle entry, authentication value 1 comes out as an empty string. For the weakest
    // entry, encryption value 0 comes out as "Not Use".
    EXPECT_EQ(list.at(1).toObject().value(QStringLiteral("authentication")).toString(), QString());
    EXPECT_EQ(
        list.at(2).toObject().value(QStringLiteral("encryption")).toString(), QStringLiteral("Not Use"));

    // The plain-text listing is checked only for containing the strongest SSID.
    const CtlRun text = Ctl({ "survey" });
    EXPECT_EQ(text.Code, 0);
    EXPECT_TRUE(text.OutText().contains(QStringLiteral("strong")));
}

TEST_F(QrxCtlTest, SurveyWithoutAnswerFails)
{
    // When every survey request goes unanswered, qrxctl fails with exit code 1 and only the
    // generic message.
    StartSim(R"({"devices":[{"faults":{"survey":{"drop":"all"}}}]})");
    const CtlRun r = Ctl({ "survey" });
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.ErrText().trimmed(), QStringLiteral("Unable to connect to the device."));
}

TEST_F(QrxCtlTest, StationPin)
{
    // The bridge's own PIN is printed bare in text mode and under "pin" in JSON.
    StartSim(R"({"devices":[{"mode":"bridge","station_pin":"87654325"}]})");
    const CtlRun text = Ctl({ "station-pin" });
    ASSERT_EQ(text.Code, 0) << text.ErrText().toStdString();
    EXPECT_EQ(text.OutText().trimmed(), QStringLiteral("87654325"));
    const CtlRun json = Ctl({ "--json", "station-pin" });
    EXPECT_EQ(json.Json().object().value(QStringLiteral("pin")).toString(), QStringLiteral("87654325"));

    sim.Stop();
    // A device that never answers station_get_config makes station-pin exit 1.
    StartSim(R"({"devices":[{"faults":{"station_get_config":{"drop":"all"}}}]})");
    EXPECT_EQ(Ctl({ "station-pin" }).Code, 1);
}

#endif

} // namespace
