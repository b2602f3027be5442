#include "platform/archive/PendingName.h"

#include "platform/archive/WriterTag.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

const QLatin1String kSuffix(".saving");
constexpr int kRandomLetters = 6;
constexpr int kLongestExtension = 16;
constexpr int kDigestLength = 13;

// The longest file name the folder takes, in bytes.
qsizetype LongestName(const QString& folder)
{
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return longest > 0 ? qsizetype(longest) : 255;
}

// ".<extension>" of the target's name, or nothing.
QString ExtensionPart(const QString& targetName)
{
    const QString extension = QFileInfo(targetName).suffix();
    if (extension.isEmpty() || QFile::encodeName(extension).size() > kLongestExtension)
        return {};
    return QLatin1Char('.') + extension;
}

// The beginning of text, in whole characters, that takes at most bytes
// bytes in a file name.
QString BeginningWithin(const QString& text, qsizetype bytes)
{
    qsizetype end = 0;
    for (qsizetype next = 1; next <= text.size(); ++next) {
        if (next < text.size() && text.at(next - 1).isHighSurrogate())
            continue;
        if (QFile::encodeName(text.left(next)).size() > bytes)
            break;
        end = next;
    }
    return text.left(end);
}

// What of the target's name the temporary name carries: the whole name
// where it fits, else its beginning and a digest of the whole.
QString CarriedName(const QString& folder, const QString& targetName)
{
    const QByteArray encoded = QFile::encodeName(targetName);
    const qsizetype around = 1 + 1 + kWriterTagMaxLength + 1 + kRandomLetters + kSuffix.size() +
                             QFile::encodeName(ExtensionPart(targetName)).size();
    const qsizetype longest = LongestName(folder);
    if (encoded.size() + around <= longest)
        return targetName;
    const qsizetype room = std::max<qsizetype>(0, longest - around - 1 - kDigestLength);
    return BeginningWithin(targetName, room) + QLatin1Char('~') + NameDigest(encoded);
}

bool AreLetters(const QString& text)
{
    for (const QChar c : text)
        if (!(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) && !(c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            return false;
    return true;
}

// The writer's tag when name is the name of a temporary file that begins
// with start and ends with end (those of one target), else empty.
QString PendingWriter(const QString& name, const QString& start, const QString& end)
{
    if (!name.startsWith(start) || !name.endsWith(end))
        return {};
    const QString middle = name.mid(start.size(), name.size() - start.size() - end.size());
    const qsizetype dot = middle.size() - kRandomLetters - 1;
    if (dot <= 0 || middle.at(dot) != QLatin1Char('.') || !AreLetters(middle.mid(dot + 1)))
        return {};
    const QString tag = middle.left(dot);
    return IsWriterTag(tag) ? tag : QString();
}

} // namespace

QString PendingLetters()
{
    QString letters;
    for (int i = 0; i < kRandomLetters; ++i) {
        const int n = int(QRandomGenerator::global()->bounded(52));
        letters += QLatin1Char(char(n < 26 ? 'A' + n : 'a' + n - 26));
    }
    return letters;
}

QString PendingPath(const QString& target, const QString& tag, const QString& letters)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    return QStringLiteral("%1/.%2.%3.%4%5%6")
        .arg(folder, CarriedName(folder, info.fileName()), tag, letters, kSuffix, ExtensionPart(info.fileName()));
}

void RemoveLeftovers(const QString& target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString start = QLatin1Char('.') + CarriedName(folder.path(), info.fileName()) + QLatin1Char('.');
    const QString end = kSuffix + ExtensionPart(info.fileName());
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString writer = PendingWriter(name, start, end);
        if (writer.isEmpty() || !IsWriterGone(writer))
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.constData());
    }
}
