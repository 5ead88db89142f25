/*
 * Wraps a std::vector of pointers in int sizes and indexes, with a range check before an indexed
 * access. Adding or inserting may move the storage, so a pointer from GetData must not be kept
 * across such calls.
 */
#include "duilib/ptrarray.h"

#include <cstddef>

using std::size_t;

namespace DuiLib {

CStdPtrArray::CStdPtrArray(int preallocSize) {
    // Reserves room only; GetSize stays 0.
    if (preallocSize > 0) m_items.reserve(static_cast<size_t>(preallocSize));
}

void CStdPtrArray::Resize(int size) {
    // A negative size counts as 0, and new slots hold null.
    m_items.resize(size < 0 ? 0 : static_cast<size_t>(size), nullptr);
}

int CStdPtrArray::Find(void* item) const {
    // With duplicates, the lowest index wins.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == item) return static_cast<int>(i);
    return -1;
}

bool CStdPtrArray::Add(void* item) {
    m_items.push_back(item);
    return true;
}

bool CStdPtrArray::SetAt(int index, void* item) {
    if (index < 0 || index >= GetSize()) return false;
    m_items[static_cast<size_t>(index)] = item;
    return true;
}

bool CStdPtrArray::InsertAt(int index, void* item) {
    // An index equal to the size is allowed and appends.
    if (index < 0 || index > GetSize()) return false;
    m_items.insert(m_items.begin() + index, item);
    return true;
}

bool CStdPtrArray::Remove(int index) {
    if (index < 0 || index >= GetSize()) return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

void* CStdPtrArray::GetAt(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

}  // namespace DuiLib
