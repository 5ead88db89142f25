/*
 * Manages the single C-allocated block behind a body through creation, move, copy and release,
 * with the size kept apart from the address.
 */
#include "network/memory.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace Http {

Memory::Memory() : m_addr(static_cast<char*>(std::malloc(1))), m_size(0) {}

// Nulling the source's address leaves one owner; the source's destructor then calls free on null,
// which does nothing.
Memory::Memory(Memory&& other) noexcept
    : m_addr(std::exchange(other.m_addr, nullptr)), m_size(other.m_size) {}

Memory::Memory(const Memory& other) : m_addr(nullptr), m_size(0) {
    // malloc(0) may give null; one byte keeps an empty copy's block real.
    char* block = static_cast<char*>(std::malloc(other.m_size > 0 ? other.m_size : 1));
    if (!block) return;
    if (other.m_size > 0) std::memcpy(block, other.m_addr, other.m_size);
    m_addr = block;
    m_size = other.m_size;
}

Memory::~Memory() {
    std::free(m_addr);
    m_addr = nullptr;
}

bool Memory::operator==(const Memory& other) const {
    return m_addr == other.m_addr && m_size == other.m_size;
}

}  // namespace Http
