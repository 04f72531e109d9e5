// A race watched without playing, for screenshots, benchmarks and a quick look at a level:
// a scene of its own (camera, interface canvas, event system, no menus) with campaign level
// `level` built in `theme`, both racers thrown for by bots. The campaign's playing state will
// replace it as the way into a run.
#pragma once

namespace ss {

// Loads the scene and the level into the current Runtime and starts the race; false (logged)
// when the level does not exist.
bool StartDemoRun(int level, int theme);

// Hands the interface's own meshes (the reward particles) to the window's frame builder.
void RegisterGameDrawing();

}  // namespace ss
