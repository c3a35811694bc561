#pragma once
// The fixture of the site survey page's tests: the page entered against the emulator, its list's
// columns and rows, header clicks and row selection.

#include "page_fixture.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "pages/framesitesurvey.h"
#include "pages/surveylist.h"
#include "shell/formmain.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidgetItem>

#include <vector>

namespace surveytest {

using namespace pagetest;

class SiteSurveyTest : public CPageFixture
{
protected:
    TFrameSiteSurvey* Page() const { return Main()->FrameSiteSurvey1; }
    TSortListView* List() const { return Page()->SurveyList; }

    // The page entered going forward in bridge mode; waits for the list.
    bool EnterPage()
    {
        g_Var.DeviceMode = DEVICE_WBRIDGE;
        Apsim().MarkLog();
        if (!Navigate(Page())) {
            ADD_FAILURE() << "the site survey page refused to be entered";
            return false;
        }
        return WaitListed();
    }

    bool WaitListed()
    {
        // WPS is enabled by the listing only.
        const bool ok = WaitFor([this] {
            return Page()->BtnWPS->isEnabled() && Page()->BtnRefresh->isEnabled()
                && !Page()->PlSearch->isVisibleTo(Page()->GroupBox1);
        });
        if (!ok) {
            ADD_FAILURE() << "the survey was not listed";
        }
        return ok;
    }

    // The texts of one column, top to bottom.
    QStringList Column(int column) const
    {
        QStringList out;
        for (int i = 0; i < List()->RowCount(); ++i) {
            out << List()->Row(i)->text(column);
        }
        return out;
    }

    QTreeWidgetItem* RowOf(const QString& ssid) const
    {
        for (int i = 0; i < List()->RowCount(); ++i) {
            if (List()->Row(i)->text(SURVEY_COL_SSID) == ssid) {
                return List()->Row(i);
            }
        }
        return nullptr;
    }

    void ClickHeader(int column)
    {
        QHeaderView* header = List()->header();
        const QPoint at(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        ProcessEvents();
    }

    void Select(const QString& ssid)
    {
        QTreeWidgetItem* row = RowOf(ssid);
        ASSERT_NE(row, nullptr) << ssid.toStdString();
        const QRect r = List()->visualItemRect(row);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, r.center());
        ProcessEvents();
    }
};

inline std::vector<int> Numbers(const QStringList& texts)
{
    std::vector<int> out;
    for (const QString& t : texts) {
        out.push_back(QString(t).remove(QLatin1Char('%')).toInt());
    }
    return out;
}

} // namespace surveytest
