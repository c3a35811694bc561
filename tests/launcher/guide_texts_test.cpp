// The disc's documents against the program: every text the two guides set in bold is a caption,
// option or title the program really shows (the guides set the names of buttons and options in
// bold; a subtitle is set in italics), and the registration page and both guides send the user to the same
// contact.
#include "launcher_fixture.h"
#include "shell/formmain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QString ReadSource(const QString& relative)
{
    QFile f(QStringLiteral(QRX_SOURCE_DIR "/") + relative);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A text as the reader meets it: mnemonic marks gone, white space collapsed, a caption's colon
// dropped ("SSID:" is named SSID).
QString Plain(QString text)
{
    text.remove(u'&');
    text = text.simplified();
    if (text.endsWith(u':')) {
        text.chop(1);
    }
    return text;
}

// Every caption, title and list entry of the widgets below root.
void CollectTexts(const QWidget* root, QSet<QString>& texts)
{
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            texts << Plain(button->text());
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            texts << Plain(label->text());
        } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
            texts << Plain(box->title());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) {
                texts << Plain(combo->itemText(i));
            }
        }
    }
}

// The **bold** spans of a Markdown text; a span may wrap onto the next line.
QStringList BoldSpans(const QString& markdown)
{
    static const QRegularExpression bold(
        QStringLiteral(R"(\*\*(.+?)\*\*)"), QRegularExpression::DotMatchesEverythingOption);
    QStringList spans;
    for (auto it = bold.globalMatch(markdown); it.hasNext();) {
        spans << Plain(it.next().captured(1));
    }
    return spans;
}

const char* const kGuides[] = { "docs/user-guide.md", "tools/userguide/quick-installation-guide.md" };

} // namespace

TEST(DiscDocuments, BoldTextsAreWhatTheProgramShows)
{
    // The disc's own settings file: its captions are the ones the user sees.
    CTestProgram program(ReadSource(QStringLiteral("dist/qrx-setup.ini")));
    EnsureImageForm();
    CScopedMainWindow mainWindow;
    TFormMain wizard; // every page and sub-page, with its lists filled
    QSet<QString> shown;
    CollectTexts(&wizard, shown);
    // The disc menu's labels are drawn in its button pictures; message boxes answer Yes or No.
    for (const char* text : { "Setup Wizard", "User's Guide", "Quick Installation Guide",
             "Product Registration", "Exit", "Yes", "No" }) {
        shown << QString::fromUtf8(text);
    }
    ASSERT_TRUE(shown.contains(QStringLiteral("Configure"))); // the collection found the pages

    for (const char* guide : kGuides) {
        const QStringList spans = BoldSpans(ReadSource(QString::fromUtf8(guide)));
        EXPECT_GT(spans.size(), 5) << guide;
        for (const QString& span : spans) {
            EXPECT_TRUE(shown.contains(span)) << guide << ": **" << span.toStdString() << "** is not shown";
        }
    }
}

TEST(DiscDocuments, RegistrationAndGuidesNameTheSameContact)
{
    for (const char* document : { kGuides[0], kGuides[1], "dist/Registration.html" }) {
        const QString text = ReadSource(QString::fromUtf8(document)).simplified();
        ASSERT_FALSE(text.isEmpty()) << document;
        EXPECT_TRUE(text.contains(QStringLiteral("the dealer from whom you bought"))) << document;
        EXPECT_FALSE(text.contains(QStringLiteral("support address"), Qt::CaseInsensitive)) << document;
    }
}
