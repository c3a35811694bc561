#include "app/ui/application.h"

#include "app/globalvar.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>

#include <exception>

namespace {

QStringList FontFolders()
{
    QStringList dirs;
    const QString custom = qEnvironmentVariable("QRX_FONT_DIR");
    if (!custom.isEmpty()) {
        dirs << custom;
    }
    dirs << QStringLiteral("/usr/share/wine/fonts") << QStringLiteral("/usr/lib/wine/fonts")
         << QStringLiteral("/usr/share/fonts/truetype/wine") << QStringLiteral("/usr/share/fonts/wine");
    return dirs;
}

// True when the letters of the bold file are drawn heavier than those of the regular one: the
// stem of an "l" is wider.
bool HasHeavierStems(const QString& boldFile, const QString& regularFile)
{
    const auto stem = [](const QString& file) {
        const QRawFont font(file, 100.0);
        const QList<quint32> glyphs = font.glyphIndexesForString(QStringLiteral("l"));
        return font.isValid() && !glyphs.isEmpty() ? font.pathForGlyph(glyphs.first()).boundingRect().width()
                                                   : 0.0;
    };
    return stem(boldFile) > stem(regularFile) * 1.05;
}

} // namespace

bool DeliverGuarded(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const std::exception& e) {
        ShowExceptionBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowExceptionBox(QString());
    }
    return false;
}

bool InstallApplicationFont()
{
    bool tahoma = false;
    for (const QString& dir : FontFolders()) {
        const QString regular = QDir(dir).filePath(QStringLiteral("tahoma.ttf"));
        if (!QFileInfo(regular).isFile()) {
            continue;
        }
        if (QFontDatabase::addApplicationFont(regular) >= 0) {
            tahoma = true;
            // A bold file whose letters are drawn no heavier than the regular ones (some free
            // stand-ins only widen the spacing) would make bold text look regular; without it the
            // font engine draws the regular letters in bold.
            const QString bold = QDir(dir).filePath(QStringLiteral("tahomabd.ttf"));
            if (QFileInfo(bold).isFile() && HasHeavierStems(bold, regular)) {
                QFontDatabase::addApplicationFont(bold);
            }
            break;
        }
    }
    QFont font;
    if (tahoma) {
        font = QFont(QStringLiteral("Tahoma"));
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSize(8);
    QApplication::setFont(font);
    return tahoma;
}

void ConnectDialogsToSettings()
{
    CDialogTexts texts;
    texts.MessageCaption = [] { return g_Var.MsgTitle; };
    texts.ProgramCaption = [] { return g_Var.AppTitle; };
    texts.MessageText = [](const QString& key, const QString& def) {
        return g_Var.Ini ? g_Var.Ini->ReadString(QStringLiteral("Message"), key, def) : def;
    };
    SetDialogTexts(std::move(texts));
}
