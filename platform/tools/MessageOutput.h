#pragma once
// The message output of the libraries: a line of text with the source file
// and line that wrote it. Each line goes to standard error as
// "file(line): text"; a sink installed by a test (or a later log window)
// receives it as well. Safe to call from any thread; the sink is called on
// the writer's thread.

#include <QString>

#include <functional>

void OutMessage(const QString& text, const char* sourceFile, int sourceLine);

struct OutMessageLine {
    QString text;
    QString sourceFile;
    int sourceLine = 0;
};
// Receives every line after it is written; an empty function removes it.
// Returns the sink it replaces.
using OutMessageSink = std::function<void(const OutMessageLine&)>;
OutMessageSink SetOutMessageSink(OutMessageSink sink);
