/*
 * Both helpers ignore their arguments and answer 0, changing nothing.
 */
#include "pictrans/app/messagefilter.h"

int ChangeMessageFilter(unsigned, int) { return 0; }

extern "C" int ChangeWndMessageFilterOk(unsigned int, int) { return 0; }
