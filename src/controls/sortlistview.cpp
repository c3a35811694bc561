/*
 * Implements a report-style list on QTreeWidget whose header draws a sort arrow and whose cells
 * all share one text layout rule. TSortListView keeps the sort column, direction and arrow
 * pictures. TSortHeader reads them back through CurrentArrow, SortColunm and ColumnAlignment each
 * time a section is painted, so each setter that changes them repaints the header viewport. A
 * header click runs HeaderClick, which updates the state and emits ColumnClick; rows are reordered
 * only when SortRows is called. Cell text, painted by TReportCellDelegate or by a row drawing
 * hook, goes through SubItemTextOut and LayoutCellText, while LayoutHeaderItem places caption and
 * arrow in the header.
 */
#include "controls/sortlistview.h"

#include "controls/artwork_resources.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Both roles live on QTreeWidgetItem data: kDataRole holds the row data on column 0 only, and
// kImageRole holds the image index of each cell.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

// Reduces any alignment to exactly one horizontal flag: right wins over centre, and centre over
// left. Vertical flags are dropped, and an alignment with no horizontal flag, or with only
// justify, comes back as left. For example AlignRight | AlignHCenter | AlignVCenter gives
// AlignRight.
Qt::Alignment HorizontalOf(Qt::Alignment a)
{
    const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight) {
        return Qt::AlignRight;
    }
    if (h & Qt::AlignHCenter) {
        return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

// The arrow pictures carry fuchsia where the header shows through.
QPixmap ArrowPixmap(const QImage& img)
{
    QPixmap pm = QPixmap::fromImage(img);
    // Every pixel of exactly that colour drops out of the mask, so it is not drawn when the pixmap
    // is painted.
    pm.setMask(QBitmap::fromImage(img.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskInColor)));
    return pm;
}

// Cells of the rows the list draws itself, laid out as the owner-drawn rows and the header lay out
// theirs (SubItemTextOut), in rows that leave a pixel free above and below the text and one for the
// grid line.
class TReportCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // For a 13 pixel font the row is at least 16 pixels tall; a taller size hint from the style is
    // kept.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 3));
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Cells with an icon are left entirely to the base delegate, so only text-only cells get
        // the custom text layout.
        if (!opt.icon.isNull()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QString text = opt.text;
        // Without clearing the text, the style would draw it once more under the text drawn below.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget); // background, selection
        const bool selected = opt.state & QStyle::State_Selected;
        // The pen takes the highlighted text colour for a selected row, and the active or inactive
        // palette group from the state flags.
        const QPalette::ColorGroup group
            = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setLayoutDirection(opt.direction);
        painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        TSortListView::SubItemTextOut(*painter, text, opt.rect, opt.displayAlignment);
        painter->restore();
    }
};

} // namespace

// Places the arrow 5 pixels in from the right edge and centred vertically, both clipped to the
// item, and places the caption 5 pixels in from each side. The caption's right end is pulled back
// to 2 pixels left of the arrow: always for right-aligned text, and for left or centred text only
// when the text would otherwise come within 2 pixels of the arrow.
THeaderItemLayout LayoutHeaderItem(const QRect& item, QSize arrowSize, int textWidth, Qt::Alignment align)
{
    THeaderItemLayout out;
    const int l = item.left();
    const int t = item.top();
    const int r = l + item.width(); // one past the right edge
    const int b = t + item.height(); // one past the bottom edge
    int al = 0;
    if (!arrowSize.isEmpty()) {
        out.hasArrow = true;
        al = std::max(r - arrowSize.width() - 5, l);
        const int ar = std::min(al + arrowSize.width(), r);
        // Integer division centres the arrow. An arrow taller than the item starts at the item top
        // and is cut at the bottom by ab.
        const int at = std::max(t + (item.height() - arrowSize.height()) / 2, t);
        const int ab = std::min(at + arrowSize.height(), b);
        // Width and height are floored at zero, so an item too narrow for the arrow yields an
        // empty rectangle, which paintSection skips.
        out.arrow = QRect(al, at, std::max(ar - al, 0), std::max(ab - at, 0));
    }
    const int tl = l + 5;
    int tr = r - 5;
    if (tr > tl && out.hasArrow) {
        switch (HorizontalOf(align)) {
        case Qt::AlignRight:
            tr = al - 2;
            break;
        case Qt::AlignHCenter: {
            // end is where centred text would finish. With tl 5, tr 95 and textWidth 40 it is 5 +
            // 25 + 40 = 70, so an arrow starting at 87 leaves the text area as it is.
            const int end = tl + (tr - tl - textWidth) / 2 + textWidth;
            if (al < end + 2) {
                tr = al - 2;
            }
            break;
        }
        default:
            // Example: item at left 0, width 100, arrow 8 wide gives al 87 and tl 5. A 50 pixel
            // caption ends by 57, so tr stays 95; an 85 pixel caption reaches 92, so tr becomes
            // 85.
            if (al < tl + textWidth + 2) {
                tr = al - 2;
            }
            break;
        }
    }
    // The text area spans the full item height. A negative width from a tiny item becomes zero,
    // and an empty rectangle makes paintSection skip the caption.
    out.text = QRect(tl, t, std::max(tr - tl, 0), item.height());
    return out;
}

