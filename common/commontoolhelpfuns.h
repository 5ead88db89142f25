// The program's common helpers: paths, files, folders, tools, settings,
// processes, unzip, downloads, version text, and small text, time,
// rectangle and log utilities.
#pragma once

#include "common/filehelpers.h"
#include "common/folderlist.h"
#include "common/logfile.h"
#include "common/pathsplit.h"
#include "common/processhelpers.h"
#include "common/recthelpers.h"
#include "common/runsoftwareutil.h"
#include "common/settings.h"
#include "common/texthelpers.h"
#include "common/timehelpers.h"
#include "common/toolpaths.h"
#include "common/unzip.h"
#include "common/urldownloader.h"
#include "common/versiontext.h"
