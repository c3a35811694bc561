// The inventory of qrxctl apply: which devices get which settings. Read from JSON (a file, or
// standard input for "-"), merged with its defaults, and checked with the wizard's own rules
// before any device is asked anything.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The wireless profile an entry asks for; a member left out keeps what the device has.
struct CInvWireless
{
    std::optional<QString> Ssid;
    std::optional<int> WirelessMode; // 9 bgn, 0 bg, 6 n
    std::optional<int> Security; // 0 none, 1 WEP, 2 WPA-PSK
    std::optional<QString> Key;
    std::optional<int> KeyLength; // 0 64 bit, 1 128 bit
    std::optional<int> Auth; // 0 open, 1 shared, 2 auto
    std::optional<int> WpaMode; // 0 WPA, 1 WPA2, 2 both
};

struct CInvEntry
{
    QString Where; // "devices[2]" or "line 3": where a message points
    bool AnyDevice = false; // mac "*"
    std::uint8_t Mac[6] = {};
    std::optional<QString> Password;
    std::optional<int> Mode; // DEVICE_AP or DEVICE_WBRIDGE
    std::optional<bool> Dhcp; // the IP part: set when the entry names one
    QString Ip, Mask, Gateway; // static: the address as the wizard corrects it
    bool HasWireless = false;
    CInvWireless Wireless;
};

struct CInventory
{
    std::vector<CInvEntry> Entries;

    // The entry for the device: the one naming its MAC, else the "*" entry, else none.
    const CInvEntry* ForDevice(const std::uint8_t mac[6]) const;
};

// Reads and checks the inventory at path ("-": JSON from standard input; a name ending in .csv:
// one row per device). False with every problem found in errors ("devices[1].ip.mask: ...").
bool ReadInventory(const QString& path, CInventory& inventory, QStringList& errors);

// The same from text already read; csv selects the row form.
bool ParseInventory(const QByteArray& text, bool csv, CInventory& inventory, QStringList& errors);
