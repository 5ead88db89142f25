/*
 * Formats the four numbers of the program's own version resource as the text shown in windows, or
 * returns empty text.
 */
#include "common/versiontext.h"

#include "version/versionblock.h"

CDuiString GetVersionText() {
    win::VersionResource version;
    if (!win::ReadOwnVersionResource(version)) return CDuiString();
    CDuiString text;
    text.Format(L"(V%d.%d.%d.%d)", version.fileVersion[0], version.fileVersion[1],
                version.fileVersion[2], version.fileVersion[3]);
    return text;
}
