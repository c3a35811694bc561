// The bridge's WPS road of a walk: see soak_walker.h.
#include "soak_walker.h"

#include "app/globalvar.h"
#include "app/wiretext.h"
#include "controls/imagebuttons.h"
#include "controls/sortlistview.h"
#include "pages/formwpssurvey.h"
#include "pages/framesitesurvey.h"
#include "pages/framesuccess.h"
#include "pages/framewpsmethod.h"
#include "pages/framewpssitesurvey.h"
#include "platform/ui/dialogs.h"
#include "shell/formmain.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace soak {

using pagetest::WaitFor;

namespace {

const QString kConnectFailed = QStringLiteral("Unable to connect to the device.");

// Text bytes as the emulator's state file shows them: the text when it is UTF-8, else the bytes
// in hexadecimal.
QJsonValue StateText(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes) {
        return text;
    }
    return QJsonObject { { QStringLiteral("hex"), QString::fromLatin1(bytes.toHex(' ').toUpper()) } };
}

} // namespace

void CSoakFixture::ChooseInWpsSurvey(CWalkResult& r)
{
    TFormWPSSurvey* dialog = WaitForWpsSurvey();
    if (!dialog) {
        r.Violations << QStringLiteral("Select did not open the WPS survey dialog");
        return;
    }
    // The dialog's search has ended when the engine is idle and its Refresh is back.
    TFrameWPSSiteSurvey* frame = dialog->FrameWPSSiteSurvey1;
    Settle();
    if (!WaitFor([frame] { return frame->BtnRefresh->isEnabled(); }, 30000)) {
        r.Violations << QStringLiteral("the WPS survey dialog's search did not end");
        dialog->done(mrCancel);
        return;
    }
    if (!TakeShownTexts().isEmpty()) {
        r.Violations << QStringLiteral("a message over the WPS survey dialog");
    }
    TSortListView* list = frame->SurveyList;
    if (list->RowCount() == 0) {
        // Nothing found (and no earlier answer to show): the person cancels.
        r.Notes << QStringLiteral("the WPS survey dialog found nothing");
        Click(dialog->BtnCancel);
        return;
    }
    QTreeWidgetItem* home = FindRow(list, QStringLiteral("HomeNet"));
    SelectRow(list, home ? home : list->Row(0));
    Click(dialog->BtnSelect);
}

EOutcome CSoakFixture::BridgeWps(CWalkResult& r, const CWalkPlan& plan)
{
    TFormMain* m = Main();
    TFrameSiteSurvey* survey = m->FrameSiteSurvey1;
    if (!survey->BtnWPS->isEnabled()) {
        // The search had no answer (a lost or refused login): WPS waits for the list, no message.
        r.Where = QStringLiteral("survey");
        return EOutcome::Failure;
    }
    if (survey->SurveyList->RowCount() > 0) {
        QTreeWidgetItem* home = FindRow(survey->SurveyList, QStringLiteral("HomeNet"));
        SelectRow(survey->SurveyList, home ? home : survey->SurveyList->Row(0));
    }

    // The WPS page asks the bridge for its own PIN on entry; the dialog searches once more and the
    // page asks for the PIN again when it closes without one.
    Mark();
    Click(survey->BtnWPS);
    TFrameWPSMethod* wps = m->FrameWPSMethod1;
    if (m->CurrentPage != wps) {
        r.Violations << QStringLiteral("WPS did not lead to the WPS page");
        return EOutcome::Violation;
    }
    Settle();
    if (plan.WpsPin) {
        ClickRadio(wps->RBtnPIN);
        const bool noPinYet = wps->EdtPIN->text().isEmpty();
        QTimer::singleShot(0, [this, &r] { ChooseInWpsSurvey(r); });
        Click(wps->BtnSelect);
        Settle();
        if (noPinYet && !wps->EdtPIN->text().isEmpty()) {
            r.Notes << QStringLiteral("the PIN came when asked for again after the dialog");
        }
    }
    CheckRequests(r, QStringLiteral("wps-page"), { { 8, 2 }, { 7, 1 }, { 1, 1 } });
    if (!TakeShownTexts().isEmpty()) {
        r.Violations << QStringLiteral("a message on the WPS page before Connect");
    }
    if (m_hung) {
        r.Violations << QStringLiteral("wps-page: no end within %1 s").arg(m_walkBoundMs / 1000);
        return EOutcome::Violation;
    }

    if (plan.WpsPin) {
        const QString pin = wps->EdtPIN->text();
        if (!pin.isEmpty() && wps->LbDevPINCode->text() != pin) {
            r.Violations << QStringLiteral("the PIN shown is not the PIN taken");
        }
        // Undamaged answers show the device's own PIN.
        const QString devicePin = StateAt(QStringLiteral("station_pin")).toString();
        if (!pin.isEmpty() && pin != devicePin && plan.Impairment.Kind != QLatin1String("corrupt")
            && plan.Impairment.Kind != QLatin1String("mix")) {
            r.Violations << QStringLiteral("the page shows PIN %1, the device's is %2").arg(pin, devicePin);
        }
        // Without a whole PIN or an access point to join, Connect waits: no request, no message.
        const bool ready = pin.size() == 8 && !wps->EdtSSID->text().isEmpty();
        if (wps->BtnNext->isEnabled() != ready) {
            r.Violations << QStringLiteral("Connect is %1 with PIN \"%2\" and SSID \"%3\"")
                                .arg(wps->BtnNext->isEnabled() ? QStringLiteral("enabled")
                                                               : QStringLiteral("disabled"),
                                    pin, wps->EdtSSID->text());
            return EOutcome::Violation;
        }
        if (!ready) {
            r.Where = pin.isEmpty() ? QStringLiteral("wps-no-pin") : QStringLiteral("wps-pin");
            return EOutcome::Failure;
        }
    } else {
        ClickRadio(wps->RBtnPBC);
    }

    const int runsBefore = StateAt(QStringLiteral("wps_runs")).toInt();
    const EOutcome o = Step(r, plan.WpsPin ? QStringLiteral("wps-pin-run") : QStringLiteral("wps-pbc-run"),
        wps->BtnNext, m->FrameSuccess1, wps, kConnectFailed, { { 1, 1 }, { 2, 1 }, { 4, 2 }, { 3, 1 } });
    if (o != EOutcome::Success) {
        return o;
    }
    const QString w = QStringLiteral("wps");
    if (StateAt(QStringLiteral("wps_runs")).toInt() <= runsBefore) {
        r.Violations << QStringLiteral("wps moved on, but the device ran no WPS");
    }
    ExpectDevice(r, w, QStringLiteral("last_wps_status"), 34);
    ExpectDevice(r, w, QStringLiteral("mode"), QStringLiteral("bridge"));
    if (plan.WpsPin) {
        // The bridge joined the access point the run named.
        ExpectDevice(r, w, QStringLiteral("station.ssid"),
            StateText(FieldBytes(g_Var.NewWlConfig.WL_SSID, int(sizeof g_Var.NewWlConfig.WL_SSID))));
    } else if (StateAt(QStringLiteral("station.ssid")).toString().isEmpty()) {
        r.Violations << QStringLiteral("wps moved on, but the bridge joined no network");
    }
    return r.Violations.isEmpty() ? EOutcome::Success : EOutcome::Violation;
}

} // namespace soak
