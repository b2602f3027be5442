#include "platform/xml/XMLArchive.h"

#include "platform/archive/FileException.h"
#include "platform/archive/WholeFile.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/Object.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>

#include <exception>

CXMLArchive::CXMLArchive(const QString& fileName, Mode mode, QIODevice* stream)
    : CArchive(mode, fileName), m_pStream(stream), m_nUncaughtAtStart(std::uncaught_exceptions())
{
    if (IsLoading())
        Load();
}

CXMLArchive::~CXMLArchive()
{
    if (IsStoring() && !m_bClosed && std::uncaught_exceptions() == m_nUncaughtAtStart) {
        try {
            Close();
        } catch (const std::exception& e) {
            ReportSaveLoadException(GetFileName(), e, true);
        }
    }
    m_nodes.clear();
}

void CXMLArchive::Load()
{
    QByteArray bytes;
    if (m_pStream) {
        if (!m_pStream->isOpen() || !m_pStream->seek(0))
            throw CFileException(CFileException::fileNotFound, GetFileName(), QStringLiteral("stream not readable"));
        bytes = m_pStream->readAll();
    } else {
        QFile file(GetFileName());
        if (!file.open(QIODevice::ReadOnly))
            throw CFileException(CFileException::fileNotFound, GetFileName(), file.errorString());
        bytes = file.readAll();
    }
    QString error;
    int line = 0;
    int column = 0;
    if (!m_doc.setContent(bytes, &error, &line, &column)) {
        throw CFileException(CFileException::fileNotFound, GetFileName(),
                             QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(error));
    }
}

namespace {

// Empties the stream and puts it at its start, so a shorter document does not
// keep the tail of a longer one. A stream that cannot be emptied is refused
// rather than left holding a document that is no longer well-formed.
bool ClearStream(QIODevice& stream)
{
    if (auto* buffer = qobject_cast<QBuffer*>(&stream)) {
        buffer->buffer().clear();
        return buffer->seek(0);
    }
    if (auto* file = qobject_cast<QFileDevice*>(&stream))
        return file->resize(0) && file->seek(0);
    return stream.seek(0) && stream.size() == 0;
}

} // namespace

void CXMLArchive::Save()
{
    const QByteArray bytes = m_doc.toByteArray(-1);
    if (m_pStream) {
        if (!m_pStream->isWritable() || !ClearStream(*m_pStream) || m_pStream->write(bytes) != bytes.size())
            throw CFileException(CFileException::genericException, GetFileName(), m_pStream->errorString());
        return;
    }
    // Written beside the file and renamed over it, so a failed save leaves
    // the old file as it was.
    QString error;
    if (!WriteWholeFile(GetFileName(), bytes, &error))
        throw CFileException(CFileException::genericException, GetFileName(), error);
}

void CXMLArchive::Close()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    if (IsStoring())
        Save();
}

CXMLArchive* CXMLArchive::FromArchive(CArchive& ar)
{
    return dynamic_cast<CXMLArchive*>(&ar);
}

CXMLArchiveNode* CXMLArchive::GetCurrentNode() const
{
    return m_nodes.empty() ? nullptr : m_nodes.back().get();
}

CXMLArchiveNode* CXMLArchive::GetNode(const CRuntimeClass* runtimeClass)
{
    if (!runtimeClass)
        return nullptr;
    return GetNode(QString::fromUtf8(runtimeClass->m_lpszClassName));
}

CXMLArchiveNode* CXMLArchive::GetNode(const QString& name)
{
    CXMLArchiveNode* current = GetCurrentNode();

    if (IsStoring()) {
        // The element first: an empty document gets its content only then,
        // and the parent handle must refer to that content.
        const QDomElement element = m_doc.createElement(name);
        const QDomNode parent = current ? QDomNode(current->GetElement()) : QDomNode(m_doc);
        m_nodes.push_back(std::make_unique<CXMLArchiveNode>(this, element, parent));
        return m_nodes.back().get();
    }

    if (current && current->HasCachedChildren()) {
        // A collection reader hands each child in turn to the object reading it.
        const int count = current->GetNoChildren();
        const int index = current->GetIndex();
        if (count > 0 && index >= 0 && index < count) {
            const QDomElement child = current->GetElement().childNodes().at(index).toElement();
            if (child.isNull())
                return nullptr; // a comment or text in the collection is no element
            m_nodes.push_back(std::make_unique<CXMLArchiveNode>(this, child, m_doc));
            return m_nodes.back().get();
        }
    }

    if (current && current->GetElement().isNull())
        return nullptr;
    const QDomNodeList found =
        current ? current->GetElement().elementsByTagName(name) : m_doc.elementsByTagName(name);
    const int index = current ? current->GetIndex() : 0;
    if (index < 0 || index >= found.count())
        return nullptr;
    m_nodes.push_back(std::make_unique<CXMLArchiveNode>(this, found.at(index).toElement(), m_doc));
    return m_nodes.back().get();
}

void CXMLArchive::PopNode(CXMLArchiveNode* node)
{
    for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it) {
        if (it->get() == node) {
            m_nodes.erase(it, m_nodes.end());
            return;
        }
    }
}

CObject* CXMLArchive::CreateObjectByName(const QString& name)
{
    if (name == QLatin1String("#comment"))
        return nullptr;
    // The registry is asked every time: a library loaded later may add the
    // class, and one unloaded takes it away again.
    return CRuntimeClass::CreateObjectByName(name).release();
}
