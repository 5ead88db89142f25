// The window toolkit's growable array of untyped pointers. It owns the slots,
// never what they point to.
#pragma once

#include <vector>

namespace DuiLib {

class CStdPtrArray {
public:
    explicit CStdPtrArray(int preallocSize = 0);

    void Empty() { m_items.clear(); }
    void Resize(int size);
    bool IsEmpty() const { return m_items.empty(); }
    int Find(void* item) const;
    bool Add(void* item);
    bool SetAt(int index, void* item);
    bool InsertAt(int index, void* item);
    bool Remove(int index);
    int GetSize() const { return static_cast<int>(m_items.size()); }
    void** GetData() { return m_items.data(); }
    // Null for an index out of range.
    void* GetAt(int index) const;
    void* operator[](int index) const { return GetAt(index); }

private:
    std::vector<void*> m_items;
};

}  // namespace DuiLib
