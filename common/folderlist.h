// Folder listings into the toolkit's pointer array. Each accepted name (no
// folder) is a CDuiString made with new, which the caller frees; the array
// is emptied first without freeing what it held.
#pragma once

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

// Entries of a search pattern ("folder/*.*") whose extension is heic, jpeg,
// png, bmp, tif, ico or jpg (any case), in ascending name order. Attributes
// are not examined. The third argument has no effect. Returns 0.
int ListImageFiles(const CDuiString& pattern, DuiLib::CStdPtrArray& array,
                   const CDuiString& unused = CDuiString());

// The plain files of a folder: regular, writable and not hidden (attribute
// word exactly ARCHIVE or NORMAL). Names come in descending order, each
// inserted at the front as the search yields them in ascending order.
void ListFolderFiles(CDuiString folder, DuiLib::CStdPtrArray& array);
