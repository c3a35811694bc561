// Fuzz target: the inventory of qrxctl apply. The input is read once as JSON and once as CSV; either
// read accepts it with no problem named, or refuses it naming at least one. What it accepts holds
// at most one entry for every device and one for "*", and each device finds its own entry.
#include "inventory.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void Check(const QByteArray& text, bool csv)
{
    CInventory inventory;
    QStringList errors;
    const bool ok = ParseInventory(text, csv, inventory, errors);
    Require(ok == errors.isEmpty());
    if (!ok) {
        return;
    }
    Require(!inventory.Entries.empty());
    int any = 0;
    for (const CInvEntry& e : inventory.Entries) {
        Require(!e.Where.isEmpty());
        if (e.AnyDevice) {
            ++any;
            continue;
        }
        const CInvEntry* found = inventory.ForDevice(e.Mac);
        Require(found == &e);
        if (e.Dhcp && !*e.Dhcp) {
            Require(!e.Ip.isEmpty() && !e.Mask.isEmpty());
        }
    }
    Require(any <= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Check(text, false);
    Check(text, true);
    return 0;
}
