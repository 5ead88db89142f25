// The program's common helpers: paths, files, folders, tools and settings.
#pragma once

#include "common/filehelpers.h"
#include "common/folderlist.h"
#include "common/pathsplit.h"
#include "common/settings.h"
#include "common/toolpaths.h"
