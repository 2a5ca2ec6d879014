#pragma once
// The client's start-up: data module, main window shown, the login inside
// its showing, the long-lived windows, the message loop.
class QWidget;

// Runs the start-up in the running QApplication. With enterLoop false it
// returns after the long-lived windows exist (tests); otherwise it runs the
// message loop until the main window closes. Returns the exit code; a login
// that ends the program returns 0 before any further window is made.
int runClient(bool enterLoop = true);

// The long-lived windows after the main window, in their fixed order (the
// second login dialog first), hidden and owned by owner.
void createLongLivedWindows(QWidget* owner);
