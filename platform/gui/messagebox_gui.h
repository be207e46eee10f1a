#pragma once

// Installs the real modal message boxes behind MessageBox::Show (platform/messagebox.h).
void InstallGuiMessageBoxes();
