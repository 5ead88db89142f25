// The program's version as the windows show it.
#pragma once

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

// "(V2.0.0.3)" from the file version of the program's version block; empty
// when the program carries none.
CDuiString GetVersionText();
