// The toolkit's umbrella header for the pieces the engine uses.
#pragma once

#include "duilib/duistring.h"
#include "duilib/ptrarray.h"
#include "win/wintypes.h"
