#pragma once

// Kept for the scene tools, which prepare level content before it is saved; the running game gives it no
// behaviour.
namespace XOL::Level {

class LevelPreprocessor final {};

}  // namespace XOL::Level
