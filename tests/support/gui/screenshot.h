#pragma once

class QWidget;

// Leaves a picture of the window, under the given file name, in the folder that
// QUILLFEN_SCREENSHOTS names; does nothing when it names none.
void screenshot(QWidget &window, const char *name);
