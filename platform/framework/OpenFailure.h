#pragma once
// Why a file could not be opened as a document. While the application opens
// a file for the user (File > Open, a recent file, the command line) it holds
// a COpenFailureScope: the reasons the document and its windows give are
// kept instead of shown, and the application shows one message that names
// the file and the reason. Outside such a scope (a window reloading its own
// file, a form loading a file into its document) each reason is shown at
// once with the document's own message, as it always was.

#include <QString>
#include <QStringList>

#include <exception>

class COpenFailureScope {
public:
    COpenFailureScope();
    ~COpenFailureScope();
    COpenFailureScope(const COpenFailureScope&) = delete;
    COpenFailureScope& operator=(const COpenFailureScope&) = delete;

    // Whether any reason was given since the scope began.
    bool Failed() const { return !m_reasons.isEmpty(); }
    // The reasons given, one a line, each once; empty when none.
    QString Reason() const { return m_reasons.join(QLatin1Char('\n')); }
    void Add(const QString& reason);

private:
    COpenFailureScope* m_outer;
    QStringList m_reasons;
};

// Gives the reason why a file could not be opened: the innermost open scope
// keeps it; without one, message is shown (with the message-box type).
void ReportOpenFailure(const QString& reason, const QString& message, unsigned type);

// The reason an exception thrown while reading a file gives (FileErrorText,
// or a general text when that is empty).
QString OpenFailureReason(const std::exception& error);
