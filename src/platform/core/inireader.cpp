/*
 * Parses a settings file into case-folded sections of case-folded keys, and serves every lookup
 * from that parse. Each public read first calls Refresh, which stats the file and compares its
 * identity, size and times with the stamp of the last parse. It parses again unless the stamps
 * match and the last parse was marked reusable. Decoding picks UTF-8 or Windows-1252 by validity.
 * Find trims and folds the names and cuts long values, and ReadInteger and ReadBool apply
 * ParseInteger to the text Find returns. The mutable members let the const readers refresh the
 * cache.
 */
#include "platform/core/inireader.h"

#include "platform/core/codepage.h"

#include <QFile>
#include <QFileInfo>

#include <ctime>
#include <sys/stat.h>
#include <utility>

namespace {

QString Trimmed(const QString& s)
{
    // Spaces and tabs around names and values.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t')) {
        ++b;
    }
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) {
        --e;
    }
    return s.mid(b, e - b);
}

QString FoldName(const QString& name)
{
    // Names that are equal ignoring letter case fold to the same hash key.
    return name.toCaseFolded();
}

std::optional<qint64> ParseHex(QStringView digits)
{
    // Leading zeros are dropped first so they do not count toward the eight-digit limit, while "0"
    // itself stays. Eight hex digits are at most 0xFFFFFFFF, which fits in qint64.
    while (digits.size() > 1 && digits[0] == u'0') {
        digits = digits.mid(1);
    }
    if (digits.isEmpty() || digits.size() > 8) {
        return std::nullopt;
    }
    qint64 v = 0;
    for (QChar ch : digits) {
        const char16_t u = ch.unicode();
        int d = -1;
        if (u >= u'0' && u <= u'9') {
            d = u - u'0';
        } else if (u >= u'a' && u <= u'f') {
            d = u - u'a' + 10;
        } else if (u >= u'A' && u <= u'F') {
            d = u - u'A' + 10;
        }
        if (d < 0) {
            return std::nullopt;
        }
        v = v * 16 + d;
    }
    return v;
}

} // namespace

CIniReader::CIniReader(QString fileName)
    : fileName_(std::move(fileName))
{
}

QString CIniReader::DecodeText(const QByteArray& bytes)
{
    if (IsValidUtf8(bytes)) {
        QByteArray b = bytes;
        // The byte order mark is removed only after the whole text has proved to be valid UTF-8.
        if (b.startsWith("\xEF\xBB\xBF")) {
            b.remove(0, 3);
        }
        return QString::fromUtf8(b);
    }
    return Decode1252(bytes);
}

void CIniReader::Refresh() const
{
    // The clock is read before the file's times, so a write after them cannot predate it.
    struct timespec now
    {
    };
    // A failed clock read leaves haveNow false, so the parse is never marked reusable.
    const bool haveNow = ::clock_gettime(CLOCK_REALTIME, &now) == 0;
    struct stat st
    {
    };
    const QByteArray path = QFile::encodeName(fileName_);
    // A missing file, a failed stat or a non-regular file empties the cache, so every lookup
    // misses and returns its default.
    if (fileName_.isEmpty() || ::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        sections_.clear();
        reusable_ = false;
        return;
    }
    Stamp stamp;
    stamp.device = static_cast<quint64>(st.st_dev);
    stamp.inode = static_cast<quint64>(st.st_ino);
    stamp.size = static_cast<qint64>(st.st_size);
    stamp.modifiedSec = static_cast<qint64>(st.st_mtim.tv_sec);
    stamp.modifiedNsec = static_cast<qint64>(st.st_mtim.tv_nsec);
    stamp.changedSec = static_cast<qint64>(st.st_ctim.tv_sec);
    stamp.changedNsec = static_cast<qint64>(st.st_ctim.tv_nsec);
    // Only a reusable parse with an identical stamp is kept; any difference, including a replaced
    // file with a new inode, forces a reparse.
    if (reusable_ && stamp == stamp_) {
        return;
    }
    // Every write sets the change time (which no program can set back) from the file system's
    // clock, which may lag the system's clock by a tick and keeps only whole or even seconds on
    // some file systems. A change time well before the clock reading above can therefore only be
    // followed by a different one; a more recent one may still be shared by the next write.
    constexpr qint64 kSettledSec = 3;
    // Example: a file changed at 100 s and read at 104 s is settled (103 < 104); read at 103 s it
    // is not, and the next call parses it again even with an equal stamp.
    const bool settled = haveNow && stamp.changedSec + kSettledSec < static_cast<qint64>(now.tv_sec);
    sections_.clear();
    reusable_ = false;
    QFile f(fileName_);
    // If the open fails, the cache stays empty and stamp_ keeps its old value with reusable_
    // false.
    if (!f.open(QIODevice::ReadOnly)) {
        return;
    }
    const QString text = DecodeText(f.readAll());
    stamp_ = stamp;
    reusable_ = settled;

    QHash<QString, bool> seenSections;
    Section* current = nullptr; // null: outside any section, or inside a repeated one
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView raw : lines) {
        if (raw.endsWith(u'\r')) {
            raw.chop(1);
        }
        const QString line = Trimmed(raw.toString());
        // Comments are recognised only after trimming, so an indented ';' line is a comment too,
        // while a ';' later in a line stays in the value.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            // The last ']' closes the name, so "[a]b]" names "a]b". A line starting with '[' that
            // has no later ']' is handled as a key line.
            const qsizetype close = line.lastIndexOf(u']');
            if (close > 0) {
                const QString name = FoldName(Trimmed(line.mid(1, close - 1)));
                if (seenSections.contains(name)) {
                    current = nullptr; // the first of repeated sections is the one read
                } else {
                    seenSections.insert(name, true);
                    current = &sections_[name];
                }
                continue;
            }
        }
        const qsizetype eq = line.indexOf(u'=');
        // Keys before the first section and keys inside a repeated section are dropped.
        if (eq < 0 || current == nullptr) {
            continue;
        }
        const QString key = FoldName(Trimmed(line.left(eq)));
        // The first occurrence of a key wins; an empty key name is skipped.
        if (key.isEmpty() || current->values.contains(key)) {
            continue;
        }
        QString value = Trimmed(line.mid(eq + 1));
        // Only the same quote at both ends is removed, and only once: "a" in double quotes gives
        // a, while a value opened by a double quote and closed by a single one is kept whole.
        if (value.size() >= 2
            && ((value.startsWith(u'"') && value.endsWith(u'"'))
                || (value.startsWith(u'\'') && value.endsWith(u'\'')))) {
            value = value.mid(1, value.size() - 2);
        }
        current->values.insert(key, value);
    }
}

