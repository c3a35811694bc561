#include "app/wizardrules.h"

#include "app/validation.h"

int ProposedWepAuth(bool apMode, int storedAuth)
{
    if (!apMode) {
        return 0;
    }
    return storedAuth >= 0 && storedAuth <= 2 ? storedAuth : 2;
}

int ProposedWpaMode(bool apMode, int storedMode, int surveyAuth)
{
    if (apMode) {
        return storedMode >= 0 && storedMode <= 2 ? storedMode : 2;
    }
    return surveyAuth == 2 ? 0 : surveyAuth == 3 ? 1 : 2;
}

QString GatewayDisplayText(std::uint32_t gateway)
{
    if (gateway == 0 || gateway == 0xFFFFFFFFu) {
        return {};
    }
    return CIpBoxes::FromValue(gateway).Text();
}

CWpsStep WpsStatusStep(int code, bool apMode, bool startSeen, std::uint32_t sinceStart)
{
    switch (code) {
    case wps::STATUS_START_WSC:
        return { EWpsAction::Started };
    case wps::STATUS_WSC_FAIL:
        return { EWpsAction::Fail };
    case wps::STATUS_CONFIGURED:
        return apMode ? CWpsStep { EWpsAction::ReadBack, wps::CONFIGURED_SETTLE_WAIT }
                      : CWpsStep { EWpsAction::Succeed };
    case wps::STATUS_IDLE:
        if (startSeen && sinceStart <= wps::IDLE_AFTER_START_LIMIT) {
            return { EWpsAction::ReadBack, wps::IDLE_SETTLE_WAIT };
        }
        return { EWpsAction::Fail };
    default:
        return { EWpsAction::Continue };
    }
}
