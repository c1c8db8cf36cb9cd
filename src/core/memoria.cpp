#include "core/memoria.h"

#include <cstddef>  // tells whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Memoria {

void conservar_liberada() {
#if defined(__GLIBC__)
    // Either setting also stops the library from moving the limits on its own.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace Memoria
