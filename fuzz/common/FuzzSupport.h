#pragma once
// What every fuzz harness shares. A harness hands one input to one reader of
// outside files; the reader's own documented errors are a clean refusal, and
// anything else (a crash, a sanitizer report, an exception of another kind,
// a hang, a large allocation) is a finding. Message boxes are answered by the
// recorder, which forgets them after every input.

#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Installs the message-box recorder; called at the start of every input
// (only the first call does anything).
void BeginInput();
// Forgets the recorded message boxes, so a long run does not grow.
void EndInput();

// A folder of this process for readers that take a path; it is removed when
// the process ends.
QString ScratchFolder();
// Writes the input into ScratchFolder()/name and returns the path.
QString WriteScratchFile(const QString& name, const std::uint8_t* data, std::size_t size);

} // namespace fuzzsupport
