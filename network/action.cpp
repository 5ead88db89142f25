#include "network/action.h"

namespace Http {

Action::~Action() = default;

}  // namespace Http