// ---------------------------------------------------------------------------------------------

TSortHeader::TSortHeader(TSortListView* list)
    : QHeaderView(Qt::Horizontal, list)
    , m_list(list)
{
    // The header reports clicks but shows no sort indicator of its own; the arrow comes only from
    // paintSection.
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setHighlightSections(false);
}

// Lets the style draw only the section frame, with its text and sort indicator cleared, and then
// draws the caption and arrow itself from the list's state. The caption uses the list's font, not
// the header's, and is elided to the text area that LayoutHeaderItem gives.
void TSortHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid()) {
        return;
    }
    painter->save();
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text.clear();
    opt.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

    const QImage arrow = m_list->CurrentArrow();
    // Only the sort column gets an arrow, and only when the picture for the current direction is
    // not null. Otherwise an empty size is passed and the caption may use the full width.
    const bool sorted = logicalIndex == m_list->SortColunm() && !arrow.isNull();
    const QString caption
        = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const Qt::Alignment align = HorizontalOf(m_list->ColumnAlignment(logicalIndex));
    const QFontMetrics fm(m_list->font());
    const int tw = fm.horizontalAdvance(caption);
    const THeaderItemLayout lay = LayoutHeaderItem(rect, sorted ? LogicalSize(arrow) : QSize(), tw, align);

    painter->setFont(m_list->font());
    painter->setPen(palette().color(QPalette::ButtonText));
    if (!lay.text.isEmpty() && !caption.isEmpty()) {
        const QString shown = fm.elidedText(caption, Qt::ElideRight, lay.text.width(), Qt::TextExpandTabs);
        painter->setClipRect(lay.text);
        painter->drawText(
            lay.text, int(align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs), shown);
        painter->setClipping(false);
    }
    if (lay.hasArrow && !lay.arrow.isEmpty()) {
        // The part of the arrow that fits, in the arrow's own pixels (twice the logical ones for a
        // high-density arrow).
        const qreal dpr = arrow.devicePixelRatio();
        const QRectF source(0, 0, lay.arrow.width() * dpr, lay.arrow.height() * dpr);
        // A source of the clipped size draws the top-left part of the picture unscaled, rather
        // than shrinking the whole arrow into a clipped rectangle.
        painter->drawPixmap(QRectF(lay.arrow), ArrowPixmap(arrow), source);
    }
    painter->restore();
}

// ---------------------------------------------------------------------------------------------

