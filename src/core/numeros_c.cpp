#include "core/numeros_c.h"

namespace Numeros_C {
namespace {

// The process's locale with the "C" number form, made the first time a thread needs it and
// freed when the thread ends.
class LocaleC {
public:
    LocaleC() {
        locale_t base = duplocale(LC_GLOBAL_LOCALE);
        if (base) locale_ = newlocale(LC_NUMERIC_MASK, "C", base);
        // newlocale frees the base it was given only when it succeeds.
        if (base && !locale_) freelocale(base);
        // Without memory for a copy, the plain "C" locale still gives the number form.
        if (!locale_) locale_ = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }
    ~LocaleC() {
        if (locale_) freelocale(locale_);
    }
    LocaleC(const LocaleC&) = delete;
    LocaleC& operator=(const LocaleC&) = delete;
    locale_t get() const { return locale_; }

private:
    locale_t locale_ = static_cast<locale_t>(0);
};

locale_t locale_c() {
    thread_local const LocaleC local;
    return local.get();
}

}  // namespace

Ambito::Ambito() : anterior_(static_cast<locale_t>(0)) {
    if (const locale_t c = locale_c()) anterior_ = uselocale(c);
}

Ambito::~Ambito() {
    if (anterior_) uselocale(anterior_);
}

}  // namespace Numeros_C
