/*
 * Gives access to the fiscal printer components through one shared registry. The functions consult
 * it on every call, so a component changed there is seen by the next caller. The three accessors
 * return a reference or throw, which spares callers a null check.
 */
#include "fiscal/dispositivos_fiscales.h"

#include "core/errores.h"
#include "fiscal/parametros_impresora_fiscal.h"

namespace Impresora_Fiscal {
namespace {

// The error of a component that is not installed.
constexpr long kComponenteAusente = 429;

// Being noreturn, it lets the accessors dereference their pointer right after the check.
[[noreturn]] void ausente(const QString& componente) {
    throw ErrorBrisolvek(kComponenteAusente, QStringLiteral("No se encuentra el componente ") + componente, componente);
}

}  // namespace

Dispositivos& dispositivos() {
    // Built on the first call and returned by non-const reference, so callers can fill it in.
    static Dispositivos unicos;
    return unicos;
}

bool es_simulada(const QString& modelo) {
    const Dispositivos& d = dispositivos();
    // For TM models a chooser, when set, overrides the fixed simulada flag.
    if (es_modelo_TM(modelo)) return d.elegir_biblioteca ? d.elegir_biblioteca().second : d.simulada;
    return (modelo == kModeloEpson || modelo == kModeloHasar) && d.simulada;
}

QString problema_biblioteca() {
    const Dispositivos& d = dispositivos();
    return d.problema_biblioteca ? d.problema_biblioteca() : QString();
}

BibliotecaEpsonFiscal& biblioteca() {
    const Dispositivos& d = dispositivos();
    // A null from the chooser ends in the error below; it does not fall back to d.biblioteca.
    BibliotecaEpsonFiscal* b = d.elegir_biblioteca ? d.elegir_biblioteca().first : d.biblioteca;
    if (!b) ausente(QStringLiteral("EpsonFiscalInterface"));
    return *b;
}

ControlEpson& control_epson() {
    if (!dispositivos().epson) ausente(QStringLiteral("EPSON_Impresora_Fiscal.PrinterFiscal"));
    return *dispositivos().epson;
}

ControlHasar& control_hasar() {
    if (!dispositivos().hasar) ausente(QStringLiteral("FiscalPrinterLibCtl.HASAR"));
    return *dispositivos().hasar;
}

}  // namespace Impresora_Fiscal
