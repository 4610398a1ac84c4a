#pragma once

#include <cstdio>
#include <string_view>

// Writes the UTF-8 text to a C stream (stdout, stderr) and flushes it, or, where the stream shows
// in a Windows console, to the console as its characters; false when that failed. The
// program prints through C's streams: a translation unit that includes <iostream> sets up the
// C++ streams and their locales at every start, the game's too, which costs it a few hundred KiB
// of the C++ library's pages before the splash.
bool PrintOut(std::string_view text, std::FILE* stream);
