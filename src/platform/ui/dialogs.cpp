/*
 * Shows the program's message boxes, save dialog and print dialog. While the test seam is active,
 * it records each box in one process-wide state and answers it from queues instead of blocking.
 * Every box function first asks DialogSeam::IsActive. If the seam is active, it calls Record and
 * then takes the next queued answer of its kind, keeping its own default when that queue is empty.
 * Captions and keyed texts come from the CDialogTexts callbacks installed by SetDialogTexts and
 * are read again for every box, so later changes to the program's texts show up at once.
 */
#include "platform/ui/dialogs.h"

#include "platform/core/notify.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QQueue>

#include <cstdio>

namespace {

// Process-wide seam state, reached only through State(). The three queues are consumed first in,
// first out, and shown keeps growing until Reset.
struct SeamState
{
    bool enabled = false;
    bool envChecked = false;
    QQueue<int> answers;
    QQueue<QString> fileNames;
    QQueue<bool> prints;
    QList<DialogSeam::ShownBox> shown;
};

SeamState& State()
{
    static SeamState state;
    // The environment is read once, on first use. Reset later clears enabled without reading it
    // again, so after a Reset the seam stays off unless Enable or a queued answer turns it back
    // on.
    if (!state.envChecked) {
        state.envChecked = true;
        // Process-level tests start the program with the seam on so that no box ever blocks.
        if (qEnvironmentVariable("QRX_DIALOG_SEAM") == u"1") {
            state.enabled = true;
        }
    }
    return state;
}

CDialogTexts& Texts()
{
    // One set of text callbacks for the whole program. Each callback stays empty until
    // SetDialogTexts replaces the set.
    static CDialogTexts texts;
    return texts;
}

QString MessageCaption()
{
    return Texts().MessageCaption ? Texts().MessageCaption() : QString();
}

QString ProgramCaption()
{
    return Texts().ProgramCaption ? Texts().ProgramCaption() : QString();
}

QWidget* DialogParent()
{
    // Prefers the open modal dialog so that a new box stacks over it. The result can still be null
    // when no window of the program is active, and the box is then shown without a parent.
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr) {
        w = QApplication::activeWindow();
    }
    return w;
}

const char* KindName(DialogSeam::Kind kind)
{
    switch (kind) {
    case DialogSeam::Kind::Info:
        return "info";
    case DialogSeam::Kind::Question:
        return "question";
    case DialogSeam::Kind::Simple:
        return "simple";
    case DialogSeam::Kind::Error:
        return "error";
    case DialogSeam::Kind::Save:
        return "save";
    case DialogSeam::Kind::Print:
        return "print";
    }
    // Reached only for a value outside the enum.
    return "?";
}

} // namespace

void DialogSeam::Enable(bool on)
{
    State().enabled = on;
}

void DialogSeam::QueueAnswer(int modalResult)
{
    State().answers.enqueue(modalResult);
}

void DialogSeam::QueueSaveFileName(const QString& fileName)
{
    State().fileNames.enqueue(fileName);
}

void DialogSeam::QueuePrintAccepted(bool accepted)
{
    State().prints.enqueue(accepted);
}

QList<DialogSeam::ShownBox> DialogSeam::Shown()
{
    return State().shown;
}

QStringList DialogSeam::ShownTexts()
{
    QStringList out;
    for (const ShownBox& s : State().shown) {
        out.append(s.text);
    }
    return out;
}

void DialogSeam::Reset()
{
    SeamState& s = State();
    s.enabled = false;
    s.answers.clear();
    s.fileNames.clear();
    s.prints.clear();
    s.shown.clear();
}

bool DialogSeam::IsActive()
{
    const SeamState& s = State();
    // A queued answer alone makes the seam active, even when it was never enabled, so a test can
    // answer one box without enabling the seam.
    return s.enabled || !s.answers.isEmpty() || !s.fileNames.isEmpty() || !s.prints.isEmpty();
}

void DialogSeam::Record(Kind kind, const QString& caption, const QString& text)
{
    State().shown.append({ kind, caption, text });
    // Boxes are printed to stderr only in a process started with the variable set, not in
    // in-process tests that only call Enable.
    if (State().enabled && qEnvironmentVariable("QRX_DIALOG_SEAM") == u"1") {
        std::fprintf(stderr, "[dialog %s] %s: %s\n", KindName(kind), caption.toUtf8().constData(),
            text.toUtf8().constData());
    }
}

