/*
 * Implements four small widgets: a centred line edit, a label that acts as a picture button, a
 * label that shortens its text with ellipses, and a panel painted by its owner or showing a
 * caption. The picture button takes its pictures from a pixmap list or from up to eight referenced
 * labels, and ShowPicture picks 0, 1 or 3 from hover, keyboard hotness, press and enabled state. A
 * click is emitted only for a left press released inside. An accessibility factory, installed by
 * the first constructor, shows it to screen readers as a pressable button.
 */
#include "controls/smallcontrols.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// What a screen reader sees of a picture button: a button, named by its accessible name (what it
// does), that it can press.
class CKestImageAccessible : public QAccessibleWidget
{
public:
    explicit CKestImageAccessible(TKestImage* image)
        : QAccessibleWidget(image, QAccessible::Button)
    {
    }
    QStringList actionNames() const override
    {
        return QStringList { pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            // A screen-reader press goes through Click, so a disabled picture ignores it.
            static_cast<TKestImage*>(widget())->Click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

QAccessibleInterface* KestImageAccessible(const QString& className, QObject* object)
{
    // Only TKestImage gets this interface; for other classes null is returned, so Qt's own
    // interfaces are used.
    if (className == QLatin1String("TKestImage")) {
        return new CKestImageAccessible(static_cast<TKestImage*>(object));
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCenterEdit

TCenterEdit::TCenterEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
}

// ---------------------------------------------------------------------------------------------
// TKestImage

TKestImage::TKestImage(QWidget* parent)
    : QLabel(parent)
{
    // The static initialiser runs once per process, so the factory is installed with the first
    // picture button only.
    static const bool factoryInstalled = (QAccessible::installFactory(KestImageAccessible), true);
    Q_UNUSED(factoryInstalled);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TKestImage::SetHot(bool on)
{
    if (on == m_hot) {
        return;
    }
    m_hot = on;
    if (isEnabled() && m_mouseOverEffect) {
        // Hotness or the mouse shows picture 1, else 0; disabled or without the effect the picture
        // stays.
        ShowPicture(m_hot || m_mouseInside ? 1 : 0);
    }
}

void TKestImage::Click()
{
    if (isEnabled()) {
        Q_EMIT clicked();
    }
}

bool TKestImage::ShowPicture(int index)
{
    // False, changing nothing, for a negative index or one with no picture; a destroyed picture
    // control reads as null through QPointer and counts as none.
    if (index < 0) {
        return false;
    }
    if (m_source == isrcImage) {
        if (index >= int(m_images.size()) || !m_images[index]) {
            return false;
        }
        setPixmap(m_images[index]->pixmap());
    } else {
        if (m_imageList.isEmpty() || index >= m_imageList.size()) {
            return false;
        }
        setPixmap(m_imageList.at(index));
    }
    // Only a picture actually shown updates m_imageIndex.
    m_imageIndex = index;
    update();
    return true;
}

void TKestImage::SetImageList(const QList<QPixmap>& list)
{
    m_imageList = list;
    // Whatever the source: with pictures from other controls this shows Image0.
    ShowPicture(0);
}

void TKestImage::SetImageIndex(int index)
{
    ShowPicture(index);
}

QLabel* TKestImage::Image(int i) const
{
    return i >= 0 && i < int(m_images.size()) ? m_images[i].data() : nullptr;
}

void TKestImage::SetImage(int i, QLabel* image)
{
    if (i < 0 || i >= int(m_images.size())) {
        return;
    }
    m_images[i] = image;
    // Image0 is shown directly, whatever m_source is.
    if (i == 0 && image) {
        setPixmap(image->pixmap());
        m_imageIndex = 0;
        update();
    }
}

void TKestImage::Loaded()
{
    if (m_source == isrcImage) {
        ShowPicture(m_imageIndex);
    }
}

void TKestImage::MouseEntered()
{
    // Recorded even when disabled, so enabling with the mouse inside can show picture 1.
    m_mouseInside = true;
    if (!isEnabled()) {
        return;
    }
    if (m_mouseOverEffect) {
        ShowPicture(1);
    }
    Q_EMIT mouseEnter();
}

void TKestImage::MouseLeft()
{
    m_mouseInside = false;
    if (!isEnabled()) {
        return;
    }
    // Hotness keeps picture 1 after the mouse leaves.
    if (m_mouseOverEffect && !m_hot) {
        ShowPicture(0);
    }
    Q_EMIT mouseLeave();
}

void TKestImage::enterEvent(QEnterEvent* e)
{
    MouseEntered();
    QLabel::enterEvent(e);
}

void TKestImage::leaveEvent(QEvent* e)
{
    MouseLeft();
    QLabel::leaveEvent(e);
}

void TKestImage::mousePressEvent(QMouseEvent* e)
{
    // Any button presses the picture; only the left one makes a click.
    if (e->button() == Qt::LeftButton) {
        m_pressed = true;
    }
    if (m_style == isPushButton) {
        ShowPicture(1);
    } else if (m_style == isTabButton) {
        ShowPicture(1);
        // Release the other tab buttons of the same group on the same form.
        QWidget* par = parentWidget();
        QWidget* form = par ? par->parentWidget() : nullptr;
        if (form) {
            // Tab buttons with the same tag under the same grandparent form a group; findChildren
            // searches every descendant of that form, so group members in other panels are
            // released too.
            const QList<TKestImage*> all = form->findChildren<TKestImage*>();
            for (TKestImage* other : all) {
                if (other != this && other->m_style == isTabButton && other->m_tag == m_tag) {
                    other->ShowPicture(0);
                }
            }
        }
    }
    QLabel::mousePressEvent(e);
}

void TKestImage::mouseReleaseEvent(QMouseEvent* e)
{
    // Only push buttons spring back; a tab button keeps picture 1 until another of its group is
    // pressed.
    if (m_style == isPushButton) {
        ShowPicture(0);
    }
    if (e->button() == Qt::LeftButton) {
        const bool wasPressed = m_pressed;
        m_pressed = false;
        // A click needs the left press to have begun on this picture and the release to land
        // inside it; dragging out cancels it.
        if (wasPressed && rect().contains(e->position().toPoint())) {
            Q_EMIT clicked();
        }
    }
    QLabel::mouseReleaseEvent(e);
}

void TKestImage::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        if (isEnabled()) {
            ShowPicture(m_mouseOverEffect && m_mouseInside ? 1 : 0);
        } else {
            // Disabling shows picture 3 only when there is one; otherwise the current picture
            // stays.
            ShowPicture(3);
        }
    }
    QLabel::changeEvent(e);
}

// ---------------------------------------------------------------------------------------------
// TEllipsisLabel

TEllipsisLabel::TEllipsisLabel(QWidget* parent)
    : QLabel(parent)
{
}

void TEllipsisLabel::SetEllipsisEnd(bool on)
{
    if (on != m_end) {
        m_end = on;
        update();
    }
}

void TEllipsisLabel::SetEllipsisWord(bool on)
{
    if (on != m_word) {
        m_word = on;
        update();
    }
}

void TEllipsisLabel::SetEllipsisPath(bool on)
{
    if (on != m_path) {
        m_path = on;
        update();
    }
}

QString TEllipsisLabel::Elide(
    const QString& text, const QFontMetrics& fm, int width, bool end, bool word, bool path)
{
    // Text that fits, or with every rule off, comes back unchanged.
    if (fm.horizontalAdvance(text) <= width || (!end && !word && !path)) {
        return text;
    }
    const QString dots = QStringLiteral("...");
    if (path) {
        // Keep the last part of the path whole and shorten what comes before it.
        const qsizetype cut = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
        if (cut > 0) {
            const QString tail = text.mid(cut);
            const QString head = text.left(cut);
            for (qsizetype n = head.size(); n >= 0; --n) {
                QString s = head.left(n) + dots + tail;
                if (fm.horizontalAdvance(s) <= width) {
                    return s;
                }
            }
            return fm.elidedText(dots + tail, Qt::ElideRight, width);
        }
    }
    // Word cuts apply only without end mode; for "one two three" the tries are "one two..." then
    // "one...", and a space at index 0 ends the search.
    if (word && !end) {
        // Cut at the end of a whole word, then mark the cut.
        qsizetype pos = text.size();
        while (pos > 0) {
            pos = text.lastIndexOf(u' ', pos - 1);
            if (pos <= 0) {
                break;
            }
            QString s = text.left(pos) + dots;
            if (fm.horizontalAdvance(s) <= width) {
                return s;
            }
        }
    }
    // Qt's right elision covers end mode, word text with no fitting cut and a path with no
    // separator.
    return fm.elidedText(text, Qt::ElideRight, width);
}

QString TEllipsisLabel::ShownText(int width) const
{
    return Elide(text(), fontMetrics(), width, m_end, m_word, m_path);
}

void TEllipsisLabel::paintEvent(QPaintEvent* e)
{
    // With every rule off the label paints as a plain QLabel.
    if (!m_end && !m_word && !m_path) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    // The label's margin comes off the contents rectangle, and the text is drawn on one line in
    // the label's alignment.
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(r, int(alignment() | Qt::TextSingleLine), ShownText(r.width()));
}

// ---------------------------------------------------------------------------------------------
// TPaintPanel

TPaintPanel::TPaintPanel(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

void TPaintPanel::SetCaption(const QString& text)
{
    if (text != m_caption) {
        m_caption = text;
        update();
    }
}

void TPaintPanel::SetOnPaint(PaintFn fn)
{
    m_onPaint = std::move(fn);
    update();
}

void TPaintPanel::paintEvent(QPaintEvent* e)
{
    // An owner painter replaces all of the painting, frame and caption included.
    if (m_onPaint) {
        QPainter p(this);
        m_onPaint(this, p);
        return;
    }
    QFrame::paintEvent(e);
    if (!m_caption.isEmpty()) {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    }
}
