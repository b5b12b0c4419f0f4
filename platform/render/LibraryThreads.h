#pragma once

namespace render {

// The text layout (Pango) makes threads of its own through GLib, at its start and again for each
// new set of fonts a layout asks for; GLib ends the program with a trap (a core dump) when one
// cannot be made. From this call on (once per process, before the fonts are first used) such a
// thread ends the program as the program's own threads do (core::cannotGoOn): status 1 and
// "cannot go on: no thread could be made for the library thread NAME (REASON)". GLib's other
// messages are written as GLib writes them.
void endPlainlyWhenLibraryThreadsFail();

}
