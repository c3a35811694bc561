// Fuzz target: the emulator's configuration file. The input is the whole file, read through a
// memory file (nothing is written to disk); the emulator either sets its devices up from it or
// refuses it with a message, and the devices it builds are within the limits of its file format.
#include "memory_file.h"
#include "simulator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CMemoryFile file(data, size);
    if (!file.Ok()) {
        return 0;
    }
    apsim::Options opt;
    opt.Offline = true;
    opt.ConfigFile = file.Path();
    apsim::Simulator sim(opt);
    std::string error;
    if (sim.Setup(error)) {
        Require(!sim.Devices().empty() && sim.Devices().size() <= 4096);
        for (const apsim::Device& d : sim.Devices()) {
            Require(d.Ap.Ssid.size() <= 255 && d.Station.Ssid.size() <= 255);
        }
    } else {
        Require(!error.empty());
    }
    return 0;
}
