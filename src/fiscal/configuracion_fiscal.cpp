#include "fiscal/configuracion_fiscal.h"

#include "core/ini.h"

namespace Configuracion_Fiscal {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString numero_o_defecto(const QString& clave, const QString& defecto) {
    const QString valor = leer(clave).trimmed();
    // Either decimal separator: the value was typed with the regional one.
    bool esNumero = false;
    QString(valor).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&esNumero);
    return esNumero ? valor : defecto;
}

}  // namespace

QString leer(const QString& clave) { return INI_Functions::leer_parametro_ini(clave); }
void grabar(const QString& clave, const QString& valor) { INI_Functions::grabar_parametro_ini(clave, valor); }

QString id_fiscal_a_guardar(const QString& lineas) { return QString(lineas).replace(kCrLf, QStringLiteral("|")); }
QString id_fiscal_a_mostrar(const QString& guardado) { return QString(guardado).replace(QLatin1Char('|'), kCrLf); }
QString id_fiscal() { return id_fiscal_a_mostrar(leer(kIdFiscal)); }
void grabar_id_fiscal(const QString& lineas) { grabar(kIdFiscal, id_fiscal_a_guardar(lineas)); }

QString cuit_sin_guiones() { return leer(kCuit).remove(QLatin1Char('-')); }

bool modo_produccion() { return Internet_functions::modo_produccion(); }

QString maximo_efectivo() { return numero_o_defecto(kMaximoEfectivo, kDefectoMaximoEfectivo); }
QString maximo_tarjeta() { return numero_o_defecto(kMaximoTarjeta, kDefectoMaximoTarjeta); }

QString texto_booleano(bool valor) { return valor ? QStringLiteral("True") : QStringLiteral("False"); }
bool certificado_vigente_30_dias() { return leer(kCertificadoVenceEn30).toUpper() != QLatin1String("FALSE"); }

}  // namespace Configuracion_Fiscal
