#pragma once

#include <QString>

// The picture file to show on the screens at hand: where they are scaled (150%, 200%), the
// rendition at twice the size beside it ("name@2x.png"), if there is one, which Qt loads with a
// device pixel ratio of 2, so that it keeps its size in the windows' own pixels.
QString PictureForScreen(const QString& path);
