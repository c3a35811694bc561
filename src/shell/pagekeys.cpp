/*
 * Turns keys the focused control leaves alone into clicks on a page's buttons, and moves focus
 * into a page. PageButtons collects the shown TColorBtn children in reading order. Enter, Escape,
 * F5, Alt+Left and Alt+letter pick from that list by position, object name or access key. Access
 * keys come from the same order, so the letter a button gets depends on the buttons before it.
 */
#include "shell/pagekeys.h"

#include "controls/imagebuttons.h"
#include "shell/framebase.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

bool Shown(const QWidget* w, const QWidget* page)
{
    // Visibility is judged relative to the page, so the buttons count even while the page itself
    // is hidden.
    return w->isVisibleTo(page) && !w->isHidden();
}

QPoint PlaceIn(const QWidget* w, const QWidget* page)
{
    return w->mapTo(page, QPoint(0, 0));
}

QAbstractButton* Usable(QAbstractButton* b)
{
    // Unlike Shown, this needs the button really visible on screen and enabled.
    return b && b->isVisible() && b->isEnabled() ? b : nullptr;
}

QAbstractButton* Named(QWidget* page, const char* name)
{
    for (QAbstractButton* b : PageButtons(page)) {
        if (b->objectName() == QLatin1String(name)) {
            return b;
        }
    }
    return nullptr;
}

// Clicks the button when it can be clicked; the key is the page's either way.
bool Press(QAbstractButton* b)
{
    if (Usable(b)) {
        b->click();
    }
    return true;
}

QChar KeyLetter(const QKeyEvent* e)
{
    const int key = e->key();
    // Qt's key codes for A–Z and 0–9 equal their upper-case characters. Other keys use the typed
    // text, which may be empty, giving a null letter.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return QChar(key);
    }
    const QString text = e->text();
    return text.size() == 1 ? text.at(0).toUpper() : QChar();
}

} // namespace

QWidget* ShownSubPage(QWidget* page)
{
    if (page == nullptr) {
        return nullptr;
    }
    // The first child page not hidden wins, searched recursively. A page with no such child is
    // itself the answer.
    for (TFrameBase* sub : page->findChildren<TFrameBase*>(Qt::FindDirectChildrenOnly)) {
        if (!sub->isHidden()) {
            return ShownSubPage(sub);
        }
    }
    return page;
}

QList<QAbstractButton*> PageButtons(QWidget* page)
{
    QList<QAbstractButton*> buttons;
    if (page == nullptr) {
        return buttons;
    }
    for (TColorBtn* b : page->findChildren<TColorBtn*>()) {
        if (Shown(b, page)) {
            buttons.append(b);
        }
    }
    // Buttons at the same point keep the order findChildren gave. For example, two buttons at y
    // 400 sort by x, and one at y 50 comes before both.
    std::stable_sort(buttons.begin(), buttons.end(), [page](const QWidget* a, const QWidget* b) {
        const QPoint pa = PlaceIn(a, page);
        const QPoint pb = PlaceIn(b, page);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return buttons;
}

QAbstractButton* RightHandButton(QWidget* page)
{
    const QList<QAbstractButton*> buttons = PageButtons(page);
    if (buttons.isEmpty()) {
        return nullptr;
    }
    // The bottom row: the buttons level with the lowest one (reading order puts it last).
    const QAbstractButton* lowest = buttons.last();
    const int rowTop = PlaceIn(lowest, page).y();
    const int rowBottom = rowTop + lowest->height();
    QAbstractButton* best = nullptr;
    for (QAbstractButton* b : buttons) {
        const QPoint p = PlaceIn(b, page);
        // A button joins the row when its height overlaps the lowest one's span, e.g. 400–425. A
        // button at y 410 with height 20 counts. The rightmost of the row wins.
        if (p.y() < rowBottom && p.y() + b->height() > rowTop
            && (best == nullptr || p.x() > PlaceIn(best, page).x())) {
            best = b;
        }
    }
    return best;
}

QList<QChar> AccessKeys(const QList<QAbstractButton*>& buttons)
{
    QList<QChar> keys;
    for (const QAbstractButton* b : buttons) {
        QChar key;
        for (const QChar c : b->text()) {
            const QChar upper = c.toUpper();
            // Each button takes the first letter or digit not taken by an earlier one, e.g. "Next"
            // then "New" get N and E. A button with none gets a null key.
            if (c.isLetterOrNumber() && !keys.contains(upper)) {
                key = upper;
                break;
            }
        }
        keys.append(key);
    }
    return keys;
}

QAbstractButton* AccessKeyButton(QWidget* page, QChar key)
{
    if (key.isNull()) {
        return nullptr;
    }
    const QList<QAbstractButton*> buttons = PageButtons(page);
    // Positions in the key list match the button list. The key is not null here, so null entries
    // never match.
    const qsizetype at = AccessKeys(buttons).indexOf(key.toUpper());
    return at >= 0 ? buttons.at(at) : nullptr;
}

bool PageKeyPress(QWidget* page, QKeyEvent* e)
{
    if (page == nullptr) {
        return false;
    }
    // The keypad flag is dropped so that keypad Enter counts as a plain Enter.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        return Press(RightHandButton(page));
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        QAbstractButton* exit = Named(page, "BtnExit");
        // With neither button, Press(nullptr) still returns true, so Escape is consumed.
        return Press(exit ? exit : Named(page, "BtnCancel"));
    }
    if (key == Qt::Key_F5 && mods == Qt::NoModifier) {
        QAbstractButton* refresh = Named(page, "BtnRefresh");
        // F5 is consumed only when the page has a shown refresh button.
        return refresh ? Press(refresh) : false;
    }
    if (mods == Qt::AltModifier) {
        if (key == Qt::Key_Left) {
            return Press(Named(page, "BtnBack"));
        }
        if (QAbstractButton* b = AccessKeyButton(page, KeyLetter(e))) {
            return Press(b);
        }
    }
    return false;
}

void FocusIntoPage(QWidget* page)
{
    page = ShownSubPage(page);
    if (page == nullptr) {
        return;
    }
    QWidget* const window = page->window();
    QWidget* const focus = window->focusWidget();
    if (focus && page->isAncestorOf(focus) && focus->isVisibleTo(window) && !focus->isHidden()) {
        return;
    }
    // The tab chain runs through the whole window; the page's first control that takes Tab.
    QWidget* w = page;
    // The walk ends after one full turn of the chain, back at the page.
    do {
        w = w->nextInFocusChain();
        if (page->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    } while (w != page);
    // With no control to take focus, focus is cleared rather than left where it was.
    if (focus) {
        focus->clearFocus();
    }
}
