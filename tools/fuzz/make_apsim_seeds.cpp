// Writes the seed corpus of the apsim_requests target: request series as a client sends them to
// the emulator's first device (discover, login, then one command each), in the target's framing
// ("flags, length, bytes"; flag 16 asks the target to encipher with the blank password).
// Build by hand: g++ -std=c++20 -I src tools/fuzz/make_apsim_seeds.cpp src/protocol/codec/*.cpp
// Run: ./a.out tools/fuzz/corpus/apsim_requests
#include "protocol/codec/messages.h"
#include "protocol/codec/packet.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
const MacAddress kOwn = { 0x02, 0x00, 0x00, 0x00, 0x00, 0x01 };
const std::uint8_t kDev[6] = { 0x02, 0x51, 0x52, 0x00, 0x00, 0x01 };
constexpr int kToDevice1 = 1;
constexpr int kBroadcast = 0;
constexpr int kCipher = 16;

void Add(std::vector<std::uint8_t>& out, int flags, const Packet& p)
{
    out.push_back(static_cast<std::uint8_t>(flags));
    out.push_back(static_cast<std::uint8_t>(p.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(p.size()));
    out.insert(out.end(), p.begin(), p.end());
}

void Write(const std::string& dir, const char* name, const Packet* command)
{
    std::vector<std::uint8_t> out;
    Add(out, kBroadcast, BuildDiscoverRequest(kOwn));
    Add(out, kToDevice1 | kCipher, BuildLoginRequest(kOwn, kDev));
    if (command) {
        Add(out, kToDevice1 | kCipher, *command);
    }
    Add(out, kToDevice1 | kCipher, BuildLogoutRequest(kOwn));
    const std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return;
    }
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    tag_WL_CONFIG wl;
    std::strcpy(wl.WL_SSID, "office");
    wl.WL_STD_CH = 6;
    wl.WL_SECURITY_MODE = 2;
    std::strcpy(wl.WL_WPA_PSK, "secret phrase");
    wl.WpsPinInput = 12345670;
    tag_IP_CONFIG ip;
    const Packet commands[] = { BuildGetConfigRequest(kOwn), BuildGetModeRequest(kOwn),
        BuildIPSettingRequest(kOwn, ip), BuildWlSettingRequest(kOwn, wl), BuildSetModeRequest(kOwn, 1),
        BuildWPSPBCRequest(kOwn), BuildWPSPINRequest(kOwn, wl), BuildStationWPSPBCRequest(kOwn),
        BuildStationWPSPINRequest(kOwn, wl), BuildSiteSurveyRequest(kOwn), BuildStationGetConfigRequest(kOwn),
        BuildWlStationSettingRequest(kOwn, wl) };
    Write(dir, "login_logout", nullptr);
    int n = 0;
    for (const Packet& p : commands) {
        const std::string name = "command_" + std::to_string(n++);
        Write(dir, name.c_str(), &p);
    }
    return 0;
}
