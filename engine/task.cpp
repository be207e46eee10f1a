/*
 * Implements the owning task list; removing an entry destroys its task.
 */
#include "engine/task.h"

void TAllTask::Add(Ttask *task)
{
    Items.emplace_back(task);
}

void TAllTask::Delete(int index)
{
    Items.erase(Items.begin() + index);
}

void TAllTask::Clear()
{
    Items.clear();
}
