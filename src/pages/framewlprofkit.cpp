/*
 * Builds the shared widgets of the wireless profile sub-pages: a styled group box at one fixed
 * place, labels, non-editable drop-downs whose items carry integer codes, the Exit/Back/Next
 * buttons, and the rectangles of a caption-and-field row grid. A drop-down keeps each code as item
 * data, so SelectedCode reads back the code and not the index, and CodeText maps a code to a table
 * entry. The sub-pages shown call these in their constructors and fill the drop-downs in
 * InitFrame.
 */
#include "pages/framewlprofkit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

QGroupBox* CreateWlGroupBox(QWidget* page, const char* name, const QString& caption)
{
    auto* box = new QGroupBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(WL_GBOX_LEFT, WL_GBOX_TOP, WL_GBOX_WIDTH, WL_GBOX_HEIGHT);
    // The selector names the box by its object name, so the white background and border reach only
    // this box and not other group boxes inside it.
    box->setStyleSheet(QStringLiteral(
        "QGroupBox#%1 { background-color: white; border: 1px solid #9fb5d2; border-radius: 3px;"
        " margin-top: 7px; padding-top: 6px; }"
        "QGroupBox#%1::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;"
        " padding: 0px 1px; color: #1c3f78; background-color: white; }")
                           .arg(box->objectName()));
    return box;
}

QLabel* CreateWlLabel(
    QWidget* parent, const char* name, const QString& text, const QRect& r, bool rightAligned)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(r);
    label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

QComboBox* CreateWlDropDown(QWidget* parent, const char* name, const QRect& r)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    combo->setGeometry(r);
    return combo;
}

void AddCodeItem(QComboBox* combo, const QString& text, int code)
{
    combo->addItem(text, code);
}

// Returns def when nothing is selected (index -1) or when the item's data does not convert to int,
// such as an item added without data.
int SelectedCode(const QComboBox* combo, int def)
{
    const int index = combo->currentIndex();
    if (index < 0) {
        return def;
    }
    bool ok = false;
    const int code = combo->itemData(index).toInt(&ok);
    return ok ? code : def;
}

QString CodeText(const QString* table, int count, int code)
{
    // A code outside 0..count-1 gives an empty string instead of a read past the table; for
    // example, count 3 and code 3 give "".
    return code >= 0 && code < count ? table[code] : QString();
}

#include "controls/imagebuttons.h"
#include "shell/framebase.h"
#include "shell/pagekit.h"
#include "shell/wizardmessages.h"

// Exit and Back post their wizard messages at once; Next is left unconnected so that each page
// connects its own handler, which checks the input before posting WZ_NEXT.
TWizardButtons CreateWlWizardButtons(TFrameBase* page)
{
    TWizardButtons b {};
    b.Exit = CreateWizardButton(page, "BtnExit", QStringLiteral("Exit"), TButtonPlace::Left);
    QObject::connect(b.Exit, &TTrifaceBtn::clicked, page, [] { PostWizard(WZ_EXIT); });
    b.Back = CreateWizardButton(page, "BtnBack", QStringLiteral("Back"), TButtonPlace::Middle);
    QObject::connect(b.Back, &TTrifaceBtn::clicked, page, [] { PostWizard(WZ_BACK); });
    b.Next = CreateWizardButton(page, "BtnNext", QStringLiteral("Next"), TButtonPlace::Right);
    return b;
}

QRect WlCaptionRect(int row)
{
    // Rows are 36 units apart from y 60 (row 0 at 60, row 2 at 132); captions span x 40 to 190 and
    // fields start at 200, leaving a 10-unit gap after a right-aligned caption.
    return { 40, 60 + row * 36, 150, 21 };
}

QRect WlFieldRect(int row, int width)
{
    return { 200, 60 + row * 36, width, 21 };
}
