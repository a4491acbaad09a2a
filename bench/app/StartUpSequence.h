// The program's start as the start-up benchmarks time it, shared by the in-process benchmark and the
// probe program that the process benchmark starts.
#pragma once

// Creates the application and the program's forms, shows the main window, opens the live window and
// runs messages until its first paint is on the X server.
void StartWithLiveWindow();

// Runs messages until nothing is pending and the X server has everything drawn.
void Settle();
