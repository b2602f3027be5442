#pragma once
// For harnesses whose readers are documents or controls (widgets, the wait
// cursor): the offscreen application they need, started once.

namespace fuzzsupport {

void EnsureGuiApplication();

} // namespace fuzzsupport
