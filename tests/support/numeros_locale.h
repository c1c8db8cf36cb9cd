#pragma once
// The process's C-library number form set to es_AR.UTF-8 (a decimal comma, a point for
// grouping) while the object lives, as a shop's Debian gives it to a program through LANG;
// the form in place before comes back at the end.
#include <QByteArray>

class NumerosEsAR {
public:
    NumerosEsAR();
    ~NumerosEsAR();
    NumerosEsAR(const NumerosEsAR&) = delete;
    NumerosEsAR& operator=(const NumerosEsAR&) = delete;

    // False when the system lacks the locale (tools/setup.sh generates it).
    bool activo() const { return activo_; }
    // The decimal point the C library's printf writes now.
    static char punto_decimal();

private:
    QByteArray anterior_;
    bool activo_ = false;
};
