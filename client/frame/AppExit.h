#pragma once
// Ending the client from inside a window (the login's 退出 and its attempt
// limit). The start-up login runs before the event loop, where quit() has no
// effect, so the main window asks programEnding() once the login returns.
#include <functional>

// Marks the program as ending, rejects the open modal dialogs (the login)
// and quits the event loop. With a handler installed only the handler runs.
void endProgram();

// True once endProgram() has been called.
bool programEnding();

// Replaces the quitting part of endProgram(), for tests that need to see the
// program end without ending. Installing a handler (or an empty one, which
// restores quitting) clears the mark.
void setEndProgramHandler(std::function<void()> handler);
