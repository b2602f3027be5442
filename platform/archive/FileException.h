#pragma once
// The error of a file that cannot be read or written as a whole (the XML
// archive's file), and the report that document-level callers show for a
// failed load or save.

#include <QString>

#include <exception>
#include <string>

class CFileException : public std::exception {
public:
    // The cause values the framework's file errors use.
    enum Cause {
        none = 0,
        genericException = 1, // cannot be opened, parsed or written
        fileNotFound = 2,     // missing, or not a well-formed document
        badPath = 3,          // a folder of the path does not exist
        accessDenied = 5,     // no permission
        sharingViolation = 11, // another program holds the file
    };

    // The cause of a failed open of the file at path for reading or writing:
    // 3 when its folder is missing (or the path empty), 2 when a file to be
    // read is missing, 5 when permissions refuse it or it is a folder, else 1.
    static Cause CauseOfOpenError(const QString& path, bool writing);

    explicit CFileException(Cause cause, const QString& fileName = {}, const QString& detail = {});

    Cause m_cause;
    QString m_strFileName;
    QString m_strDetail;

    // "File not found: /path/orvan.xml (detail)".
    QString GetErrorMessage() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};

// The text of an error of reading or writing a file: the system's file and
// archive errors give their message, a failed allocation says that the file
// asks for more memory than there is, any other error its own text (empty
// when it has none).
QString FileErrorText(const std::exception& error);

// Shows the failed-to-open (loading) or failed-to-save (storing) message for
// the file, with the error's own text when it is one of the system's file or
// archive errors.
void ReportSaveLoadException(const QString& path, const std::exception& error, bool saving);
