#pragma once

#include <cstddef>
#include <functional>

// Runs body in a child process that has almost no memory left: its address space is capped at
// what it holds when it starts, and the free room of its heap is taken up but for about room
// bytes. An allocation larger than that fails with std::bad_alloc, while small ones (an error
// text) still succeed. Returns what body returned, or -1 when the child did not end by
// returning (a std::bad_alloc that escaped, say). The child leaves by _exit, so the test
// program's files and folders outlive it.
int inChildWithLittleMemory(const std::function<int()> &body, std::size_t room = 32 * 1024);

// False where the cap cannot work: AddressSanitizer reserves a vast address space of its own.
bool addressSpaceCanBeCapped();
