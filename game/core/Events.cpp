#include "game/core/Events.h"

#include <type_traits>

namespace evac {

// The bus is a namespace of slots in class form; an instance would be a second bus.
static_assert(!std::is_default_constructible_v<Events>);

}  // namespace evac
