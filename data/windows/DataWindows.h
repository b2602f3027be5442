#pragma once
// The chart-and-data windows that need the framework (the chart document
// and view, the histogram and statistics dialogs) live in their own library
// beside the chart library, which the controls link and so stays free of the
// framework. The program calls this at start: it keeps the library linked,
// so its classes are registered by name before the templates are made.

// True when the chart and grid documents and views can be created by name.
bool RegisterDataWindows();
