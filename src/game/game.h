#pragma once
// Registers every class of the game's folders (input, audio, camera, play, ...) with the engine.
namespace ph {
void registerGameClasses();
}
