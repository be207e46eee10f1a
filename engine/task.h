#pragma once

#include "platform/object.h"

#include <memory>
#include <string>
#include <vector>

// One piece of batch work: a program stream taken through up to three steps. A plain value:
// users read and write the fields directly, and a copy shares nothing with its original.
class Ttask : public TObject
{
public:
    std::string SourceVobPath;
    std::string VideoStreamPath;
    std::string AudioStreamPath;
    std::string RemuxedVobPath;
    std::string DvdFolderPath;
    std::string Chapters; // comma-separated times; empty for no chapter marks
    bool DoDemux = true;
    bool DoRemux = true;
    bool DoAuthor = true;
    bool DeleteSourceVob = false;
    bool DeleteStreams = false;
    bool DeleteRemuxedVob = false;
};

// The ordered task list. It owns its tasks; a task's index is its identity everywhere else.
// Main thread only: the worker takes the count and copies of tasks through its delivery.
class TAllTask : public TObject
{
public:
    std::vector<std::unique_ptr<Ttask>> Items;

    int Count() const { return static_cast<int>(Items.size()); }
    // Takes the task over; its index is the count before the call.
    void Add(Ttask *task);
    // Later tasks move up one place. index must be 0 .. Count() - 1.
    void Delete(int index);
    void Clear();
};
