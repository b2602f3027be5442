#pragma once
// The XML archive: an object's ordinary Serialize(CArchive&) writes or reads
// it as XML when handed this archive, moving through elements with
// CXMLArchiveNode objects. The whole file is one DOM document: loading parses
// it when the archive is built, storing builds the tree and writes it when
// the archive is closed.
//
// File form: one element per value or object, named by the writer; no
// attributes, no XML declaration, no whitespace between elements; one root
// element. Value texts are described in XMLValueText.h.
//
// Finding elements while loading (GetNode):
// - inside a collection whose reader has counted its children (the
//   innermost node has its child list cached and its index is inside it),
//   the child at that index is taken whatever its name;
// - otherwise the element of that name among all descendants of the
//   innermost open element (of the document at the root), in document
//   order, at the innermost node's index (0 at the root).
//
// Errors: a file that is missing or not well-formed throws CFileException
// (fileNotFound) with its name; a file that cannot be written throws
// CFileException (genericException) from Close, and the old file stays.

#include "platform/xml/XMLArchiveNode.h"
#include "platform/archive/Archive.h"

#include <QDomDocument>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class CObject;
struct CRuntimeClass;

class CXMLArchive : public CArchive {
public:
    // stream, when given, is read (from its start) and written instead of
    // the file; it stays the caller's.
    CXMLArchive(const QString& fileName, Mode mode, QIODevice* stream = nullptr);
    // Deletes the nodes still open. A storing archive that was not closed
    // saves here, unless it is being destroyed by an exception (a half-built
    // tree never replaces a file); a failure then is reported by message.
    ~CXMLArchive() override;

    // Opens an element and makes it the innermost node: storing creates it,
    // loading finds it (null, nothing pushed, when it is missing).
    CXMLArchiveNode* GetNode(const QString& name);
    CXMLArchiveNode* GetNode(const CRuntimeClass* runtimeClass);
    // The innermost open node, null when none is open.
    CXMLArchiveNode* GetCurrentNode() const;
    // Removes node, and any node opened inside it and left open, from the
    // stack and deletes them; a node that is not open is ignored.
    void PopNode(CXMLArchiveNode* node);
    // Storing: writes the document to the stream or the file (throws
    // CFileException when that fails). Ends the archive either way.
    void Close();

    QDomDocument& GetDocument() { return m_doc; }
    // The XML archive behind an archive reference, or null for another kind.
    static CXMLArchive* FromArchive(CArchive& ar);

    // A new object of the runtime class of that element name, owned by the
    // caller; null for a comment, an unknown name or a class that cannot be
    // created by name.
    static CObject* CreateObjectByName(const QString& name);

private:
    void Load();
    void Save();

    QIODevice* m_pStream;
    QDomDocument m_doc;
    std::vector<std::unique_ptr<CXMLArchiveNode>> m_nodes;
    bool m_bClosed = false;
    int m_nUncaughtAtStart;
};
