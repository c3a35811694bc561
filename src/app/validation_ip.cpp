/*
 * Turns the four octet boxes of an IPv4 address, mask or gateway into numbers and text, and checks
 * them. OctetValue reads each box leniently, and Value packs the four boxes into a 32-bit number
 * with the first box in the top byte. ValidateIP runs its checks on those numbers in a fixed order
 * and returns the first refusal. FromText, FromValue and ParseDottedBoxes fill boxes from dotted
 * text or from a number.
 */
#include "app/validation.h"

#include "app/validation_digits.h"

#include <QStringList>

using validation_detail::LeadingDigits;

// ---------------------------------------------------------------------------------------------
// IP addresses
// ---------------------------------------------------------------------------------------------

int OctetValue(const QString& box)
{
    // Only the leading digits count, and the value is capped at 255, so "12a" gives 12, "300"
    // gives 255, and text with no leading digit gives 0.
    const QString digits = LeadingDigits(box);
    if (digits.isEmpty()) {
        return 0;
    }
    // Any run of digits longer than three is at least 256.
    if (digits.size() > 3) {
        return 255;
    }
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok) {
        return 0;
    }
    return value >= 256 ? 255 : value;
}

QString CleanOctetText(const QString& box)
{
    // Reads a box as OctetValue does but returns the digits as typed, leading zeros kept, or "255"
    // when the value is too large.
    const QString digits = LeadingDigits(box);
    if (digits.isEmpty()) {
        return {};
    }
    if (digits.size() > 3) {
        return QStringLiteral("255");
    }
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok) {
        return {};
    }
    return value >= 256 ? QStringLiteral("255") : digits;
}

bool CIpBoxes::AllEmpty() const
{
    for (const QString& b : Box) {
        if (!b.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

bool CIpBoxes::AnyEmpty() const
{
    for (const QString& b : Box) {
        if (b.trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

std::uint32_t CIpBoxes::Value() const
{
    std::uint32_t value = 0;
    for (const QString& b : Box) {
        // Shifting before each OR puts the first box in the top byte, so 192, 168, 1, 10 give
        // 0xC0A8010A.
        value = (value << 8) | std::uint32_t(OctetValue(b.trimmed()));
    }
    return value;
}

QString CIpBoxes::Text() const
{
    bool allEmpty = true;
    for (const QString& b : Box) {
        allEmpty = allEmpty && b.isEmpty();
    }
    if (allEmpty) {
        return {};
    }
    return QStringLiteral("%1.%2.%3.%4")
        .arg(OctetValue(Box[0]))
        .arg(OctetValue(Box[1]))
        .arg(OctetValue(Box[2]))
        .arg(OctetValue(Box[3]));
}

CIpBoxes CIpBoxes::FromText(const QString& text)
{
    CIpBoxes boxes;
    if (text.isEmpty()) {
        return boxes;
    }
    // Missing parts leave their boxes empty, parts past the fourth are dropped, and the parts are
    // neither trimmed nor checked.
    const QStringList parts = text.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < 4 && i < parts.size(); ++i) {
        boxes.Box[std::size_t(i)] = parts.at(i);
    }
    return boxes;
}

CIpBoxes CIpBoxes::FromValue(std::uint32_t value)
{
    CIpBoxes boxes;
    for (int i = 0; i < 4; ++i) {
        boxes.Box[std::size_t(i)] = QString::number((value >> (24 - 8 * i)) & 0xFF);
    }
    return boxes;
}

bool ParseDottedBoxes(const QString& text, CIpBoxes& boxes)
{
    if (text.trimmed().isEmpty()) {
        boxes = CIpBoxes {};
        return true;
    }
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return false;
    }
    CIpBoxes out;
    for (qsizetype i = 0; i < 4; ++i) {
        const QString part = parts.at(i).trimmed();
        if (part.isEmpty() || part.size() > 3 || LeadingDigits(part) != part || part.toInt() > 255) {
            return false;
        }
        out.Box[std::size_t(i)] = part;
    }
    boxes = out;
    return true;
}

QString ProposedMask(const CIpBoxes& ip)
{
    if (ip.Text().isEmpty()) {
        return {};
    }
    const int n = OctetValue(ip.Box[0].trimmed());
    if (n < 128) {
        return QStringLiteral("255.0.0.0");
    }
    if (n >= 192) {
        return QStringLiteral("255.255.255.0");
    }
    return QStringLiteral("255.255.0.0");
}

bool CorrectBroadcastHost(QString& dottedText)
{
    const qsizetype dot = dottedText.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dottedText.isEmpty()) {
        return false;
    }
    const QString last = dottedText.mid(dot + 1).trimmed();
    bool ok = false;
    if (last.toInt(&ok) != 255 || !ok) {
        return false;
    }
    dottedText.chop(1);
    dottedText += QLatin1Char('4');
    return true;
}

bool IsContiguousMask(std::uint32_t m)
{
    if (m == 0 || m == 0xFFFFFFFFu) {
        return false;
    }
    const std::uint32_t low = ~m + 1u; // the two's complement: a power of two for a valid mask
    // This is zero only for a single set bit. 0xFFFFFF00 gives low 0x100 and passes, while
    // 0xFF00FF00 gives 0x00FF0100 and fails.
    return (low & (low - 1u)) == 0;
}

namespace {

// Check 2: a usable host address.
bool IsUsableHost(std::uint32_t a)
{
    const std::uint32_t first = a >> 24;
    return a != 0 && a < 0xE0000000u && first != 127 && first != 255;
}

} // namespace

CCheckResult ValidateIP(
    const CIpBoxes& ip, const CIpBoxes& mask, const CIpBoxes& gateway, const QString& lastLocalIp)
{
    using namespace msg;
    // The checks run in order, and the first failure is returned with its own number.
    if (ip.AnyEmpty()) {
        return CCheckResult::Refuse(ErIPAddr, ErIPAddrText, 1);
    }
    const std::uint32_t a = ip.Value();
    if (!IsUsableHost(a)) {
        return CCheckResult::Refuse(ErIPAddr, ErIPAddrText, 2);
    }
    if (mask.AnyEmpty()) {
        return CCheckResult::Refuse(ErSubnetMask, ErSubnetMaskText, 3);
    }
    const std::uint32_t m = mask.Value();
    if (!IsContiguousMask(m)) {
        return CCheckResult::Refuse(ErSubnetMask, ErSubnetMaskText, 4);
    }
    if ((a & m) == a || (a & ~m) == ~m) {
        return CCheckResult::Refuse(ErIPAddr, ErIPAddrText, 5);
    }
    if (!lastLocalIp.isEmpty() && ip.Text() == lastLocalIp) {
        return CCheckResult::Refuse(ErIPSameAsLocahost, ErIPSameAsLocahostText, 6);
    }
    // The gateway is optional: if every box is blank the check accepts, but if only some are blank
    // it refuses.
    if (gateway.AllEmpty()) {
        return CCheckResult::Accept();
    }
    if (gateway.AnyEmpty()) {
        return CCheckResult::Refuse(ErDefaultGateway, ErDefaultGatewayText, 8);
    }
    const std::uint32_t g = gateway.Value();
    if ((g & m) != (a & m)) {
        return CCheckResult::Refuse(ErDefaultGateway, ErDefaultGatewayText, 9);
    }
    if ((g & ~m) == 0 || (g | m) == 0xFFFFFFFFu) {
        return CCheckResult::Refuse(ErDefaultGateway, ErDefaultGatewayText, 10);
    }
    return CCheckResult::Accept();
}