TSortListView::TSortListView(QWidget* parent)
    : QTreeWidget(parent)
{
    // The custom header replaces the default one before any column exists, so TSortHeader paints
    // every section.
    m_header = new TSortHeader(this);
    setHeader(m_header);
    m_header->setStretchLastSection(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    // Turning the view's own sorting off also made the header unclickable: the clicks are ours.
    m_header->setSectionsClickable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    // Every cell is painted through TReportCellDelegate unless a row drawing hook takes the row
    // over in drawRow.
    setItemDelegate(new TReportCellDelegate(this));
    // Real header clicks go through HeaderClick, the same rule that callers can run directly.
    connect(m_header, &QHeaderView::sectionClicked, this, &TSortListView::HeaderClick);
    connect(
        selectionModel(), &QItemSelectionModel::selectionChanged, this, &TSortListView::OnSelectionChanged);
}

// Like the other sort state setters, this repaints the header only on a change, because the arrow
// it draws depends on the flag. Rows are not re-sorted here.
void TSortListView::SetIncrease(bool on)
{
    if (on == m_increase) {
        return;
    }
    m_increase = on;
    m_header->viewport()->update();
}

void TSortListView::SetSortColunm(int column)
{
    if (column == m_sortColunm) {
        return;
    }
    m_sortColunm = column;
    m_header->viewport()->update();
}

// Marks a column that header clicks never make the sort column. If it already is the sort column,
// sorting moves to the next one: skipping column 0 while sorted on 0 makes column 1 the sort
// column.
void TSortListView::SetSkipSort1(int column)
{
    m_skipSort1 = column;
    if (column == m_sortColunm) {
        SetSortColunm(column + 1);
    }
}

// Storing a different picture repaints the header, because the arrow drawn is whichever picture
// matches the current direction.
void TSortListView::SetIncBMP(const QImage& img)
{
    if (img == m_incBmp && img.isNull() == m_incBmp.isNull()) {
        return;
    }
    m_incBmp = img;
    m_header->viewport()->update();
}

void TSortListView::SetDecBMP(const QImage& img)
{
    if (img == m_decBmp && img.isNull() == m_decBmp.isNull()) {
        return;
    }
    m_decBmp = img;
    m_header->viewport()->update();
}

// A click on the sort column flips the direction, and a click on another column makes it the sort
// column with the direction kept. A click on the SkipSort1 column changes nothing. In every case
// the header repaints and ColumnClick is emitted, which leaves the actual re-sort to the receiver.
void TSortListView::HeaderClick(int column)
{
    if (column != m_skipSort1) {
        if (column == m_sortColunm) {
            m_increase = !m_increase;
        } else {
            m_sortColunm = column;
        }
    }
    m_header->viewport()->update();
    Q_EMIT ColumnClick(column);
}

// Columns are appended one at a time. The horizontal part of the alignment is stored per column in
// m_alignments, which header painting and AddRow read. The header item gets the same alignment,
// vertically centred. Returns the new column's index.
int TSortListView::AddColumn(const QString& caption, int width, Qt::Alignment align)
{
    const int c = columnCount();
    setColumnCount(c + 1);
    headerItem()->setText(c, caption);
    headerItem()->setTextAlignment(c, HorizontalOf(align) | Qt::AlignVCenter);
    setColumnWidth(c, width);
    m_alignments.resize(c + 1);
    m_alignments[c] = HorizontalOf(align);
    return c;
}

Qt::Alignment TSortListView::ColumnAlignment(int column) const
{
    // Columns with no stored alignment, including negative indexes, read as left-aligned.
    return column >= 0 && column < m_alignments.size() ? m_alignments.at(column) : Qt::AlignLeft;
}

int TSortListView::HeaderHeight() const
{
    return m_header->isHidden() ? 0 : m_header->height();
}

// Every existing column gets its column alignment and an image index of -1 before the texts are
// set. Texts are assigned by position, so a shorter list leaves the trailing cells empty. The row
// data goes on column 0, and the icon is set only for an index of 0 or more.
QTreeWidgetItem* TSortListView::AddRow(const QStringList& cells, const QVariant& data, int imageIndex)
{
    auto* item = new QTreeWidgetItem(this);
    for (int c = 0; c < columnCount(); ++c) {
        item->setTextAlignment(c, ColumnAlignment(c) | Qt::AlignVCenter);
        item->setData(c, kImageRole, -1);
    }
    for (int c = 0; c < cells.size(); ++c) {
        item->setText(c, cells.at(c));
    }
    item->setData(0, kDataRole, data);
    if (imageIndex >= 0) {
        SetCellImage(item, 0, imageIndex);
    }
    return item;
}

QTreeWidgetItem* TSortListView::Selected() const
{
    const QList<QTreeWidgetItem*> sel = selectedItems();
    // Returns the first selected item, or null when nothing is selected.
    return sel.isEmpty() ? nullptr : sel.first();
}

QVariant TSortListView::RowData(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kDataRole) : QVariant();
}

void TSortListView::SetRowData(QTreeWidgetItem* item, const QVariant& data)
{
    if (item) {
        item->setData(0, kDataRole, data);
    }
}

int TSortListView::CellImage(const QTreeWidgetItem* item, int column)
{
    if (!item) {
        return -1;
    }
    const QVariant v = item->data(column, kImageRole);
    // A cell that was never given an index, such as one in a column added after the row, reads as
    // -1.
    return v.isValid() ? v.toInt() : -1;
}

