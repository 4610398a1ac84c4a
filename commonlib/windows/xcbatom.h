#pragma once

#include <xcb/xcb.h>

// The X server's atom of the name, made if it does not exist yet; XCB_ATOM_NONE when the server
// gave none. One round trip.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);
