// A body block from the C allocator with its size in bytes. The block may be
// longer than the size; readers use address and size together.
#pragma once

#include "network/export.h"

namespace Http {

class NETWORK_API Memory {
public:
    // Size 0 and a fresh one-byte block.
    Memory();
    // Takes the source's block; the source keeps its size but no block.
    Memory(Memory&& other) noexcept;
    // A new block of exactly the source's size holding its bytes. When the
    // block cannot be allocated the copy is empty: no block, size 0.
    Memory(const Memory& other);
    Memory& operator=(const Memory&) = delete;
    virtual ~Memory();

    // Identity: the same block and the same size, not equal contents.
    bool operator==(const Memory& other) const;

    // Replaces the address without freeing the old block; the new block must
    // come from malloc or realloc.
    void MemoryAddr(char* addr) { m_addr = addr; }
    char* MemoryAddr() const { return m_addr; }
    void Size(unsigned int size) { m_size = size; }
    unsigned int Size() const { return m_size; }

private:
    char* m_addr;
    unsigned int m_size;
};

}  // namespace Http