// The index is stored even when it is outside the small image list; such a cell shows no icon.
// Icons are resolved here only, so a later SetSmallImages does not change icons already set.
void TSortListView::SetCellImage(QTreeWidgetItem* item, int column, int imageIndex)
{
    if (!item) {
        return;
    }
    item->setData(column, kImageRole, imageIndex);
    if (imageIndex >= 0 && imageIndex < m_smallImages.size()) {
        item->setIcon(column, QIcon(QPixmap::fromImage(m_smallImages.at(imageIndex))));
    } else {
        item->setIcon(column, QIcon());
    }
}

void TSortListView::SetSmallImages(const QList<QImage>& images)
{
    m_smallImages = images;
    if (!images.isEmpty()) {
        // The icon size follows the first image's logical size; an empty list keeps the current
        // size.
        setIconSize(LogicalSize(images.first()));
    }
    viewport()->update();
}

// Takes all rows out, sorts them stably and puts them back in order, then restores the current row
// and the selection. With a compare hook, the hook alone decides the order, including the
// direction. Otherwise the texts of the sort column compare case-insensitively, reversed when
// Increase is false, and equal texts keep their previous order.
void TSortListView::SortRows()
{
    // The selected and current rows are captured first, because taking the items out of the tree
    // removes them from the selection.
    QTreeWidgetItem* sel = Selected();
    QTreeWidgetItem* cur = currentItem();
    QList<QTreeWidgetItem*> items;
    {
        // Blocking the selection model keeps the removals from reaching OnSelectionChanged, so no
        // SelectItem(false) is emitted for the selected row.
        const QSignalBlocker block(selectionModel());
        while (topLevelItemCount() > 0) {
            items.append(takeTopLevelItem(0));
        }
    }
    const int col = m_sortColunm;
    const bool inc = m_increase;
    auto less = [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        if (m_compare) {
            return m_compare(a, b) < 0;
        }
        const int r = QString::compare(a->text(col), b->text(col), Qt::CaseInsensitive);
        // For descending order the result is negated. "b" against "a" gives a positive r, so with
        // inc false, -r is negative and "b" sorts first.
        return (inc ? r : -r) < 0;
    };
    std::stable_sort(items.begin(), items.end(), less);
    {
        const QSignalBlocker block(selectionModel());
        addTopLevelItems(items);
        if (cur) {
            // NoUpdate restores the current row without touching the selection, which is restored
            // separately just below.
            setCurrentItem(cur, 0, QItemSelectionModel::NoUpdate);
        }
        if (sel) {
            sel->setSelected(true);
        }
    }
    viewport()->update();
}

// Setting or clearing either drawing hook repaints the rows, so the change shows at once.
void TSortListView::SetOnDrawItem(DrawItemFn fn)
{
    m_drawItem = std::move(fn);
    viewport()->update();
}

void TSortListView::SetOnCustomDraw(CustomDrawFn fn)
{
    m_customDraw = std::move(fn);
    viewport()->update();
}

void TSortListView::SetGridLines(bool on)
{
    if (on == m_gridLines) {
        return;
    }
    m_gridLines = on;
    viewport()->update();
}

// The rectangle starts at the header's scrolled left edge and spans the whole header length, not
// only the first column, just as drawRow hands it to the row drawing hook. A null item, or one
// with no valid visual rectangle, gives an empty one.
QRect TSortListView::RowRect(const QTreeWidgetItem* item) const
{
    if (!item) {
        return {};
    }
    const QRect cell = visualItemRect(item);
    if (!cell.isValid()) {
        return {};
    }
    return { -horizontalScrollBar()->value(), cell.top(), m_header->length(), cell.height() };
}

// Example: a cell at (0,0), 100 by 20, with a 13 pixel font. The text rectangle runs from x 5 to
// 94, 90 wide, and its top moves to 0 + (20 - 13) / 2 = 3. The text is then elided to 90 pixels.
TCellTextLayout LayoutCellText(const QFontMetrics& fm, const QString& text, const QRect& cell,
    Qt::Alignment align, Qt::LayoutDirection direction)
{
    TCellTextLayout out;
    if (text.isEmpty()) {
        return out;
    }
    const bool rtl = direction == Qt::RightToLeft;
    Qt::Alignment h = HorizontalOf(align);
    // In right-to-left, left and right swap, so a left-aligned column is drawn against the right
    // edge of its cell.
    if (rtl && h != Qt::AlignHCenter) {
        h = h == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft;
    }
    // The alignment is given as it is seen, so Qt does not mirror it once more.
    out.flags = int(h | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs
        | (rtl ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight));
    out.rect = cell.adjusted(5, 0, -5, 0);
    // Only the top moves while the bottom stays put, so with AlignTop the line sits vertically
    // centred. A font taller than the cell moves the top up instead.
    out.rect.setTop(out.rect.top() + (cell.height() - fm.height()) / 2);
    if (out.rect.width() <= 0 || out.rect.height() <= 0) {
        return out;
    }
    out.text = fm.elidedText(text, Qt::ElideRight, out.rect.width(), Qt::TextExpandTabs);
    out.draw = true;
    return out;
}

