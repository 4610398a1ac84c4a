#pragma once

// Sends the requests made so far (a window's opacity, for one) to the window system at once.
void FlushWindowSystem();
