/*
 * Translates the configuration options between their stored text and the values and list entries
 * shown, checks numbers typed for an option, and words the notice about price lists that are out
 * of date. Unreadable numbers become nullopt in como_numero and como_entero, and each reader built
 * on them picks its own fallback. For the notice, dias_desde gives a list's age,
 * texto_listas_desactualizadas writes a line for the old ones and mensaje_listas_desactualizadas
 * adds the frame. The only state that can change is the replaceable clock behind fecha_actual.
 */
#include "settings/opciones_configuracion.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>

#include "core/numeros.h"

namespace Tab_Configuracion {

namespace {

// An empty function, the starting state, stands for the system date.
std::function<QDate()>& reloj() {
    static std::function<QDate()> hoy;
    return hoy;
}

const QStringList& entradas_dias() {
    static const QStringList dias = kDiasPrecioAntiguo.split(QLatin1Char(','));
    return dias;
}

const QStringList& entradas_digitos() {
    static const QStringList digitos = kDigitosSignificativos.split(QLatin1Char(','));
    return digitos;
}

}  // namespace

std::optional<double> como_numero(const QString& valor) {
    if (!Numeros::es_numerico(valor)) return std::nullopt;
    return Numeros::a_numero(valor);
}

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and −1.5 gives −2. The size
// test comes first so that the result fits an int, and isfinite also stops NaN, which would pass
// the comparison.
std::optional<int> como_entero(const QString& valor) {
    const std::optional<double> numero = como_numero(valor);
    if (!numero || !std::isfinite(*numero) || std::fabs(*numero) > 2147483647.0) return std::nullopt;
    return int(std::lround(*numero));
}

// An unreadable text comes back with the reader's own error. The limits here leave `valor` as it
// is and only fill in `error`: for "iva", 100 passes and 100.5 does not; for "Valor_Dolar", 0 is
// refused.
Numeros::NumeroEscrito leer_numero_opcion(const QString& clave, const QString& texto) {
    Numeros::NumeroEscrito numero = Numeros::leer_numero_escrito(texto);
    if (!numero.valido()) return numero;
    if (clave == QLatin1String("iva") && numero.valor > 100) numero.error = QStringLiteral("la tasa de I.V.A. va de 0 a 100");
    else if (clave == QLatin1String("Valor_Dolar") && numero.valor <= 0) numero.error = QStringLiteral("la cotización tiene que ser mayor que cero");
    return numero;
}

// `motivo` lands in the middle of a sentence, which is why the reasons above start in lower case
// and have no full stop.
QString mensaje_numero_rechazado(const QString& rotulo, const QString& texto, const QString& motivo, const QString& guardado) {
    return QStringLiteral("No se guardó \"") + texto + QStringLiteral("\" en \"") + rotulo + QStringLiteral("\": ") + motivo +
           QStringLiteral(".\r\nQueda el valor guardado: ") + guardado + QLatin1Char('.');
}

// Compares text, not numbers: an empty value counts as ticked, and so does "00".
bool marcada_salvo_cero(const QString& valor) { return valor != QLatin1String("0"); }

bool es_numero_uno(const QString& valor) {
    const std::optional<double> numero = como_numero(valor);
    return numero && *numero == 1.0;
}

// Returns −1 for text, fractions, negatives and positions past the last entry: 1.5 fails the floor
// test. The range is checked before the cast to int.
int posicion_dias(const QString& valor) {
    const std::optional<double> numero = como_numero(valor);
    if (!numero || *numero != std::floor(*numero) || *numero < 0 || *numero >= entradas_dias().size()) return -1;
    return int(*numero);
}

// "0" to "4" pick from the table, so "2" gives 30 days; anything else, empty text included, gives
// 90.
int limite_dias(const QString& valor) {
    static const int dias[] = {7, 15, 30, 45, 60};
    for (int k = 0; k < 5; ++k)
        if (valor == QString::number(k)) return dias[k];
    return 90;
}

QString texto_decimales(const QString& valor) {
    const std::optional<int> numero = como_entero(valor);
    if (!numero) return QStringLiteral("Todos");
    switch (*numero) {
        case 2: return QStringLiteral("Dos decimales");
        case 1: return QStringLiteral("Un decimal");
        case 0: return QStringLiteral("Sin decimales");
        case -1: return QStringLiteral("Decenas");
        case -2: return QStringLiteral("Centenas");
        default: return QStringLiteral("Todos");
    }
}

QString valor_decimales(const QString& texto) {
    const QStringList& entradas = entradas_digitos();
    // Paired by position with the entries of kDigitosSignificativos, so that list must keep this
    // order and have at most six entries.
    static const char* const valores[] = {"3", "2", "1", "0", "-1", "-2"};
    const int i = int(entradas.indexOf(texto));
    return i < 0 ? QString() : QString::fromLatin1(valores[i]);
}

// Matches the displayed texts, so renaming an entry means changing it here and in texto_decimales
// too.
bool decimales_con_modo(const QString& texto) {
    return texto == QLatin1String("Todos") || texto == QLatin1String("Dos decimales") || texto == QLatin1String("Un decimal");
}

QString texto_redondeo(const QString& valor) {
    if (valor == QLatin1String("0")) return QStringLiteral("Abajo");
    if (valor == QLatin1String("2")) return QStringLiteral("Arriba");
    return QStringLiteral("Standard");
}

// Unlike texto_redondeo, which falls back to "Standard", an unknown text gives a null string here.
QString valor_redondeo(const QString& texto) {
    if (texto == QLatin1String("Abajo")) return QStringLiteral("0");
    if (texto == QLatin1String("Standard")) return QStringLiteral("1");
    if (texto == QLatin1String("Arriba")) return QStringLiteral("2");
    return QString();
}

std::optional<qint64> dias_desde(const QString& ult_actualizacion, const QDate& hoy) {
    // Ten characters hold the date in either format, so a time after it is dropped: "2024-03-05
    // 10:20" is read as "2024-03-05". The result is negative for a date after `hoy`.
    const QString fecha = ult_actualizacion.trimmed().left(10);
    QDate dia = QDate::fromString(fecha, QStringLiteral("yyyy-MM-dd"));
    if (!dia.isValid()) dia = QDate::fromString(fecha, QStringLiteral("dd/MM/yyyy"));
    if (!dia.isValid() || !hoy.isValid()) return std::nullopt;
    return dia.daysTo(hoy);
}

QString texto_listas_desactualizadas(const QList<ListaProveedor>& listas, int limite, const QDate& hoy) {
    QString texto;
    int contador = 0;
    for (const ListaProveedor& lista : listas) {
        const std::optional<qint64> dias = dias_desde(lista.ult_actualizacion, hoy);
        // A list exactly at the limit is still current: with 30, an age of 30 days is skipped and
        // 31 is reported. Lists without a readable date are skipped too.
        if (!dias || *dias <= limite) continue;
        ++contador;
        if (contador <= 5)
            texto += QStringLiteral("  Las listas de '") + lista.proveedor + QStringLiteral("' no se actualizan desde el ") +
                     lista.ult_actualizacion.left(10) + QStringLiteral(".\r\n");
    }
    // Counting goes on after the fifth line, so seven old lists give five lines, in the order
    // received, and this closing one.
    if (contador > 5) texto += QStringLiteral("  y otras listas de precios...\r\n");
    return texto;
}

QString mensaje_listas_desactualizadas(const QString& lineas) {
    return QStringLiteral("Algunas listas de precios están desactualizadas:\r\n\r\n") + lineas +
           QStringLiteral("\r\n\r\nRecuerde utlizar los datos más recientes enviados por el equipo de Brisolvek. Si aún no ha "
                          "recibido sus listas actualizadas, póngase en contacto con nostoros.");
}

// The first pair of parentheses fetches the stored function and the second calls it.
QDate fecha_actual() { return reloj() ? reloj()() : QDate::currentDate(); }

namespace pruebas {
// Passing an empty function brings the system date back.
void fijar_fecha_actual(std::function<QDate()> hoy) { reloj() = std::move(hoy); }
}  // namespace pruebas

}  // namespace Tab_Configuracion
