/*
 * Builds the four-box IP address editor and moves the caret between its boxes. Each box's keys
 * pass through eventFilter, which tries BoxKeyDown (arrow keys at a box's edge) and then
 * BoxKeyPress (dot, digits, backspace, other characters). Either can set consumed to keep the key
 * from the box, and both change boxes through MoveTo. Every text change of a box runs BoxChange to
 * clean it. An application-wide focusChanged connection tracks in m_focusInside whether focus is
 * inside the frame; on leaving, it runs FrameExit to normalise the boxes before Exited is emitted.
 */
#include "pages/frameipeditrect.h"

#include "app/validation.h"
#include "controls/artwork_resources.h"
#include "controls/smallcontrols.h"
#include "shell/picturebox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Boxes start 28 px apart and are 22 px wide, leaving 6 px gaps. The dot after box i sits at
// BOX_LEFT[i] + 24, e.g. 30 for box 0, inside its gap from 28 to 33.
constexpr int BOX_LEFT[4] = { 6, 34, 62, 90 };
constexpr int BOX_TOP = 4;
constexpr int BOX_WIDTH = 22;
constexpr int BOX_HEIGHT = 14;

// The backgrounds: a bordered field with the three dots between the boxes, white when enabled,
// silver when not.
QImage FieldBackground(bool enabled)
{
    QImage img(TFrameIPEditRect::FRAME_WIDTH, TFrameIPEditRect::FRAME_HEIGHT, QImage::Format_RGB32);
    const QColor fill = enabled ? QColor(Qt::white) : QColor(192, 192, 192);
    img.fill(fill);
    QPainter p(&img);
    p.setPen(enabled ? QColor(127, 157, 185) : QColor(160, 160, 160));
    // The border is drawn one pixel short on each axis so the pen's right and bottom edges stay
    // inside the image.
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(Qt::black) : QColor(128, 128, 128));
    for (int i = 0; i < 3; ++i) {
        const int x = BOX_LEFT[i] + BOX_WIDTH + 2;
        // A 2 by 2 square at y = 4 + 14 - 4 = 14, near the bottom of the boxes like a full stop.
        p.drawRect(x, BOX_TOP + BOX_HEIGHT - 4, 2, 2);
    }
    p.end();
    // Straight lines and squares only: on a high-density screen the same picture, its pixels
    // doubled, is as sharp as one drawn there.
    const int scale = ArtworkScale();
    if (scale > 1) {
        // FastTransformation copies each pixel into a scale by scale block. The device pixel ratio
        // keeps the picture's logical size at 116 by 21.
        img = img.scaled(img.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        img.setDevicePixelRatio(scale);
    }
    return img;
}

bool IsDigitChar(QChar c)
{
    // Only ASCII 0 to 9; QChar::isDigit would also accept digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TFrameIPEditRect::TFrameIPEditRect(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    resize(FRAME_WIDTH, FRAME_HEIGHT);
    setFocusPolicy(Qt::NoFocus); // the boxes take part in the tab order

    ImgEnableBG = new TPictureBox(this);
    ImgEnableBG->setObjectName(QStringLiteral("ImgEnableBG"));
    ImgEnableBG->setGeometry(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
    ImgEnableBG->SetPicture(FieldBackground(true));
    ImgDisableBG = new TPictureBox(this);
    ImgDisableBG->setObjectName(QStringLiteral("ImgDisableBG"));
    ImgDisableBG->setGeometry(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
    ImgDisableBG->SetPicture(FieldBackground(false));
    ImgDisableBG->hide();

    for (int i = 0; i < 4; ++i) {
        auto* box = new TCenterEdit(this);
        box->setGeometry(BOX_LEFT[i], BOX_TOP, BOX_WIDTH, BOX_HEIGHT);
        box->setFrame(false);
        box->setMaxLength(3);
        box->setTextMargins(0, 0, 0, 0);
        box->setContentsMargins(0, 0, 0, 0);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, Qt::white);
        box->setPalette(pal);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, i] { BoxChange(i); });
        m_boxes.append(box);
    }
    // Connected application-wide, since focus can enter or leave the frame from any widget;
    // FocusChanged picks out the moves that matter.
    connect(qApp, &QApplication::focusChanged, this, &TFrameIPEditRect::FocusChanged);
}

