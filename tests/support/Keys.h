#pragma once

namespace e2e {

// Keys the tests type, on any platform.
enum class Key { Enter, Space, Escape, Tab };
enum class Modifier { Control, Shift, Alt };

}  // namespace e2e
