/*
 * Builds and fills the survey list shared by the survey pages, and supplies its sorting,
 * background and row painting. CreateSurveyList plugs three callbacks into the TSortListView:
 * CompareSurveyRows for SortRows, PaintSurveyStripes before the rows, and DrawSurveyRow for each
 * row. Each callback reads the row's stored tag_AP_ROFIILE back through SurveyRowEntry.
 * FillSurveyRows stores a copy of every entry as row data, together with its icon indexes, and
 * sorts once at the end. HandleSurveyMessage and StartSurveySearch form the search loop: a
 * logged-out search sends a login, an accepted login searches again, and a survey reply or a
 * time-out fills the list.
 */
#include "pages/surveylist.h"

#include "app/utils.h"
#include "app/validation.h"
#include "controls/artwork_resources.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "protocol/formudp.h"
#include "protocol/udpmessages.h"
#include "shell/formres.h"
#include "shell/imagelist.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstring>

namespace {

// Count of built-in ImgsType pictures. It must reach index 8, the last signal step
// (SURVEY_ICON_SIGNAL1 plus 4).
constexpr int kIconCount = 9;

// The survey pages' waits for the login and the survey replies, in ms.
constexpr std::uint32_t LOGIN_WAIT = 5000;
constexpr std::uint32_t SURVEY_WAIT = 7000;

// A three-way compare built only from operator<. Sign(3, 7) is -1, Sign(7, 3) is 1, and equal
// values give 0.
template <typename T> int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

QList<QImage> SurveyIcons()
{
    // The image form's list is used only when it holds at least one image; otherwise the artwork
    // is loaded picture by picture.
    if (FormRes && FormRes->ImgsType && FormRes->ImgsType->Count() > 0) {
        return FormRes->ImgsType->Images();
    }
    // Without the image form (a list made on its own) the built-in icons serve.
    QList<QImage> icons;
    for (int i = 0; i < kIconCount; ++i) {
        icons.append(LoadArtwork(QStringLiteral("ImgsType"), i));
    }
    return icons;
}

// Lowers only A to Z. Every other character, accented letters included, comes back unchanged, so
// the result does not depend on the locale.
QChar FoldAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u - u'A' + u'a')) : c;
}

} // namespace

