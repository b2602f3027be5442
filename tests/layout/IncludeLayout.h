// The include layout: which folder's headers a file may include.
//
// Every product library (not a test, benchmark or fuzz helper) has a folder
// of its own. A file belongs to the targets that compile it; a header that no
// target lists belongs to the library whose folder holds it. A file may
// include headers of its own library and of the libraries its target can
// use: those it links or loads at run time, and what those pass on to their
// users (their public links). Nothing in a product library includes from
// tests/, bench/ or fuzz/, and no two library folders include each other in
// a ring.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace layout {

// One line of the table CMake writes (cmake/IncludeLayout.cmake). Paths are
// relative to the source tree, with '/'.
struct Target {
    QString name;
    QString type;           // CMake's TYPE: SHARED_LIBRARY, EXECUTABLE, ...
    QString folder;         // where its CMakeLists.txt is
    QStringList sources;
    QStringList linked;     // what it links (project targets only)
    QStringList passedOn;   // what its users get with it (public links)
    QStringList loaded;     // libraries it loads at run time (build dependencies)
};

// Parses the table; a line that is not one is reported in *error.
QList<Target> ParseTable(const QString& text, QString* error);

class Layout {
public:
    explicit Layout(QList<Target> targets);

    // Libraries of the program, the plug-ins and the tools (not tests/,
    // bench/ or fuzz/ helpers).
    bool IsProductLibrary(const Target& t) const;
    // The product library whose folder holds `path` most closely, or empty.
    QString OwnerOf(const QString& path) const;
    // The targets a file belongs to (see above).
    QStringList TargetsOf(const QString& path) const;
    // The libraries a target may include from, itself included.
    const QSet<QString>& Usable(const QString& target) const;

    // "a folder of its own" faults: two libraries in one folder, a source
    // outside its library's folder or inside another library's folder.
    QStringList FolderFaults() const;
    // Includes that go against the links, one text per include. `includes`
    // maps each file to the paths of the source tree it includes.
    QStringList IncludeFaults(const QHash<QString, QStringList>& includes) const;
    // Rings of library folders that include each other, one text per ring.
    QStringList Cycles(const QHash<QString, QStringList>& includes) const;

    const QList<Target>& Targets() const { return m_targets; }

private:
    QList<Target> m_targets;
    QHash<QString, int> m_byName;
    QHash<QString, QString> m_libraryOfFolder;
    QHash<QString, QStringList> m_targetsOfSource;
    mutable QHash<QString, QSet<QString>> m_usable;
};

// The quoted includes of a C++ file's text, as written.
QStringList QuotedIncludes(const QString& text);

} // namespace layout
