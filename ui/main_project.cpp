// Project files and the about box.
#include "ui/main.h"

void TForm1::menu_SaveProjectClick() {}

void TForm1::menu_OpenProjectClick() {}

void TForm1::SaveProject() {}

void TForm1::OpenProject() {}

void TForm1::menu_AboutClick() {}
