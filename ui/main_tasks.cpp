// Adding and modifying tasks through the task editor.
#include "ui/main.h"

void TForm1::btn_addVobClick() {}

void TForm1::PPmenu_AddTaskClick() {}

void TForm1::btn_modifyTaskClick() {}

void TForm1::PPmenu_ModifyTaskClick() {}

void TForm1::ListView1DblClick() {}

void TForm1::AddTask() {}

void TForm1::ModifySelectedTask() {}
