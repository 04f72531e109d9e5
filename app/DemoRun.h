// A race watched without playing, for screenshots, benchmarks and a quick look at a level:
// a scene of its own (camera, interface canvas, event system, no menus) with campaign level
// `level` built in `theme`, both racers thrown for by bots. The campaign's playing state will
// replace it as the way into a run.
#pragma once

#include <string>

namespace ss {

// The scene to boot instead of the start-up scene (kept in memory by the current Runtime).
const char* DemoRunScene();
// Builds the level into the booted scene, gives the sky the theme's colour and starts the
// race; false (logged) when the level or the theme does not exist.
bool StartDemoRun(int level, int theme);

// Opens a screen or popup prefab ("Menus/Popup_Loading") over the booted scene, left to
// animate on its own with nothing to close it; false (logged) when there is no such prefab.
bool ShowDemoScreen(const std::string& prefab);

// Hands the interface's own meshes (the reward particles) to the window's frame builder.
void RegisterGameDrawing();

}  // namespace ss
