#pragma once

#include <QPalette>

// The windows' own light look, the same on every desktop: the texts and pictures are drawn in
// fixed colours that were chosen against light grey windows, and a dark desktop scheme would leave
// them unreadable.
QPalette ClassicPalette();

// Gives the application its own style and the classic palette; once, before the first window.
void UseClassicLook();
