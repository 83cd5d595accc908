#pragma once

// Puts the program together: chooses the display back end that the
// application object opens when it is initialised. The one place that names
// a back end; the platform layer itself knows only the display interface,
// and another system's back end plugs in here.
void choosePlatform();
