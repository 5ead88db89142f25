// The most bytes that one download may have. The network library ends a
// longer transfer, and the installer helper takes no larger update: a
// header of constants alone, so that the helper, which links nothing of the
// network's, shares the one bound.
#pragma once

inline constexpr long long kMaxDownloadBytes = 2ll << 30;
