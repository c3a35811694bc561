#pragma once
// Widget helpers shared by the pages.

#include "app/utils.h"

class QAbstractItemView;
class QComboBox;
class QWidget;

// Selects the first item whose item data equals code; false (selection unchanged) when none.
bool SelectComboByValue(QComboBox* combo, int code);
// Height in pixels of the list's header (0 when the view has none or it is hidden).
int ListHeaderHeight(QAbstractItemView* list);
// Gives the focus to the control when its window is shown, the control is visible and enabled and
// can take the focus; otherwise nothing. Never throws.
void FocusControl(QWidget* control);

class QLineEdit;
struct CWireText;

// Shows wire bytes in an edit (as WireToText reads them) and keeps them with the edit, so that
// EditWireText gives them back byte for byte while the user leaves the text unchanged.
void SetWireEditText(QLineEdit* edit, const QByteArray& bytes);
// Shows text in an edit; original is what it stands for while unchanged (a proposal from the
// settings file that differs from it is typed text).
void SetWireEditText(QLineEdit* edit, const QString& text, const QByteArray& original);
// The edit's text on the wire: the kept bytes while the text still reads as them, otherwise the
// text in the wire code page (app/wiretext.h).
CWireText EditWireText(const QLineEdit* edit);
