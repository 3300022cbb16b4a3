#pragma once
// What the control bar shows under its overlay: nothing, the spinner while
// the engine buffers, or the no-signal picture after an error.

enum class PlayerStatus { none, playing, buffering, error };
