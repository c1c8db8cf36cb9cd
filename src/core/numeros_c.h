#pragma once
// The C library's own number form ("C": a point before the decimals, no grouping) for the
// calling thread, whatever LC_NUMERIC the process took from LANG: under es_AR.UTF-8 printf
// writes "12,5" and strtod stops at a point. A C library that writes a format read by
// machines with printf (the spreadsheet writer) runs its calls inside an Ambito.
#include <locale.h>

namespace Numeros_C {

// While alive, printf, strtod and their kin on this thread use the "C" number form; the
// thread's other categories (characters, messages) stay as the process has them. Nests.
// Cheap enough for every cell of a workbook: the locale is made once per thread.
class Ambito {
public:
    Ambito();
    ~Ambito();
    Ambito(const Ambito&) = delete;
    Ambito& operator=(const Ambito&) = delete;

private:
    locale_t anterior_;
};

}  // namespace Numeros_C
