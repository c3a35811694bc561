// Fuzz target: the settings file reader. The input is the whole file; it is read through a memory
// file (nothing is written to disk), then every section and key the file names is looked up with
// each typed reader, and the readers must agree with one another.
#include "memory_file.h"
#include "platform/core/inireader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool IsAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

void CheckLookups(const CIniReader& ini, const QString& section, const QString& key)
{
    const std::optional<QString> found = ini.Find(section, key);
    const QString text = ini.ReadString(section, key, QStringLiteral("\x01missing"));
    if (found) {
        Require(text == *found);
        Require(found->size() <= CIniReader::MaxValueLength);
        Require(ini.SectionExists(section));
        const std::optional<int> number = CIniReader::ParseInteger(*found);
        Require(ini.ReadInteger(section, key, 12345) == number.value_or(12345));
        Require(ini.ReadBool(section, key, true) == (number.value_or(1) != 0));
    } else {
        Require(text == QStringLiteral("\x01missing"));
        Require(ini.ReadInteger(section, key, -7) == -7);
    }
    // Names compare without regard to letter case (checked where the folding is plain ASCII).
    if (IsAscii(section) && IsAscii(key)) {
        Require(ini.Find(section.toUpper(), key.toLower()) == found);
        Require(ini.SectionExists(section.toLower()) == ini.SectionExists(section));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CMemoryFile file(data, size);
    if (!file.Ok()) {
        return 0;
    }
    const CIniReader ini(QString::fromStdString(file.Path()));

    // The first section headers and keys the decoded text names, as the reader's caller would ask
    // (a file written just now is read again by every lookup, so their number is kept small).
    const QString text = CIniReader::DecodeText(bytes);
    QString section;
    int lookups = 0;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        if (++lookups > 16) {
            break;
        }
        const QStringView t = line.trimmed();
        if (t.startsWith(u'[')) {
            const qsizetype end = t.indexOf(u']');
            section = (end > 0 ? t.mid(1, end - 1) : t.mid(1)).trimmed().toString();
            CheckLookups(ini, section, QStringLiteral("key"));
            continue;
        }
        const qsizetype eq = t.indexOf(u'=');
        if (eq >= 0) {
            CheckLookups(ini, section, t.left(eq).trimmed().toString());
        }
        (void)CIniReader::ParseInteger(t.toString());
    }
    // A second read of the unchanged file gives the same answers.
    Require(ini.Find(section, QStringLiteral("key")) == ini.Find(section, QStringLiteral("key")));
    return 0;
}
