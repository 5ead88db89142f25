/*
 * Gives actions their default body handling: each piece is appended to the task's own block, up to
 * the largest size it can record.
 */
#include "network/action.h"

#include <cstdlib>
#include <cstring>

#include "network/task.h"

namespace Http {

unsigned long long Action::BodyLimit(const Task&) const { return kMaxBodyBytes; }

bool Action::Receive(const char* data, size_t length, Task& task) {
    Memory& body = task;
    const size_t old = body.Size();
    // Subtracting avoids an overflowing sum: with old at 0xFFFFFFFE, one byte still fits and two
    // are refused.
    if (length > kMaxBodyBytes - old) return false;
    // One byte of room keeps a zero behind the data.
    char* grown = static_cast<char*>(std::realloc(body.MemoryAddr(), old + length + 1));
    if (!grown) return false;
    std::memcpy(grown + old, data, length);
    grown[old + length] = '\0';
    body.MemoryAddr(grown);
    body.Size(static_cast<unsigned int>(old + length));
    return true;
}

Action::~Action() = default;

}  // namespace Http