bool DialogSeam::TakeAnswer(int& answer)
{
    SeamState& s = State();
    if (s.answers.isEmpty()) {
        return false;
    }
    // One queue serves notices, questions, error boxes and simple messages alike, so answers are
    // used in the order the boxes appear. A queued mrYes meant for a question is taken by any
    // notice shown before it.
    answer = s.answers.dequeue();
    return true;
}

bool DialogSeam::TakeSaveFileName(QString& fileName)
{
    SeamState& s = State();
    if (s.fileNames.isEmpty()) {
        return false;
    }
    fileName = s.fileNames.dequeue();
    return true;
}

bool DialogSeam::TakePrintAccepted(bool& accepted)
{
    SeamState& s = State();
    if (s.prints.isEmpty()) {
        return false;
    }
    accepted = s.prints.dequeue();
    return true;
}

void SetDialogTexts(CDialogTexts texts)
{
    Texts() = std::move(texts);
}

int MessageBoxInfo(const QString& text)
{
    const QString caption = MessageCaption();
    if (DialogSeam::IsActive()) {
        DialogSeam::Record(DialogSeam::Kind::Info, caption, text);
        int answer = mrOk;
        // A queued answer is returned as it stands, so a notice can report a value other than
        // mrOk.
        DialogSeam::TakeAnswer(answer);
        return answer;
    }
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, DialogParent());
    box.exec();
    return mrOk;
}

int MessageBoxQuestion(const QString& text)
{
    const QString caption = MessageCaption();
    if (DialogSeam::IsActive()) {
        DialogSeam::Record(DialogSeam::Kind::Question, caption, text);
        int answer = mrNo;
        DialogSeam::TakeAnswer(answer);
        return answer;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, DialogParent());
    return box.exec() == QMessageBox::Yes ? mrYes : mrNo;
}

int ShowMessageByKey(const char* key, const QString& def, bool question)
{
    const QString text = Texts().MessageText ? Texts().MessageText(QString::fromLatin1(key), def) : def;
    return question ? MessageBoxQuestion(text) : MessageBoxInfo(text);
}

void ShowExceptionBox(const QString& message)
{
    const QString caption = ProgramCaption();
    if (DialogSeam::IsActive()) {
        DialogSeam::Record(DialogSeam::Kind::Error, caption, message);
        int ignored = mrOk;
        // The answer is taken and dropped so that the queue stays in step with the boxes shown.
        DialogSeam::TakeAnswer(ignored);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, DialogParent());
    box.exec();
}

void ShowSimpleMessageBox(const QString& text)
{
    const QString caption = ProgramCaption();
    if (DialogSeam::IsActive()) {
        DialogSeam::Record(DialogSeam::Kind::Simple, caption, text);
        int ignored = mrOk;
        DialogSeam::TakeAnswer(ignored);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, DialogParent());
    box.exec();
}

void InstallSimpleMessageBox()
{
    // Routes notices through MessageBoxInfo, so they carry the message caption and are recorded as
    // Info rather than Simple.
    SetSimpleMessageHandler([](const QString& text) { MessageBoxInfo(text); });
}

QString GetSaveFileName(
    QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix)
{
    if (DialogSeam::IsActive()) {
        // The title is recorded as the caption and the filter as the text.
        DialogSeam::Record(DialogSeam::Kind::Save, title, filter);
        QString name;
        DialogSeam::TakeSaveFileName(name);
        return name;
    }
    QFileDialog dlg(parent, title, QString(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(defaultSuffix);
    // A cancelled dialog and one with nothing chosen both give an empty name, the same as an
    // unanswered seam.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        return {};
    }
    return dlg.selectedFiles().constFirst();
}

bool ExecPrintDialog(QWidget* parent, QPrinter& printer)
{
    if (DialogSeam::IsActive()) {
        // Only the kind is recorded, and the printer is left as it was passed in.
        DialogSeam::Record(DialogSeam::Kind::Print, QString(), QString());
        bool accepted = false;
        DialogSeam::TakePrintAccepted(accepted);
        return accepted;
    }
    QPrintDialog dlg(&printer, parent);
    return dlg.exec() == QDialog::Accepted;
}
