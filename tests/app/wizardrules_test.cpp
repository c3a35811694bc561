// The page rules that qrxctl calls as well (src/app/wizardrules.h): the security pages'
// proposals, the gateway as shown, and how a WPS status steers a run. The pages' own tests cover
// the same rules through their widgets; these pin the edges that a process run cannot reach, such
// as an "Idle" at a tick count close to the start of this run's clock.
#include "app/wizardrules.h"

#include <gtest/gtest.h>

namespace {

TEST(WizardRules, SecurityProposals)
{
    struct Case
    {
        bool ap;
        int stored;
        int surveyAuth;
        int wepAuth;
        int wpaMode;
    };
    const Case cases[] = {
        // Access point: the stored code when it is one of the three, otherwise the last.
        { true, 0, 3, 0, 0 },
        { true, 1, 3, 1, 1 },
        { true, 2, 2, 2, 2 },
        { true, 3, 2, 2, 2 },
        { true, -1, 2, 2, 2 },
        // Bridge: WEP offers Open; WPA follows the chosen network's survey authentication.
        { false, 1, 2, 0, 0 },
        { false, 2, 3, 0, 1 },
        { false, 0, 4, 0, 2 },
        { false, 1, 0, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "ap " << c.ap << " stored " << c.stored << " survey " << c.surveyAuth);
        EXPECT_EQ(ProposedWepAuth(c.ap, c.stored), c.wepAuth);
        EXPECT_EQ(ProposedWpaMode(c.ap, c.stored, c.surveyAuth), c.wpaMode);
    }
}

TEST(WizardRules, GatewayShownEmptyWithoutAGateway)
{
    EXPECT_EQ(GatewayDisplayText(0), QString());
    EXPECT_EQ(GatewayDisplayText(0xFFFFFFFFu), QString());
    EXPECT_EQ(GatewayDisplayText(0xC0A80101u), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(GatewayDisplayText(0xFFFFFFFEu), QStringLiteral("255.255.255.254"));
}

TEST(WizardRules, WpsStatusSteersTheRun)
{
    struct Case
    {
        int code;
        bool ap;
        bool startSeen;
        std::uint32_t sinceStart;
        EWpsAction action;
        std::uint32_t settle;
    };
    const Case cases[] = {
        { wps::STATUS_START_WSC, true, false, 0, EWpsAction::Started, 0 },
        { wps::STATUS_START_WSC, false, true, 500000, EWpsAction::Started, 0 },
        { wps::STATUS_WSC_FAIL, true, true, 0, EWpsAction::Fail, 0 },
        { wps::STATUS_CONFIGURED, true, true, 0, EWpsAction::ReadBack, wps::CONFIGURED_SETTLE_WAIT },
        { wps::STATUS_CONFIGURED, false, true, 0, EWpsAction::Succeed, 0 },
        // "Configured" does not depend on the start.
        { wps::STATUS_CONFIGURED, false, false, 0, EWpsAction::Succeed, 0 },
        { wps::STATUS_IDLE, true, true, 0, EWpsAction::ReadBack, wps::IDLE_SETTLE_WAIT },
        { wps::STATUS_IDLE, false, true, wps::IDLE_AFTER_START_LIMIT, EWpsAction::ReadBack,
            wps::IDLE_SETTLE_WAIT },
        { wps::STATUS_IDLE, true, true, wps::IDLE_AFTER_START_LIMIT + 1, EWpsAction::Fail, 0 },
        // No start in this run: a failure however close the clock is to its beginning.
        { wps::STATUS_IDLE, true, false, 0, EWpsAction::Fail, 0 },
        { wps::STATUS_IDLE, false, false, 5000, EWpsAction::Fail, 0 },
        // Progress and unknown codes.
        { 4, true, true, 0, EWpsAction::Continue, 0 },
        { 262, false, true, 0, EWpsAction::Continue, 0 },
        { 0, true, false, 0, EWpsAction::Continue, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " ap " << c.ap << " start seen "
                                        << c.startSeen << " since " << c.sinceStart);
        const CWpsStep step = WpsStatusStep(c.code, c.ap, c.startSeen, c.sinceStart);
        EXPECT_EQ(int(step.Action), int(c.action));
        EXPECT_EQ(step.SettleMs, c.settle);
    }
}

} // namespace
