/*
 * Checks a table of build targets against the folders they live in and the files they include.
 * ParseTable turns the text into targets, and Layout indexes them by name, folder and source.
 * OwnerOf maps a path to the library responsible for it, and the checks for folders, includes and
 * cycles all build on that answer. Each check returns readable messages, and an empty list means
 * that nothing was found. QuotedIncludes extracts from a file's text the kind of paths that the
 * include checks take.
 */
#include "tests/layout/IncludeLayout.h"

#include <QRegularExpression>

#include <functional>

namespace layout {

namespace {

QStringList Split(const QString& field)
{
    return field.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// INTERFACE_LIBRARY passes and EXECUTABLE does not, as the suffix decides.
bool IsLibraryType(const QString& type)
{
    return type.endsWith(QLatin1String("_LIBRARY"));
}

QString ParentFolder(const QString& path)
{
    // A path without a slash gives an empty string, which ends the upward walk in OwnerOf.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

bool IsTestFolder(const QString& path)
{
    // Only the first segment counts: tests/a/b.h matches, src/tests/b.h does not. The function
    // takes folders and file paths alike.
    const QString top = path.section(QLatin1Char('/'), 0, 0);
    return top == QLatin1String("tests") || top == QLatin1String("bench") || top == QLatin1String("fuzz");
}

} // namespace

QList<Target> ParseTable(const QString& text, QString* error)
{
    QList<Target> targets;
    int lineNumber = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        ++lineNumber;
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('|'));
        // Empty fields still count, so a|b|c|x;y||| has the required seven: two entries in the
        // first list and three empty lists. Only the name must not be empty.
        if (f.size() != 7 || f[0].isEmpty()) {
            if (error)
                *error = QStringLiteral("line %1 is not a target: %2").arg(lineNumber).arg(line);
            // One bad line discards all targets. An empty table gives an empty list too, so only
            // the error text tells the two apart.
            return {};
        }
        targets.append({f[0], f[1], f[2], Split(f[3]), Split(f[4]), Split(f[5]), Split(f[6])});
    }
    return targets;
}

Layout::Layout(QList<Target> targets) : m_targets(std::move(targets))
{
    for (int i = 0; i < m_targets.size(); ++i) {
        const Target& t = m_targets[i];
        // The index holds positions in m_targets, so the list must not be reordered afterwards.
        m_byName.insert(t.name, i);
        if (IsProductLibrary(t))
            m_libraryOfFolder.insert(t.folder, t.name); // a second one is a folder fault
        for (const QString& s : t.sources)
            m_targetsOfSource[s].append(t.name);
    }
}

bool Layout::IsProductLibrary(const Target& t) const
{
    return IsLibraryType(t.type) && !IsTestFolder(t.folder);
}

QString Layout::OwnerOf(const QString& path) const
{
    // Walks from the innermost folder outwards, so the nearest library wins: for a/b/c.h it tries
    // a/b and then a. A file without a folder has no owner.
    for (QString folder = ParentFolder(path); !folder.isEmpty(); folder = ParentFolder(folder)) {
        const auto it = m_libraryOfFolder.constFind(folder);
        if (it != m_libraryOfFolder.constEnd())
            return *it;
    }
    return {};
}

QStringList Layout::TargetsOf(const QString& path) const
{
    // A source may be compiled by several targets, and all of them are returned. A file that no
    // target lists, such as a header, falls back to the library that owns its folder.
    const auto it = m_targetsOfSource.constFind(path);
    if (it != m_targetsOfSource.constEnd())
        return *it;
    const QString owner = OwnerOf(path);
    return owner.isEmpty() ? QStringList() : QStringList{owner};
}

// The reference points into the cache, and a call for another target may insert there, so use it
// before calling again.
const QSet<QString>& Layout::Usable(const QString& target) const
{
    auto cached = m_usable.constFind(target);
    if (cached != m_usable.constEnd())
        return *cached;
    QSet<QString> usable{target};
    const auto self = m_byName.constFind(target);
    if (self != m_byName.constEnd()) {
        const Target& t = m_targets[*self];
        // Starts with what the target links or loads and then follows only passedOn. If A links B,
        // B passes on C and C merely links D, then A may use B and C but not D.
        QStringList pending = t.linked + t.loaded;
        // An interface library is nothing but what it passes on.
        if (t.type == QLatin1String("INTERFACE_LIBRARY"))
            pending += t.passedOn;
        while (!pending.isEmpty()) {
            const QString next = pending.takeLast();
            // Skipping known names also ends the loop when libraries pass each other on.
            if (usable.contains(next))
                continue;
            usable.insert(next);
            const auto dep = m_byName.constFind(next);
            if (dep != m_byName.constEnd())
                pending += m_targets[*dep].passedOn;
        }
    }
    return *m_usable.insert(target, usable);
}

QStringList Layout::FolderFaults() const
{
    QStringList faults;
    // Kept apart from m_libraryOfFolder, which yields one library per folder and so cannot show
    // that two share it.
    QHash<QString, QString> firstInFolder;
    for (const Target& t : m_targets) {
        if (!IsProductLibrary(t))
            continue;
        const auto other = firstInFolder.constFind(t.folder);
        if (other != firstInFolder.constEnd())
            faults << QStringLiteral("%1 and %2 share the folder %3").arg(*other, t.name, t.folder);
        else
            firstInFolder.insert(t.folder, t.name);
        for (const QString& s : t.sources) {
            // The added slash keeps a folder named image from accepting sources in image2.
            if (!s.startsWith(t.folder + QLatin1Char('/')))
                faults << QStringLiteral("%1 compiles %2, outside its folder %3").arg(t.name, s, t.folder);
            else if (OwnerOf(s) != t.name)
                faults << QStringLiteral("%1 compiles %2, in the folder of %3").arg(t.name, s, OwnerOf(s));
        }
    }
    return faults;
}

QStringList Layout::IncludeFaults(const QHash<QString, QStringList>& includes) const
{
    QStringList faults;
    for (auto file = includes.constBegin(); file != includes.constEnd(); ++file) {
        const QStringList targets = TargetsOf(file.key());
        for (const QString& included : file.value()) {
            // Empty for a header outside the product libraries. Such an include is a fault only
            // when a product library reaches into a test folder.
            const QString owner = OwnerOf(included);
            for (const QString& target : targets) {
                const auto t = m_byName.constFind(target);
                const bool product = t != m_byName.constEnd() && IsProductLibrary(m_targets[*t]);
                if (owner.isEmpty()) {
                    if (product && IsTestFolder(included))
                        faults << QStringLiteral("%1 (%2) includes %3 from the tests").arg(file.key(), target, included);
                } else if (!Usable(target).contains(owner)) {
                    faults << QStringLiteral("%1 (%2) includes %3 (%4), which %2 does not link")
                                  .arg(file.key(), target, included, owner);
                }
            }
        }
    }
    // The order of a QHash is not fixed, so sorting keeps the report the same from run to run.
    faults.sort();
    return faults;
}

QStringList Layout::Cycles(const QHash<QString, QStringList>& includes) const
{
    // Library folder → library folders its files include.
    QHash<QString, QSet<QString>> edges;
    for (auto file = includes.constBegin(); file != includes.constEnd(); ++file) {
        // The graph's nodes are library names. Files without an owner add no edges, and includes
        // within one library are left out.
        const QString from = OwnerOf(file.key());
        if (from.isEmpty())
            continue;
        for (const QString& included : file.value()) {
            const QString to = OwnerOf(included);
            if (!to.isEmpty() && to != from)
                edges[from].insert(to);
        }
    }
    // Depth-first search; a back edge closes a ring, reported once per
    // library it comes back to.
    QHash<QString, int> state; // 1 on the path, 2 done
    QStringList path, rings;
    std::function<void(const QString&)> visit = [&](const QString& node) {
        state[node] = 1;
        path << node;
        QStringList next(edges.value(node).begin(), edges.value(node).end());
        next.sort();
        for (const QString& to : next) {
            // A node still on the path closes a ring: with the path A, B, C and an edge back to B,
            // the message is B -> C -> B.
            if (state.value(to) == 1)
                rings << (path.mid(path.indexOf(to)) << to).join(QStringLiteral(" -> "));
            else if (state.value(to) == 0)
                visit(to);
        }
        // The path must hold exactly the nodes in state 1, so that indexOf finds the start of a
        // ring.
        path.removeLast();
        state[node] = 2;
    };
    QStringList nodes = edges.keys();
    // Sorted, so that the library where the search starts does not depend on hash order.
    nodes.sort();
    for (const QString& node : nodes)
        if (state.value(node) == 0)
            visit(node);
    return rings;
}

QStringList QuotedIncludes(const QString& text)
{
    // The multiline option lets ^ match at every line start. Includes in angle brackets and those
    // behind // are not found, but one inside an inactive #if block is.
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QStringList found;
    for (auto it = include.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

} // namespace layout