TFrameIPEditRect::~TFrameIPEditRect()
{
    for (TCenterEdit* box : m_boxes) {
        // Detaches the frame from each box's events, since the boxes are children and are
        // destroyed after this body.
        box->removeEventFilter(this);
    }
}

void TFrameIPEditRect::SetText(const QString& text)
{
    const CIpBoxes parts = CIpBoxes::FromText(text);
    for (int i = 0; i < 4; ++i) {
        // Each setText fires textChanged, so BoxChange also cleans the new text.
        m_boxes[i]->setText(parts.Box[std::size_t(i)]);
    }
}

void TFrameIPEditRect::SetSpokenName(const QString& name)
{
    setAccessibleName(name);
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->setAccessibleName(name);
        m_boxes[i]->setAccessibleDescription(QStringLiteral("%1 of %2").arg(i + 1).arg(m_boxes.size()));
    }
}

QString TFrameIPEditRect::GetText() const
{
    CIpBoxes boxes;
    for (int i = 0; i < 4; ++i) {
        boxes.Box[std::size_t(i)] = m_boxes[i]->text();
    }
    bool allEmpty = true;
    for (const QString& b : boxes.Box) {
        allEmpty = allEmpty && b.isEmpty();
    }
    // A field with every box empty is reported as no address at all, rather than as four octet
    // values.
    if (allEmpty) {
        return {};
    }
    QStringList parts;
    for (const QString& b : boxes.Box) {
        parts << QString::number(OctetValue(b));
    }
    return parts.join(QLatin1Char('.'));
}

QString TFrameIPEditRect::GetOctet(int n) const
{
    if (n < 1 || n > 4) {
        return {};
    }
    return m_boxes[n - 1]->text();
}

void TFrameIPEditRect::SetEnabled(bool value)
{
    ImgEnableBG->setVisible(value);
    ImgDisableBG->setVisible(!value);
    for (TCenterEdit* box : m_boxes) {
        QPalette pal = box->palette();
        const QColor c = value ? QColor(Qt::white) : QColor(192, 192, 192);
        pal.setColor(QPalette::Base, c);
        // Setting the disabled group too means a box disabled along with the frame keeps this
        // colour, silver like its background.
        pal.setColor(QPalette::Disabled, QPalette::Base, c);
        box->setPalette(pal);
    }
    setEnabled(value);
}

void TFrameIPEditRect::FrameExit()
{
    bool allEmpty = true;
    for (TCenterEdit* box : m_boxes) {
        allEmpty = allEmpty && box->text().isEmpty();
    }
    if (allEmpty) {
        return;
    }
    for (TCenterEdit* box : m_boxes) {
        const QString number = QString::number(OctetValue(box->text()));
        if (box->text() != number) {
            box->setText(number);
        }
    }
}

