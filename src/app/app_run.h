#pragma once

#include "app/app_options.h"

// Starts the application as the command line asks and runs it until it
// ends; the process's exit status. The data folder and settings are
// configured, the real clock installed, the application delegate created
// and the application launched; then the main run loop runs headless (a
// window host takes over when one is available and a display exists).
int runApplication(const AppOptions& options, int argc, const char* const* argv);

// The process's end after runApplication: the exit status back when every
// background thread has ended; when one let go at the end is still at work
// (a page laid out, a document drawn: nothing lasting), the process ends
// here at once, without running the static objects' destructors under it.
int endProcess(int status);