void TSortListView::SubItemTextOut(QPainter& p, const QString& text, const QRect& cell, Qt::Alignment align)
{
    const TCellTextLayout t = LayoutCellText(QFontMetrics(p.font()), text, cell, align, p.layoutDirection());
    if (!t.draw) {
        return;
    }
    // Saving and restoring keeps the clip and background mode from reaching the caller. The clip
    // is intersected with any clip the caller already set.
    p.save();
    p.setBackgroundMode(Qt::TransparentMode);
    p.setClipRect(t.rect, Qt::IntersectClip);
    p.drawText(t.rect, t.flags, t.text);
    p.restore();
}

// With a row drawing hook, each row goes to the hook in full: it spans the header length, is
// shifted by the horizontal scroll, and the painter carries the list's font and direction. Without
// a hook, QTreeWidget draws the row and the delegate paints each cell.
void TSortListView::drawRow(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeWidgetItem* item = itemFromIndex(index);
    const QRect row(
        -horizontalScrollBar()->value(), option.rect.top(), m_header->length(), option.rect.height());
    if (m_drawItem && item) {
        painter->save();
        painter->setFont(font());
        // The cell texts read in the list's direction (a painter does not take it from the widget).
        painter->setLayoutDirection(layoutDirection());
        m_drawItem(*painter, item, row, selectionModel()->isSelected(index));
        painter->restore();
    } else {
        QTreeWidget::drawRow(painter, option, index);
    }
}

void TSortListView::paintEvent(QPaintEvent* e)
{
    // The background hook paints the area to repaint before the rows. The grid lines are drawn
    // afterwards, over the rows, and only when enabled and when there are columns.
    if (m_customDraw) {
        QPainter p(viewport());
        m_customDraw(p, e->rect());
    }
    QTreeWidget::paintEvent(e);
    if (!m_gridLines || columnCount() == 0) {
        return;
    }
    // Grid lines over the whole client area: one per column edge, one per row height.
    QPainter p(viewport());
    p.setPen(QColor(0xE0, 0xE0, 0xE0));
    const int h = viewport()->height();
    const int x0 = -horizontalScrollBar()->value();
    int x = x0;
    for (int c = 0; c < columnCount(); ++c) {
        // Each vertical line sits on the last pixel of a column. For example, widths 100 and 50
        // with no scroll give lines at x 99 and 149.
        x += columnWidth(c);
        p.drawLine(x - 1, 0, x - 1, h);
    }
    // The row height comes from the first row. With no rows, the font height plus 4 is used, so
    // the lines still fill an empty list.
    int rowH = topLevelItemCount() > 0 ? visualItemRect(topLevelItem(0)).height() : 0;
    if (rowH <= 0) {
        rowH = fontMetrics().height() + 4;
    }
    int y = 0;
    if (topLevelItemCount() > 0) {
        const QRect first = visualItemRect(topLevelItem(0));
        // The first row's top modulo the row height keeps the lines on the row edges while
        // scrolled. A first row top of -45 with 20 pixel rows gives y = -5 and lines at 14, 34 and
        // so on.
        y = first.top() % rowH;
    }
    for (int yy = y + rowH - 1; yy < h; yy += rowH) {
        p.drawLine(x0, yy, x0 + m_header->length(), yy);
    }
}

// Emits one SelectItem per row by using only the column 0 index, because a row selection reports
// every cell of the row. Deselections are emitted before selections.
void TSortListView::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    for (const QModelIndex& i : deselected.indexes()) {
        if (i.column() == 0) {
            Q_EMIT SelectItem(itemFromIndex(i), false);
        }
    }
    for (const QModelIndex& i : selected.indexes()) {
        if (i.column() == 0) {
            Q_EMIT SelectItem(itemFromIndex(i), true);
        }
    }
}
