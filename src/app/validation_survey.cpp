/*
 * Maps the numeric encryption and authentication codes of a site survey entry to display labels,
 * and gives empty text for any code without a case, such as authentication code 1.
 */
#include "app/validation.h"

// ---------------------------------------------------------------------------------------------
// Site survey texts
// ---------------------------------------------------------------------------------------------

QString SurveyEncryptionText(int code)
{
    // Only codes 0 to 4 have labels.
    switch (code) {
    case 0:
        return QStringLiteral("Not Use");
    case 1:
        return QStringLiteral("WEP");
    case 2:
        return QStringLiteral("TKIP");
    case 3:
        return QStringLiteral("AES");
    case 4:
        return QStringLiteral("TKIP/AES");
    default:
        return {};
    }
}

QString SurveyAuthenticationText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("OPEN");
    case 2:
        return QStringLiteral("WPA-PSK");
    case 3:
        return QStringLiteral("WPA2-PSK");
    case 4:
        return QStringLiteral("WPA-PSK/WPA2-PSK");
    case 5:
        return QStringLiteral("WPA");
    case 6:
        return QStringLiteral("WPA2");
    case 7:
        return QStringLiteral("WPA/WPA2");
    default:
        return {};
    }
}
