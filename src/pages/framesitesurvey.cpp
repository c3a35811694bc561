/*
 * Lists the wireless networks the device reports, and turns the user's pick into g_Var.SelectedAP
 * and g_Var.WlMethod before the wizard moves on. Entering the page drops the previous pick and
 * rows, then starts a survey through the same handler as the Refresh button. WndProc hands each
 * message to HandleSurveyMessage, with FillList and StartSearch as its two callbacks. FillList
 * enables again the buttons that Refresh disabled and hides the search panel. Connect (method 1),
 * WPS (method 0) and Manual (method 2) differ in whether a selected row is needed, and in
 * non-working mode the first two use a demonstration entry instead of the list.
 */
#include "pages/framesitesurvey.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "pages/framewlprofkit.h"
#include "pages/surveylist.h"
#include "protocol/formudp.h"
#include "protocol/udpmessages.h"
#include "shell/formres.h"
#include "shell/pagekit.h"
#include "shell/picturebox.h"
#include "shell/wizardmessages.h"

#include <QGroupBox>

#include <vector>

namespace {

// The five page buttons along the bottom edge, 92 pixels apart, the last at the usual Next place.
int BottomButtonLeft(int slot)
{
    // Slot 4 gets an offset of 0 and slot 0 gets 4 × 92 = 368 pixels, so slots run left to right
    // from 0 to 4.
    return ButtonPlaceLeft(TButtonPlace::Right) - (4 - slot) * 92;
}

} // namespace

TFrameSiteSurvey::TFrameSiteSurvey(QWidget* parent)
    : TFrameBase(parent)
{
    resize(PAGE_WIDTH, PAGE_HEIGHT);
    ImgBG = CreatePageBackground(this);

    GroupBox1 = CreateWlGroupBox(this, "GroupBox1", QStringLiteral("Site Survey"));
    SurveyList = CreateSurveyList(GroupBox1, QRect(16, 24, 544, 212));
    NameByLabel(SurveyList, GroupBox1);
    // A selection enables Connect, and a header click may re-sort the rows.
    connect(SurveyList, &TSortListView::SelectItem, this, &TFrameSiteSurvey::SurveyListSelectItem);
    connect(SurveyList, &TSortListView::ColumnClick, this, &TFrameSiteSurvey::SurveyListColumnClick);
    // A double click does nothing.

    BtnRefresh = CreateWizardButton(GroupBox1, "BtnRefresh", QStringLiteral("Refresh"), TButtonPlace::Left);
    // The list ends at y 24 + 212 = 236, so Refresh sits just below it at its right end, inside
    // the group box.
    BtnRefresh->SetBounds(475, 244, BUTTON_WIDTH, BUTTON_HEIGHT);
    connect(BtnRefresh, &TTrifaceBtn::clicked, this, &TFrameSiteSurvey::BtnRefreshClick);

    // Shown until the first survey has been listed.
    PlSearch = CreateSearchPanel(GroupBox1, SurveyList);

    BtnExit = CreateWizardButton(this, "BtnExit", QStringLiteral("Exit"), TButtonPlace::Left);
    BtnBack = CreateWizardButton(this, "BtnBack", QStringLiteral("Back"), TButtonPlace::Left);
    BtnManual = CreateWizardButton(this, "BtnManual", QStringLiteral("Manual"), TButtonPlace::Left);
    BtnWPS = CreateWizardButton(this, "BtnWPS", QStringLiteral("WPS"), TButtonPlace::Left);
    BtnNext = CreateWizardButton(this, "BtnNext", QStringLiteral("Connect"), TButtonPlace::Right);
    // The index into this array is the slot, so Exit is leftmost and Connect ends at the usual
    // Next place.
    TTrifaceBtn* const order[] = { BtnExit, BtnBack, BtnManual, BtnWPS, BtnNext };
    for (int i = 0; i < 5; ++i) {
        order[i]->SetBounds(BottomButtonLeft(i), BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
    }
    connect(BtnExit, &TTrifaceBtn::clicked, this, &TFrameSiteSurvey::BtnExitClick);
    connect(BtnBack, &TTrifaceBtn::clicked, this, &TFrameSiteSurvey::BtnBackClick);
    connect(BtnManual, &TTrifaceBtn::clicked, this, &TFrameSiteSurvey::BtnManualClick);
    connect(BtnWPS, &TTrifaceBtn::clicked, this, &TFrameSiteSurvey::BtnWPSClick);
    connect(BtnNext, &TTrifaceBtn::clicked, this, &TFrameSiteSurvey::BtnNextClick);
}

TFrameSiteSurvey::~TFrameSiteSurvey()
{
    ClearSurveyRows(SurveyList);
}

void TFrameSiteSurvey::InitFrame()
{
    // Refresh is passed along with the five bottom buttons, although it lives in the group box.
    TakePageArtwork(ImgBG, { BtnExit, BtnBack, BtnNext, BtnWPS, BtnRefresh, BtnManual });
    TFrameBase::InitFrame();
}

void TFrameSiteSurvey::DoneFrame()
{
    ClearSurveyRows(SurveyList);
    TFrameBase::DoneFrame();
}

bool TFrameSiteSurvey::CanEnter(TFrameBase* from, int direction, LPARAM param)
{
    // Resetting the pick means that WPS pressed with no row selected carries an empty entry
    // forward, not one from an earlier visit.
    g_Var.SelectedAP = tag_AP_ROFIILE {};
    ClearSurveyRows(SurveyList);
    // The click runs whatever state the button is in, as a programmatic click does.
    BtnRefreshClick();
    return TFrameBase::CanEnter(from, direction, param);
}

LRESULT TFrameSiteSurvey::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Both callbacks run in this page's context, and the message still goes on to the base class
    // below whatever the helper did with it.
    HandleSurveyMessage(
        msg, wParam, lParam, [this] { FillList(); }, [this] { StartSearch(); });
    return TFrameBase::WndProc(msg, wParam, lParam);
}

