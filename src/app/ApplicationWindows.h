// The application's windows as start-up makes them: the monitor error display and the print
// jobs' message pump, then the main window, the print preview, the preferences and the notices
// window, in this order.
#pragma once

void CreateApplicationWindows();
