#pragma once
// The error of a binary archive: what went wrong (the cause) and in which
// file. Readers of stored documents catch it where the document handles the
// command and show GetErrorMessage() to the user.

#include <QString>

#include <exception>
#include <string>

class CArchiveException : public std::exception {
public:
    // The cause values are those stored records and callers already know.
    enum Cause {
        none = 0,
        genericException = 1, // cannot open, read, write or seek the file
        readOnly = 2,         // writing into an archive that loads
        endOfFile = 3,        // the data end before a value, or a length claims more than is left
        writeOnly = 4,        // reading from an archive that stores
        badIndex = 5,         // a class or object reference that names nothing read so far
        badClass = 6,         // an unknown class, or one of another kind than expected
        badSchema = 7,        // a stored schema that a non-versionable class does not have
    };

    explicit CArchiveException(Cause cause, const QString& fileName = {}, const QString& detail = {});

    Cause m_cause;
    QString m_strFileName;
    // What was found, where it helps the reader (class names, counts).
    QString m_strDetail;

    // "Unexpected end of file: /path/x.fow", with the detail in brackets
    // after the file name when there is one.
    QString GetErrorMessage() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};
