#pragma once

#include <functional>

class QWidget;

// Runs run once, from the event loop, after the shown window was first exposed and drawn: work
// the first window does not need waits until the typist sees it. window must be shown.
void runAfterFirstShown(QWidget* window, std::function<void()> run);
