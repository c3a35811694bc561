/*
 * Checks WPS PINs and maps WPS status codes to text. CheckWpsPin checks only the form of the PIN,
 * eight digits. WpsPinChecksum computes the eighth digit from the first seven, and
 * WpsPinChecksumValid compares it with the last digit of a numeric PIN.
 */
#include "app/validation.h"

#include "app/validation_digits.h"

using validation_detail::LeadingDigits;

// ---------------------------------------------------------------------------------------------
// WPS
// ---------------------------------------------------------------------------------------------

CCheckResult CheckWpsPin(const QString& pin)
{
    // "1234567a" and "1234567" are both refused.
    if (pin.size() != 8 || LeadingDigits(pin) != pin) {
        return CCheckResult::Refuse(msg::ER_PIN_Code, msg::ER_PIN_CodeText);
    }
    return CCheckResult::Accept();
}

int WpsPinChecksum(std::uint32_t first7)
{
    // Digits are weighted 3, 1, 3, … from the first, and the check digit brings the sum up to a
    // multiple of 10. For 1234567 the sum is 3+2+9+4+15+6+21 = 60, so the digit is 0 and the PIN
    // is 12345670.
    std::uint32_t pin = (first7 % 10000000u) * 10u;
    std::uint32_t accum = 0;
    accum += 3 * ((pin / 10000000u) % 10);
    accum += 1 * ((pin / 1000000u) % 10);
    accum += 3 * ((pin / 100000u) % 10);
    accum += 1 * ((pin / 10000u) % 10);
    accum += 3 * ((pin / 1000u) % 10);
    accum += 1 * ((pin / 100u) % 10);
    accum += 3 * ((pin / 10u) % 10);
    return int((10 - accum % 10) % 10);
}

bool WpsPinChecksumValid(std::uint32_t pin)
{
    if (pin > 99999999u) {
        return false;
    }
    // The first seven digits are pin / 10; a PIN with leading zeros arrives as a smaller number.
    return WpsPinChecksum(pin / 10) == int(pin % 10);
}

QString WpsStatusText(int code)
{
    static const char* const low[] = {
        "Not used",
        "Idle",
        "WSC Fail(Ignore this if Intel/Marvell registrar used)",
        "Start WSC Process",
        "Received EAPOL-Start",
        "Sending EAP-Req(ID)",
        "Receive EAP-Rsp(ID)",
        "Receive EAP-Req with wrong WSC SMI Vendor Id",
        "Receive EAPReq with wrong WSC Vendor Type",
        "Sending EAP-Req(WSC_START)",
        "Send M1",
        "Received M1",
        "Send M2",
        "Received M2",
        "Received M2D",
        "Send M3",
        "Received M3",
        "Send M4",
        "Received M4",
        "Send M5",
        "Received M5",
        "Send M6",
        "Received M6",
        "Send M7",
        "Received M7",
        "Send M8",
        "Received M8",
        "Processing EAP Response (ACK)",
        "Processing EAP Request (Done)",
        "Processing EAP Response (Done)",
        "Sending EAP-Fail",
        "WSC_ERROR_HASH_FAIL",
        "WSC_ERROR_HMAC_FAIL",
        "WSC_ERROR_DEV_PWD_AUTH_FAIL",
        "Configured",
        "SCAN AP",
        "EAPOL START SENT",
        "WSC_EAP_RSP_DONE_SENT",
        "WAIT PINCODE",
    };
    static const char* const high[] = {
        "PBC:TOO MANY AP",
        "PBC:NO AP",
        "EAP_FAIL_RECEIVED",
        "EAP_NONCE_MISMATCH",
        "EAP_INVALID_DATA",
        "PASSWORD_MISMATCH",
        "EAP_REQ_WRONG_SMI",
        "EAP_REQ_WRONG_VENDOR_TYPE",
    };
    constexpr int lowCount = int(sizeof(low) / sizeof(low[0]));
    constexpr int highCount = int(sizeof(high) / sizeof(high[0]));
    // Codes from 0 index the first table and codes from 257 index the second; any other code gives
    // "Unknown".
    if (code >= 0 && code < lowCount) {
        return QString::fromUtf8(low[code]);
    }
    if (code >= 257 && code < 257 + highCount) {
        return QString::fromUtf8(high[code - 257]);
    }
    return QStringLiteral("Unknown");
}
