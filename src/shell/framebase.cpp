/*
 * Gives every page its base behaviour: captions looked up under the page's class name, spoken
 * names taken from labels, and enter/leave hooks that keep PrevPage. NameByLabel only records
 * control and label pairs. ApplyAccessibleNames reads each label's current text, so it must run
 * after the texts are applied. InitFrame keeps that order, and CanEnter runs it again on each
 * entry.
 */
#include "shell/framebase.h"

#include "shell/shellsupport.h"
#include "shell/wizardmessages.h"

#include <QGroupBox>
#include <QLabel>

TFrameBase::TFrameBase(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

TFrameBase::~TFrameBase() = default;

QString TFrameBase::ClassName() const
{
    return QString::fromLatin1(metaObject()->className());
}

QString TFrameBase::SpokenLabel(const QString& text)
{
    // Trimming on both sides of the chop handles spaced colons, e.g. " Address : " becomes
    // "Address :", then "Address ", then "Address".
    QString spoken = text.trimmed();
    if (spoken.endsWith(u':')) {
        spoken.chop(1);
    }
    return spoken.trimmed();
}

void TFrameBase::NameByLabel(QWidget* control, QWidget* label, std::function<void(const QString&)> apply)
{
    m_labelled.append({ control, label, std::move(apply) });
}

void TFrameBase::ApplyAccessibleNames()
{
    for (const CLabelled& l : m_labelled) {
        // A label that is neither a QLabel nor a QGroupBox gives an empty name.
        QString text;
        if (auto* label = qobject_cast<QLabel*>(l.label)) {
            text = label->text();
        } else if (auto* box = qobject_cast<QGroupBox*>(l.label)) {
            text = box->title();
        }
        const QString name = SpokenLabel(text);
        if (l.apply) {
            l.apply(name);
        } else {
            l.control->setAccessibleName(name);
        }
    }
}

void TFrameBase::InitFrame()
{
    ApplyTextsLocked(this, ClassName());
    ApplyAccessibleNames();
}

void TFrameBase::DoneFrame() { }

bool TFrameBase::CanEnter(TFrameBase* from, int direction, LPARAM /*param*/)
{
    ApplyAccessibleNames();
    // PrevPage changes only going forward, so a page reached by going back keeps the page it was
    // first entered from.
    if (direction == WZ_DIR_FORWARD) {
        PrevPage = from;
    }
    return true;
}

void TFrameBase::EnterFrame(TFrameBase* /*from*/, int /*direction*/, LPARAM /*param*/) { }

bool TFrameBase::CanLeave(TFrameBase* /*to*/, int direction, LPARAM /*param*/)
{
    if (direction == WZ_DIR_BACK) {
        PrevPage = nullptr;
    }
    return true;
}

void TFrameBase::LeaveFrame(TFrameBase* /*to*/, int /*direction*/, LPARAM /*param*/) { }