TSortListView* CreateSurveyList(QWidget* parent, const QRect& geometry)
{
    auto* list = new TSortListView(parent);
    list->setObjectName(QStringLiteral("SurveyList"));
    list->setGeometry(geometry);
    list->SetGridLines(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsMovable(false);
    list->SetSmallImages(SurveyIcons());
    // Sorted by signal, strongest first; the icon column never sorts.
    list->SetIncrease(false);
    list->SetSortColunm(SURVEY_COL_SIGNAL);
    list->SetSkipSort1(SURVEY_COL_ICON);
    list->SetIncBMP(LoadArtwork(QStringLiteral("IncBMP")));
    list->SetDecBMP(LoadArtwork(QStringLiteral("DecBMP")));
    // The captions are fixed: the settings file does not reach this kind of list.
    list->AddColumn(QString(), 30, Qt::AlignLeft);
    list->AddColumn(QStringLiteral("SSID"), 115, Qt::AlignLeft);
    list->AddColumn(QStringLiteral("Channel"), 50, Qt::AlignHCenter);
    list->AddColumn(QStringLiteral("Signal"), 60, Qt::AlignLeft);
    list->AddColumn(QStringLiteral("Encryption"), 70, Qt::AlignHCenter);
    list->AddColumn(QStringLiteral("Authentication"), 80, Qt::AlignHCenter);
    list->AddColumn(QStringLiteral("BSSID"), 110, Qt::AlignLeft);
    // The compare reads SortColunm and Increase at every call, so a header click that changes them
    // takes effect at the next SortRows.
    list->SetOnCompare(
        [list](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return CompareSurveyRows(list, a, b); });
    list->SetOnCustomDraw([list](QPainter& p, const QRect& area) { PaintSurveyStripes(list, p, area); });
    list->SetOnDrawItem([list](QPainter& p, QTreeWidgetItem* item, const QRect& row, bool selected) {
        DrawSurveyRow(list, p, item, row, selected);
    });
    return list;
}

TPaintPanel* CreateSearchPanel(QWidget* parent, const TSortListView* list)
{
    auto* panel = new TPaintPanel(parent);
    panel->setObjectName(QStringLiteral("PlSearch"));
    panel->SetCaption(QStringLiteral("Searching..."));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    const QRect r = list->geometry();
    constexpr int w = 200;
    constexpr int h = 40;
    // For the WPS page's list at 8,20 with size 537 x 190, the panel lands at 8 + (537 - 200) / 2
    // = 176 and 20 + (190 - 40) / 2 = 95.
    panel->setGeometry(r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2, w, h);
    panel->raise();
    return panel;
}

QString SurveyAuthText(int code, TSurveyTexts texts)
{
    // Only the WPS kind cuts off codes above 4; code 6 gives an empty cell here. Every lower code,
    // and every code of the other kind, goes to SurveyAuthenticationText.
    if (texts == TSurveyTexts::PskCodesOnly && code > 4) {
        return {};
    }
    return SurveyAuthenticationText(code);
}

int SurveyRowIcon(const tag_AP_ROFIILE& entry)
{
    // A sum of two choices, giving 0 to 3. For example, an adapter with Authentication set gives 1
    // + 2 = 3.
    return (entry.IconFlag != 0 ? SURVEY_ICON_ADAPTER : SURVEY_ICON_AP)
        + (entry.Authentication != 0 ? SURVEY_ICON_LOCKED : 0);
}

QString SurveyIconName(const tag_AP_ROFIILE& entry)
{
    QString name = entry.IconFlag != 0 ? QStringLiteral("Wireless adapter") : QStringLiteral("Access point");
    if (entry.Authentication != 0) {
        name += QStringLiteral(", secured");
    }
    return name;
}

int SurveySignalIcon(std::int32_t signal)
{
    // A level below zero would otherwise reach back into the access point icons.
    const std::int32_t steps = std::clamp<std::int32_t>(signal / 20, 0, 4);
    return SURVEY_ICON_SIGNAL1 + int(steps);
}

QStringList SurveyRowCells(const tag_AP_ROFIILE& entry, TSurveyTexts texts)
{
    // The order must match the SURVEY_COL_ indexes. The first cell stays empty because its column
    // shows only the icon.
    return {
        QString(),
        FieldToText(entry.SSID, int(sizeof entry.SSID)),
        QString::number(entry.Channel),
        QString::number(entry.Signal) + QLatin1Char('%'),
        SurveyEncryptionText(entry.Encryption),
        SurveyAuthText(entry.Authentication, texts),
        MacToText(entry.BSSID),
    };
}

void ClearSurveyRows(TSortListView* list)
{
    // The blocker stays in force until the function returns, so the clearing and the update happen
    // without selection signals.
    const QSignalBlocker block(list->selectionModel());
    list->ClearRows();
    list->viewport()->update();
}

void FillSurveyRows(TSortListView* list, const std::vector<tag_AP_ROFIILE>& entries, TSurveyTexts texts)
{
    ClearSurveyRows(list);
    // Painting stays off while rows are added, so the view redraws once, after the sort.
    list->setUpdatesEnabled(false);
    for (const tag_AP_ROFIILE& entry : entries) {
        QTreeWidgetItem* row
            = list->AddRow(SurveyRowCells(entry, texts), QVariant::fromValue(entry), SurveyRowIcon(entry));
        // The signal column gets its own staircase picture, separate from the row icon given to
        // AddRow.
        list->SetCellImage(row, SURVEY_COL_SIGNAL, SurveySignalIcon(entry.Signal));
        row->setData(SURVEY_COL_ICON, Qt::AccessibleTextRole, SurveyIconName(entry));
    }
    list->SortRows();
    list->setUpdatesEnabled(true);
}

bool SurveyRowEntry(const QTreeWidgetItem* item, tag_AP_ROFIILE& entry)
{
    const QVariant data = TSortListView::RowData(item);
    // A row without an entry leaves the caller's entry untouched. The callers here that ignore the
    // result zero their entries first.
    if (!data.canConvert<tag_AP_ROFIILE>()) {
        return false;
    }
    entry = data.value<tag_AP_ROFIILE>();
    return true;
}

bool SelectedSurveyEntry(const TSortListView* list, tag_AP_ROFIILE& entry)
{
    const QTreeWidgetItem* row = list->Selected();
    return row != nullptr && SurveyRowEntry(row, entry);
}

int CompareTextAsciiFolded(const QString& a, const QString& b)
{
    // Compares the folded UTF-16 units up to the shorter length, then puts the shorter string
    // first. "ab" against "AB" gives 0, "ab" against "abc" gives -1, and "Z" against "a" gives 1.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = FoldAscii(a.at(i)).unicode();
        const char16_t cb = FoldAscii(b.at(i)).unicode();
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return Sign(a.size(), b.size());
}

int CompareSurveyRows(const TSortListView* list, const QTreeWidgetItem* a, const QTreeWidgetItem* b)
{
    const int column = list->SortColunm();
    tag_AP_ROFIILE ea {};
    tag_AP_ROFIILE eb {};
    // The results are ignored, so a row without an entry compares as an all-zero entry.
    SurveyRowEntry(a, ea);
    SurveyRowEntry(b, eb);
    int r = 0;
    // Column 0, or a negative sort column, compares the text of column 0. SurveyRowCells leaves
    // that text empty, so such rows compare equal.
    if (column <= 0) {
        r = CompareTextAsciiFolded(a->text(0), b->text(0));
    } else if (column == SURVEY_COL_CHANNEL) {
        // Channel and signal compare as numbers from the stored entry rather than the cell text. A
        // signal of 9 therefore sorts below 80, though "9%" follows "80%" as text.
        r = Sign(std::uint32_t(ea.Channel), std::uint32_t(eb.Channel));
    } else if (column == SURVEY_COL_SIGNAL) {
        r = Sign(ea.Signal, eb.Signal);
    } else if (column == SURVEY_COL_BSSID) {
        // The BSSID compares byte by byte over the whole field.
        const int c = std::memcmp(ea.BSSID, eb.BSSID, sizeof ea.BSSID);
        r = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        r = CompareTextAsciiFolded(a->text(column), b->text(column));
    }
    // With Increase false the result is negated. For signals 80 and 40, r is 1 and the result is
    // -1, so 80 sorts first.
    return list->Increase() ? r : -r;
}

void PaintSurveyStripes(const TSortListView* list, QPainter& p, const QRect& area)
{
    QRect first;
    int index = 0;
    // With rows present, the stripes line up with the row at the viewport's top-left, or with row
    // 0 when no row is there. That row's index sets the odd/even pattern below it.
    if (list->RowCount() > 0) {
        QTreeWidgetItem* top = list->itemAt(QPoint(0, 0));
        if (!top) {
            top = list->Row(0);
        }
        first = list->RowRect(top);
        index = list->indexOfTopLevelItem(top);
    } else if (!list->SmallImages().isEmpty()) {
        // The list's client area begins below the header here: the header height + 2 of the
        // client area is 2 in the viewport.
        const int imageHeight = LogicalSize(list->SmallImages().first()).height();
        first = QRect(area.left(), 2, area.width(), imageHeight + 1);
    }
    const int h = first.height();
    // No rows and no images leave first empty, so nothing is painted. A zero step would also never
    // end the loop.
    if (h <= 0) {
        return;
    }
    p.save();
    const QColor pale = QColor::fromRgb(SURVEY_STRIPE_RGB);
    // Stripes lying wholly above the area are skipped but still counted, so each stripe keeps the
    // parity of the row it sits behind.
    for (int y = first.top(); y <= area.bottom(); y += h, ++index) {
        if (y + h <= area.top()) {
            continue;
        }
        p.fillRect(QRect(area.left(), y, area.width(), h), (index % 2) != 0 ? pale : QColor(Qt::white));
    }
    p.restore();
}

void DrawSurveyRow(
    const TSortListView* list, QPainter& p, QTreeWidgetItem* item, const QRect& rowRect, bool selected)
{
    p.save();
    if (selected) {
        // The box covers the row but its last line.
        const QRect box(rowRect.left(), rowRect.top(), rowRect.width(), rowRect.height() - 1);
        p.fillRect(box, QColor::fromRgb(SURVEY_SELECT_BRUSH_RGB));
        p.setPen(QColor::fromRgb(SURVEY_SELECT_PEN_RGB));
        p.setBrush(Qt::NoBrush);
        // Shrunk by one pixel so the outline the pen draws stays inside the filled box.
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
    tag_AP_ROFIILE entry {};
    SurveyRowEntry(item, entry);
    const QColor textColour = entry.EntryFlag ? QColor(Qt::blue) : QColor(Qt::black);
    const QList<QImage>& images = list->SmallImages();
    // When the list has no images, 16 pixels is still kept free after an icon index.
    const int imageWidth = images.isEmpty() ? 16 : LogicalSize(images.first()).width();

    const int top = rowRect.top();
    const int height = rowRect.height() - 1;
    int x = rowRect.left() + 1;
    for (int i = 0; i < list->columnCount(); ++i) {
        const int w = list->columnWidth(i);
        // Each cell is one pixel narrower than its column while x steps the full width, which
        // leaves a gap. Zero-width columns give empty cells and are skipped.
        QRect cell(x, top, w - 1, height);
        x += w;
        if (cell.isEmpty()) {
            continue;
        }
        const int icon = TSortListView::CellImage(item, i);
        // An index beyond the images draws nothing, but the text still moves past the icon space.
        if (icon >= 0) {
            if (icon < images.size()) {
                // Drawn over what the cell already shows, and never beyond it.
                p.save();
                p.setClipRect(cell, Qt::IntersectClip);
                p.drawImage(cell.left() + 1, cell.top(), images.at(icon));
                p.restore();
            }
            cell.setLeft(cell.left() + imageWidth + 1);
        }
        p.setPen(textColour);
        TSortListView::SubItemTextOut(p, item->text(i), cell, list->ColumnAlignment(i));
    }
    p.restore();
}

tag_AP_ROFIILE DemonstrationEntry()
{
    tag_AP_ROFIILE e {};
    e.EntryFlag = false;
    CopyTextToField(QStringLiteral("NonWorkingTestMode"), e.SSID, int(sizeof e.SSID));
    std::memcpy(e.BSSID, "123456", 6);
    e.Signal = 80;
    e.Channel = 1;
    e.Encryption = 0;
    e.Authentication = 0;
    e.IconFlag = 1;
    e.WPS = true;
    return e;
}

void HandleSurveyMessage(UINT msg, WPARAM wParam, LPARAM lParam, const std::function<void()>& fillList,
    const std::function<void()>& search)
{
    if (msg == UM_UDP_RECV) {
        // wParam carries the operation code. A login counts only when lParam is non-zero, and any
        // other reply is ignored.
        if (int(wParam) == OP_SITE_SURVEY) {
            fillList();
        } else if (int(wParam) == OP_LOGIN && lParam != 0) {
            search();
        }
    } else if (msg == UM_UDP_TIMEOUT) {
        // Every time-out fills the list, whatever request it belonged to, including a login that
        // got no reply.
        fillList();
    }
}

void StartSurveySearch(QWidget* refresh, TSortListView* list, QWidget* searching)
{
    // Without the engine nothing happens, and Refresh keeps its state.
    if (!FormUDP) {
        return;
    }
    if (!FormUDP->LoggedIn) {
        // An accepted login starts the search again.
        FormUDP->SendLogin(LOGIN_WAIT);
        return;
    }
    // Refresh stays off until the page's fill runs, on the survey reply or a time-out.
    refresh->setEnabled(false);
    ClearSurveyRows(list);
    searching->show();
    searching->raise();
    FormUDP->SendSiteSurvey(SURVEY_WAIT);
}