std::optional<QString> CIniReader::Find(const QString& section, const QString& key) const
{
    Refresh();
    const auto s = sections_.constFind(FoldName(Trimmed(section)));
    if (s == sections_.constEnd()) {
        return std::nullopt;
    }
    const auto v = s->values.constFind(FoldName(Trimmed(key)));
    if (v == s->values.constEnd()) {
        return std::nullopt;
    }
    QString value = *v;
    // The cut is made on each return, so the cache keeps the full value.
    if (value.size() > MaxValueLength) {
        // Cut by characters; never leave half of a surrogate pair.
        qsizetype n = MaxValueLength;
        // Example: if the 2047th character (index 2046) is a high surrogate, the value is cut to
        // 2046 characters so that the pair is not split.
        if (value.at(n - 1).isHighSurrogate()) {
            --n;
        }
        value.truncate(n);
    }
    return value;
}

QString CIniReader::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const auto v = Find(section, key);
    return v ? *v : def;
}

bool CIniReader::SectionExists(const QString& section) const
{
    Refresh();
    return sections_.contains(FoldName(Trimmed(section)));
}

std::optional<int> CIniReader::ParseInteger(const QString& text)
{
    // The 0x prefix is recognised only at the very start, before any sign: "-0x10" takes the
    // decimal path and fails on the 'x'.
    if (text.size() >= 3 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        const auto v = ParseHex(QStringView(text).mid(2));
        if (!v) {
            return std::nullopt;
        }
        // Casting through quint32 wraps: 0xFFFFFFFF gives -1 and 0x80000000 gives INT32_MIN.
        return static_cast<int>(static_cast<quint32>(*v));
    }
    QStringView t(text);
    bool negative = false;
    if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
        negative = t[0] == u'-';
        t = t.mid(1);
    }
    if (t.startsWith(u'$')) {
        const auto v = ParseHex(t.mid(1));
        if (!v) {
            return std::nullopt;
        }
        const auto u = static_cast<quint32>(*v);
        // The sign applies modulo 2^32: "-$1" gives -1, and so does "$FFFFFFFF".
        return static_cast<int>(negative ? 0u - u : u);
    }
    // A lone sign leaves t empty and fails. Ten digits cannot overflow qint64, and the range check
    // below rejects anything beyond 32 bits, such as 4294967296.
    if (t.isEmpty() || t.size() > 10) {
        return std::nullopt;
    }
    qint64 v = 0;
    for (QChar ch : t) {
        if (ch.unicode() < u'0' || ch.unicode() > u'9') {
            return std::nullopt;
        }
        v = v * 10 + (ch.unicode() - u'0');
    }
    if (negative) {
        v = -v;
    }
    if (v < INT32_MIN || v > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(v);
}

int CIniReader::ReadInteger(const QString& section, const QString& key, int def) const
{
    const auto v = Find(section, key);
    if (!v) {
        return def;
    }
    const auto n = ParseInteger(*v);
    return n ? *n : def;
}

bool CIniReader::ReadBool(const QString& section, const QString& key, bool def) const
{
    // Any nonzero integer is true; a value that is not a number, such as "yes", falls back to def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}