bool TFrameIPEditRect::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // An index of -1 means the watched object is not one of the boxes, and its events go on
        // unchanged.
        const auto index = static_cast<int>(m_boxes.indexOf(static_cast<TCenterEdit*>(watched)));
        if (index >= 0) {
            auto* e = static_cast<QKeyEvent*>(event);
            bool consumed = false;
            // Key down first, then the character, as the keyboard delivers them.
            BoxKeyDown(index, e, consumed);
            if (!consumed) {
                BoxKeyPress(index, e, consumed);
            }
            if (consumed) {
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TFrameIPEditRect::BoxKeyPress(int index, QKeyEvent* e, bool& consumed)
{
    TCenterEdit* box = m_boxes[index];
    const QString text = e->text();
    if (e->key() == Qt::Key_Backspace) {
        // In a box with text, backspace deletes as usual. In an empty box it moves back; in box 1
        // it is still swallowed, since MoveTo(-1) does nothing.
        if (box->text().isEmpty()) {
            MoveTo(index - 1, TCaret::End);
            consumed = true;
        }
        return;
    }
    if (text.size() != 1 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return; // editing keys and shortcuts (copy, paste, undo) go to the box
    }
    const QChar c = text.at(0);
    if (c == QLatin1Char('.')) {
        // A dot moves on only when there is no selection and at least one character before the
        // caret. A dot at a box's start is swallowed without moving, and from box 4 MoveTo(4) does
        // nothing.
        if (!box->hasSelectedText() && box->cursorPosition() > 0) {
            MoveTo(index + 1, TCaret::Keep);
        }
        consumed = true; // the dot itself is never shown
        return;
    }
    if (IsDigitChar(c)) {
        // Example: box 1 holds 19 with the caret at its end. Typing 2 moves the focus to box 2 and
        // selects its text, while 192 is left in box 1. In a box already holding three digits, the
        // same move happens and the length limit refuses the digit.
        if (!box->hasSelectedText() && box->text().size() >= 2
            && box->cursorPosition() == box->text().size()) {
            // The digit still lands in this box (or is refused by its limit).
            MoveTo(index + 1, TCaret::Keep);
        }
        return;
    }
    if (c.isPrint()) {
        consumed = true; // the boxes take digits only
    }
}

void TFrameIPEditRect::BoxKeyDown(int index, QKeyEvent* e, bool& consumed)
{
    // The keypad flag is ignored so the keypad's arrow keys count. Any other modifier, such as
    // Shift for selecting, or a held mouse button leaves the key to the box.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier || QGuiApplication::mouseButtons() != Qt::NoButton) {
        return;
    }
    TCenterEdit* box = m_boxes[index];
    if (e->key() == Qt::Key_Left && !box->hasSelectedText() && box->cursorPosition() == 0) {
        if (index > 0) {
            MoveTo(index - 1, TCaret::End);
            consumed = true;
        }
    } else if (e->key() == Qt::Key_Right && !box->hasSelectedText()
        && box->cursorPosition() == box->text().size()) {
        if (index < 3) {
            MoveTo(index + 1, TCaret::Start);
            consumed = true;
        }
    }
}

void TFrameIPEditRect::BoxChange(int index)
{
    TCenterEdit* box = m_boxes[index];
    if (box->text().isEmpty()) {
        return;
    }
    const QString cleaned = CleanOctetText(box->text());
    if (cleaned != box->text()) {
        box->setText(cleaned);
        box->deselect();
        box->setCursorPosition(static_cast<int>(cleaned.size()));
    }
}

void TFrameIPEditRect::MoveTo(int index, TCaret caret)
{
    // Moves before box 1 or past box 4 are ignored; this is how the edges stop backspace, Left,
    // Right and the dot.
    if (index < 0 || index > 3) {
        return;
    }
    TCenterEdit* box = m_boxes[index];
    box->setFocus(Qt::OtherFocusReason);
    switch (caret) {
    case TCaret::Keep:
        // Entering a box by a dot or a third digit selects its contents, as a box does when it
        // gets the focus, so typing replaces them.
        box->selectAll();
        break;
    case TCaret::Start:
        box->deselect();
        box->setCursorPosition(0);
        break;
    case TCaret::End:
        box->deselect();
        box->setCursorPosition(static_cast<int>(box->text().size()));
        break;
    }
}

bool TFrameIPEditRect::Contains(const QWidget* w) const
{
    return w && (w == this || isAncestorOf(w));
}

void TFrameIPEditRect::FocusChanged(QWidget* old, QWidget* now)
{
    // A focus that leaves for another window (a message box, a deactivated window) is still the
    // frame's: the frame is left or entered only within its own window.
    if (now == nullptr || now->window() != window()) {
        return;
    }
    const bool inside = Contains(now);
    // Entered and Exited fire only when m_focusInside changes, so focus moving between boxes fires
    // neither. FrameExit runs before Exited, so listeners read normalised text.
    if (inside && !m_focusInside) {
        m_focusInside = true;
        Q_EMIT Entered();
    } else if (!inside && m_focusInside) {
        m_focusInside = false;
        FrameExit();
        Q_EMIT Exited();
    }
    Q_UNUSED(old);
}
