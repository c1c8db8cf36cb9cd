/*
 * Deletes old sales and orders from the customer database and runs the X and Z closings of the
 * fiscal printer. For a purge, depurar asks the user, depurar_datos turns the date into text and
 * runs three deletes in one transaction, and the log and the success message follow only when that
 * returns true. A closing disables the window while the device works, then reports the outcome.
 * The two tasks share no state.
 */
#include "settings/depuracion.h"

#include <QWidget>

#include "core/db_functions.h"
#include "core/log.h"
#include "core/regional.h"
#include "core/ini.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/impresora_fiscal.h"
#include "platform/dialogos.h"

namespace Tab_Configuracion {

// Every field is zero-padded and runs from year to second, so comparing two such texts gives the
// same order as comparing the dates. Midnight of 5 March 2024 becomes "20240305000000".
QString texto_depuracion(const QDateTime& hasta) { return hasta.toString(QStringLiteral("yyyyMMddHHmmss")); }

// The order of the statements matters: the second finds items by the absence of their header, so
// the sales must be gone first. Items of current account sales stay because their headers stay.
bool depurar_datos(const QDateTime& hasta) {
    // For "20240305000000", a sale stamped "202403050000" is a prefix of the date and sorts before
    // it, so it goes; "202403050001" already differs at its twelfth character and stays.
    const QString d = texto_depuracion(hasta);
    // The 12-character insertion stamps compare as text with the 14-character date, so a sale
    // stamped at 00:00 of a date without time of day is included and a later one is not.
    return DB_Functions::ejecutar_en_transaccion(
        {
            {QStringLiteral("DELETE FROM Brisolvek_facturas WHERE insert_timestamp <= ? AND Forma_de_pago <> 'Cuenta Corriente'"), {d}},
            {QStringLiteral("DELETE FROM Brisolvek_factura_items WHERE factura_id NOT IN (SELECT id FROM Brisolvek_facturas)"), {}},
            {QStringLiteral("DELETE FROM Brisolvek_pedidos WHERE jet_format(fecha, 'yyyymmddhhmmss') <= ?"), {d}},
        },
        QStringLiteral("cliente"));
}

void depurar(const QDate& fecha) {
    // Midnight at the start of the chosen day, so what was sold or ordered later on that day is
    // kept.
    const QDateTime hasta(fecha, QTime(0, 0));
    const QString d = Regional::fecha_corta(fecha);
    const auto respuesta = Dialogos::instancia().mensaje(
        QStringLiteral("Está seguro de eliminar los datos de facturación y pedidos anteriores al ") + d +
            QStringLiteral("? Los datos almacenados en el controlador fiscal y en la cuenta corriente no se verán afectados por este "
                           "procedimiento."),
        Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, QStringLiteral("Eliminar Datos historicos"), Dialogos::Respuesta::No);
    // Nothing has been touched up to here, so any answer other than Si leaves both the data and
    // the log as they were.
    if (respuesta != Dialogos::Respuesta::Si) return;
    // One change: a refused statement deletes nothing and no success is told.
    if (!depurar_datos(hasta)) return;
    General_Functions::escribir_log(QStringLiteral("Depurar - Se borraron todas las facturas anteriores al ") + d +
                                        QStringLiteral(" de la tabla Brisolvek_facturas"),
                                    QStringLiteral("A"));
    General_Functions::escribir_log(QStringLiteral("Depurar - Se borraron todos los pedidos anteriores al ") + d +
                                        QStringLiteral(" de la tabla Brisolvek_pedidos"),
                                    QStringLiteral("A"));
    Dialogos::instancia().mensaje(
        QStringLiteral("La información de facturación y pedidos fue eliminada correctamente de Brisolvek. Recuerde que si tiene configurado "
                       "un controlador fiscal, los datos de dicho controlador no se ven afectados por este procedimiento."),
        Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Infromación eliminada correctamente"));
}

void cierre_fiscal(QWidget& ventana, bool diario) {
    // Read once, before the question, so that the question and the final message speak of the same
    // kind of printer.
    const bool simulada = Impresora_Fiscal::es_simulada(INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")));
    // A Z closing ends the fiscal day for good: only when the user says so.
    if (diario && Dialogos::instancia().mensaje(
                      simulada ? QStringLiteral("¿Desea realizar el cierre Z (diario) en la impresora fiscal simulada? Lo hace la "
                                                "impresora simulada: no es un cierre fiscal, y su contador de cierres Z no se puede "
                                                "deshacer.")
                               : QStringLiteral("¿Desea realizar el cierre Z (diario)? El cierre Z cierra la jornada fiscal de la "
                                                "impresora y no se puede deshacer."),
                      Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, QStringLiteral("Cierre Z"), Dialogos::Respuesta::No) !=
                      Dialogos::Respuesta::Si)
        return;
    // Stays false when the closing throws, which sends the code below into the failure branch.
    bool ok = false;
    {
        // The window comes back whatever the device did, before the message tells what it did.
        struct Reactivar {
            QWidget& ventana;
            ~Reactivar() { ventana.setEnabled(true); }
        } reactivar{ventana};
        // Disabled only after the guard exists, so even an exception that the catch below does not
        // take finds the window enabled again as it leaves the block.
        ventana.setEnabled(false);
        try {
            ok = diario ? Impresora_Fiscal::IF_Cierre_Z() : Impresora_Fiscal::IF_Cierre_X();
        } catch (const ErrorBrisolvek& error) {
            // The error's text goes only to the log here; the user is told after the block, and
            // only if the device has not already explained the failure.
            General_Functions::escribir_log(QStringLiteral("Cierre - ") + error.descripcion(), QStringLiteral("E"));
        }
    }
    const QString letra = diario ? QStringLiteral("Z") : QStringLiteral("X");
    if (ok) {
        Dialogos::instancia().mensaje((diario ? QStringLiteral("Cierre Z (Diario) Realizado con éxito.")
                                              : QStringLiteral("Cierre X (Turno) Realizado con éxito.")) +
                                          (simulada ? QStringLiteral(" Lo hizo la impresora fiscal simulada: no es un cierre fiscal.") : QString()),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Cierre ") + letra);
    } else if (!Impresora_Fiscal::IF_Cierre_falla_informada()) {
        // Said once: a failure the device has explained in its own box gets no second one.
        const QString texto = QStringLiteral("Error al realizar el cierre ") + letra;
        Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, texto);
    }
}

}  // namespace Tab_Configuracion