void TFrameSiteSurvey::StartSearch()
{
    StartSurveySearch(BtnRefresh, SurveyList, PlSearch);
}

void TFrameSiteSurvey::FillList()
{
    // After a time-out these are the entries of the last survey reply received, if any.
    std::vector<tag_AP_ROFIILE> entries;
    // Without FormUDP the vector stays empty, and the list is filled with no rows.
    if (FormUDP) {
        FormUDP->GetSurveyList(entries);
    }
    FillSurveyRows(SurveyList, entries, TSurveyTexts::AllCodes);
    // These undo what BtnRefreshClick disabled. Connect stays off until a row is selected, except
    // in non-working mode, where BtnNextClick needs no selection.
    BtnRefresh->setEnabled(true);
    BtnWPS->setEnabled(true);
    PlSearch->hide();
    if (g_Var.NonWorking) {
        BtnNext->setEnabled(true);
    }
}

void TFrameSiteSurvey::BtnRefreshClick()
{
    // Clearing the selection together with disabling Connect means Connect can only come back
    // through a new selection or a non-working fill.
    SurveyList->clearSelection();
    BtnNext->setEnabled(false);
    BtnWPS->setEnabled(false);
    StartSearch();
}

void TFrameSiteSurvey::SurveyListSelectItem(QTreeWidgetItem* /*item*/, bool /*selected*/)
{
    // Both parameters are ignored, so any selection event enables Connect. BtnNextClick still
    // checks that a row is actually selected.
    BtnNext->setEnabled(true);
}

void TFrameSiteSurvey::SurveyListColumnClick(int column)
{
    // The list has already moved its sort column or turned its direction.
    if (column > 0) {
        // A click on column 0 leaves the rows in their current order; any other column re-sorts
        // them by the list's current key.
        SurveyList->SortRows();
    }
}

void TFrameSiteSurvey::BtnNextClick()
{
    // The method is set before either branch, so it holds even when no row is selected and the
    // page stays.
    g_Var.WlMethod = 1;
    if (g_Var.NonWorking) {
        g_Var.SelectedAP = DemonstrationEntry();
        PostWizard(WZ_NEXT);
        return;
    }
    tag_AP_ROFIILE entry {};
    // With no row selected nothing is posted, and the user stays on this page.
    if (SelectedSurveyEntry(SurveyList, entry)) {
        g_Var.SelectedAP = entry;
        PostWizard(WZ_NEXT);
    }
}

void TFrameSiteSurvey::BtnWPSClick()
{
    g_Var.WlMethod = 0;
    if (g_Var.NonWorking) {
        g_Var.SelectedAP = DemonstrationEntry();
        PostWizard(WZ_NEXT);
        return;
    }
    tag_AP_ROFIILE entry {};
    // Unlike Connect, WPS goes on even without a selection, carrying the entry CanEnter reset.
    if (SelectedSurveyEntry(SurveyList, entry)) {
        g_Var.SelectedAP = entry;
    }
    PostWizard(WZ_NEXT);
}

void TFrameSiteSurvey::BtnManualClick()
{
    // Manual needs no selection and posts in every mode.
    g_Var.WlMethod = 2;
    PostWizard(WZ_NEXT);
}

void TFrameSiteSurvey::BtnBackClick()
{
    PostWizard(WZ_BACK);
}

void TFrameSiteSurvey::BtnExitClick()
{
    PostWizard(WZ_EXIT);
}
