#include "app/validation.h"

#include "app/globalvar.h"
#include "app/validation_digits.h"

// The messages of the value rules and the helper the rule families share. The rules themselves
// live by page family: validation_ip.cpp, validation_wireless.cpp, validation_wps.cpp and
// validation_survey.cpp.

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------

QString MessageText(const char* key, const char* def)
{
    QString fallback = QString::fromUtf8(def ? def : "");
    if (!key || !g_Var.Ini) {
        return fallback;
    }
    return g_Var.Ini->ReadString(QStringLiteral("Message"), QString::fromUtf8(key), fallback);
}

QString CCheckResult::Text() const
{
    if (Ok()) {
        return {};
    }
    if (FallbackKey) {
        QString def = MessageText(FallbackKey, DefaultText);
        if (!g_Var.Ini) {
            return def;
        }
        return g_Var.Ini->ReadString(QStringLiteral("Message"), QString::fromUtf8(Key), def);
    }
    return MessageText(Key, DefaultText);
}

namespace validation_detail {

// The leading decimal digits of a text, cut before the first other character.
QString LeadingDigits(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n) >= u'0' && text.at(n) <= u'9') {
        ++n;
    }
    return text.left(n);
}

} // namespace validation_detail
