/*
 * Builds the list page of the WPS survey dialog and runs its search through the shared survey
 * helpers. The constructor lays out the group box, the list, the Refresh button and the search
 * panel. WndProc hands each engine message to HandleSurveyMessage, with FillList and StartSearch
 * as its two actions. The "Searching..." panel that StartSurveySearch shows stays up until
 * FillList runs on the survey reply or a time-out. FillList then hides the panel and enables
 * Refresh again.
 */
#include "pages/framewpssitesurvey.h"

#include "app/debug.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "pages/framewlprofkit.h"
#include "pages/surveylist.h"
#include "protocol/formudp.h"
#include "protocol/udpmessages.h"
#include "shell/formres.h"
#include "shell/pagekit.h"

#include <QGroupBox>

#include <vector>

TFrameWPSSiteSurvey::TFrameWPSSiteSurvey(QWidget* parent)
    : TFrameBase(parent)
{
    resize(553, 257);
    GroupBox1 = CreateWlGroupBox(this, "GroupBox1", QStringLiteral("WPS AP List"));
    GroupBox1->setGeometry(0, 0, 553, 257);
    SurveyList = CreateSurveyList(GroupBox1, QRect(8, 20, 537, 190));
    NameByLabel(SurveyList, GroupBox1);
    connect(SurveyList, &TSortListView::ColumnClick, this, &TFrameWPSSiteSurvey::SurveyListColumnClick);

    BtnRefresh = CreateWizardButton(this, "BtnRefresh", QStringLiteral("Refresh"), TButtonPlace::Left);
    BtnRefresh->SetBounds(460, 224, BUTTON_WIDTH, BUTTON_HEIGHT);
    connect(BtnRefresh, &TTrifaceBtn::clicked, this, &TFrameWPSSiteSurvey::BtnRefreshClick);

    // Made after the list has its bounds, because the panel centres itself on the list's geometry.
    PlSearch = CreateSearchPanel(GroupBox1, SurveyList);
}

TFrameWPSSiteSurvey::~TFrameWPSSiteSurvey()
{
    // Selection signals are blocked while the rows go, so no selection change reaches the page
    // during destruction.
    ClearSurveyRows(SurveyList);
}

void TFrameWPSSiteSurvey::InitFrame()
{
    // The faces come from the image form, so without it the button keeps its defaults and no auto
    // shape.
    if (FormRes) {
        FormRes->SetWizardButtonFaces(BtnRefresh);
        BtnRefresh->SetAutoShape(true);
    }
    TFrameBase::InitFrame();
}

LRESULT TFrameWPSSiteSurvey::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    HandleSurveyMessage(
        msg, wParam, lParam, [this] { FillList(); }, [this] { StartSearch(); });
    return TFrameBase::WndProc(msg, wParam, lParam);
}

void TFrameWPSSiteSurvey::StartSearch()
{
    StartSurveySearch(BtnRefresh, SurveyList, PlSearch);
}

void TFrameWPSSiteSurvey::FillList()
{
    // After a time-out: the WPS-capable entries of the last survey reply received, if any.
    std::vector<tag_AP_ROFIILE> entries;
    if (FormUDP) {
        FormUDP->GetWpsSurveyList(entries);
    }
    // PskCodesOnly leaves the authentication cell blank for codes above 4 in this dialog.
    FillSurveyRows(SurveyList, entries, TSurveyTexts::PskCodesOnly);
    BtnRefresh->setEnabled(true);
    PlSearch->hide();
}

void TFrameWPSSiteSurvey::SurveyListColumnClick(int column)
{
    // As on the site survey page: the list has already moved its sort column or turned its
    // direction; the icon column sorts nothing.
    if (column > 0) {
        SurveyList->SortRows();
    }
}

void TFrameWPSSiteSurvey::BtnRefreshClick()
{
    DebugPrint("TFrameWPSSiteSurvey::BtnRefreshClick(TObject *Sender)");
    StartSearch();
}
