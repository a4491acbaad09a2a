// The user of the idle benchmark: the menu and toolbar use it makes with the real pointer and keyboard of
// the X display, before the program is left alone. Kept apart from the program's code, whose names clash
// with Xlib's.
#pragma once

// Screen points of what the gesture uses: the menu bar's File button, a toolbar button, and a point on
// no window of the program.
struct TIdleGesture {
    int FileX = 0, FileY = 0;
    int ButtonX = 0, ButtonY = 0;
    int AwayX = 0, AwayY = 0;
};

// Drops the File menu with a click, moves over its items and closes it with Escape, rests on the File
// button and leaves it in one jump; rests on the toolbar button and leaves it, and the program's window,
// in one jump. Answers whether the display was there to do it on.
bool PerformIdleGesture(const TIdleGesture& Gesture);
