/*
 * Helpers for combo boxes, list headers and focus, plus a pair that keeps the wire bytes an edit
 * was filled with in a dynamic property of the edit, so that EditWireText can return them while
 * the text is unchanged.
 */
#include "app/ui/widgetutils.h"

#include "app/wiretext.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTreeView>
#include <QVariant>

bool SelectComboByValue(QComboBox* combo, int code)
{
    if (combo == nullptr) {
        return false;
    }
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        bool ok = false;
        const int value = data.toInt(&ok);
        // Items with no data, or with data that is not an integer, never match, even when code is
        // 0.
        if (data.isValid() && ok && value == code) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

int ListHeaderHeight(QAbstractItemView* list)
{
    QHeaderView* header = nullptr;
    if (auto* tree = qobject_cast<QTreeView*>(list)) {
        header = tree->header();
    } else if (auto* table = qobject_cast<QTableView*>(list)) {
        header = table->horizontalHeader();
    }
    // An explicitly hidden header gives 0 whether or not the list is shown.
    if (header == nullptr
        || (header->testAttribute(Qt::WA_WState_ExplicitShowHide)
            && header->testAttribute(Qt::WA_WState_Hidden))) {
        return 0;
    }
    // Until the list is shown the header has not been placed yet: its height is the one it will get.
    if (!list->isVisible()) {
        return header->sizeHint().height();
    }
    return header->geometry().height();
}

void FocusControl(QWidget* control)
{
    try {
        if (control == nullptr) {
            return;
        }
        QWidget* form = control->window();
        if (form == nullptr || !form->isVisible()) {
            return;
        }
        if (!control->isVisible() || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus) {
            return;
        }
        control->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        // Never fails.
    }
}

namespace {

// The edit property that keeps the wire bytes an edit was filled with.
constexpr const char* kWireBytesProperty = "qrxWireBytes";

} // namespace

void SetWireEditText(QLineEdit* edit, const QByteArray& bytes)
{
    SetWireEditText(edit, WireToText(bytes), bytes);
}

void SetWireEditText(QLineEdit* edit, const QString& text, const QByteArray& original)
{
    if (edit == nullptr) {
        return;
    }
    // The bytes are stored before setText, so a handler of the text change that calls EditWireText
    // already sees them.
    edit->setProperty(kWireBytesProperty, original);
    edit->setText(text);
}

CWireText EditWireText(const QLineEdit* edit)
{
    if (edit == nullptr) {
        return {};
    }
    // An edit that was never filled this way has no property and passes empty original bytes.
    return EditedWire(edit->text(), edit->property(kWireBytesProperty).toByteArray());
}
