#pragma once

class QDialog;

// For a dialog that has neither a default nor a cancel button: Enter and Return press only the
// push button that has the focus, and Escape closes nothing; other keys go on as usual. Its
// buttons should be no auto-defaults, which would stay default after the focus left them.
void UseFocusedButtonKeys(QDialog *dialog);
