// The page around the browser build's game (web/index.html and web/page.js): the frame loop on
// the browser's animation frames, and what the game tells the page.
#pragma once

#include <functional>
#include <string>

namespace ss::web {

// Calls `frame` once per animation frame of the page with the seconds since the one before (a
// stall of more than a quarter of a second counts as one 60 Hz frame, so the game does not leap
// ahead); when it returns false the loop stops. Returns at once: the browser calls the frames.
void RunFrameLoop(std::function<bool(float seconds)> frame);

// Milliseconds of the page's clock (performance.now()), for timing frames.
double Now();

// The first frame is drawn: the page hides its loading bar.
void FirstFrameShown();

// The game has stopped (a quit, or it could not start): the page shows `message` over it.
void ShowStopped(const std::string& message);

// Opens an address in a new tab of the browser (App's URL opener in the page).
bool OpenInNewTab(const std::string& url);

// Writes the data folder's changes to the page's storage now (the page also does so after
// each change it sees and when it is hidden).
void SaveStorage();

}  // namespace ss::web
