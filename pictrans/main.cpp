// Program entry. The windows are not built yet: the program starts and ends.
#include "win/tempdir.h"

int main() {
    // What a killed earlier run left in its work folder goes first.
    win::RemoveStaleTempDirs();
    return 0;
}
