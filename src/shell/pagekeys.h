#pragma once
// The keyboard of the wizard pages and of the WPS survey dialog. The picture buttons take no focus
// (they are no tab stops), so the window that holds the page hands it the keys its focused control
// leaves alone:
//   Enter or Return  the page's right-hand button on the bottom row (Next, Login, Configure, ...)
//   Escape           Exit (the wizard asks whether to leave), Cancel in a dialog
//   Alt+Left         Back
//   F5               Refresh
//   Alt+letter       the button whose caption has that access key
// A button's access key is the first letter of its caption that no button before it (in reading
// order) has taken, so that a re-texted page gets keys from its own words.

#include <QChar>
#include <QList>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// The page on show within page: a page that holds sub-pages (the wireless profile host) stands for
// its shown sub-page.
QWidget* ShownSubPage(QWidget* page);

// The picture buttons shown on page (not those of a hidden sub-page), in reading order: top to
// bottom, then left to right.
QList<QAbstractButton*> PageButtons(QWidget* page);

// The right-most shown button of the page's bottom row; null when the page shows none.
QAbstractButton* RightHandButton(QWidget* page);

// The access key (upper case) of each button of PageButtons(page), in the same order; a null
// QChar for a button whose caption has no letter left.
QList<QChar> AccessKeys(const QList<QAbstractButton*>& buttons);
// The shown button whose access key is key (any case); null when none.
QAbstractButton* AccessKeyButton(QWidget* page, QChar key);

// Runs the key on page, the shown (sub-)page or a dialog (clicks the button it stands for, when shown and
// enabled). True when the key is one of the page's keys (even if its button is disabled), false when it is
// left to the window.
bool PageKeyPress(QWidget* page, QKeyEvent* e);

// Puts the keyboard focus into page unless a control of it already has it: on the first control
// of the tab order that takes it, or, when page has none, on no control (the keys then go to the
// window, which hands them to the page).
void FocusIntoPage(QWidget* page);
