#pragma once
// How the C library keeps the memory the program frees.

namespace Memoria {

// Blocks of up to 32 MiB come from the heap, and up to 64 MiB freed at its top stays
// there. By default the library maps every block of over 128 KiB on its own and hands
// freed room back to the system at once; a search frees and takes again some megabytes
// on every key press, and memory handed back comes back one page fault at a time, which
// then costs more than the search's own work. Call once, before the first allocation
// that matters.
void conservar_liberada();

}  // namespace Memoria
