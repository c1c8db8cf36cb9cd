#include "fiscal/dispositivos_fiscales.h"

#include "core/errores.h"

namespace Impresora_Fiscal {
namespace {

// The error of a component that is not installed.
constexpr long kComponenteAusente = 429;

[[noreturn]] void ausente(const QString& componente) {
    throw ErrorBrisolvek(kComponenteAusente, QStringLiteral("No se encuentra el componente ") + componente, componente);
}

}  // namespace

Dispositivos& dispositivos() {
    static Dispositivos unicos;
    return unicos;
}

BibliotecaEpsonFiscal& biblioteca() {
    if (!dispositivos().biblioteca) ausente(QStringLiteral("EpsonFiscalInterface"));
    return *dispositivos().biblioteca;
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
