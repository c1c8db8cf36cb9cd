#pragma once
// The fiscal service points replaced by a recorder for the finishing tests: each facade
// call is written down and answers true, but for the one named to fail.
#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/carpetas.h"

#include "invoicing/servicios_fiscales.h"

namespace {

// Records each facade call; `falla` names the call that answers false.
struct FachadaGrabada {
    QStringList llamadas;
    QString falla;
    QString numero_cerrado;  // the voucher number the printer's close read
    int ultimo = 814;        // the printer's last voucher: each close that succeeds prints the next
    int numero_afip = 42;    // the number the tax authority gives the next voucher
    bool simulada = false;   // the device in use is the simulated printer
    // The facsimiles asked for: "<id> <abrir> <recargo> <descuento> <detallado> <tipo_doc>";
    // each writes a file into the working folder's "Facturas".
    QStringList facsimiles;
    Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();

    FachadaGrabada() {
        auto& s = Facturacion::servicios_fiscales();
        s.IF_Connect = [this] { return paso(QStringLiteral("connect")); };
        s.IF_Open = [this](const QString&, QString& nombre, QString&, const QString& tipo, QString& nro, QString&, QString&,
                           bool, bool) { return paso(QStringLiteral("open %1 %2 %3").arg(nombre, tipo, nro)); };
        s.IF_ADD_ELEMENT = [this](const QString& d, const QString& q, const QString& p, const QString&, double tasa) {
            return paso(QStringLiteral("item %1 %2 %3 %4").arg(d, q, p).arg(tasa));
        };
        s.IF_Close = [this](const QString&, const QString& total, const QString&, bool, double credito, double debito) {
            const bool cerrado = paso(QStringLiteral("close %1 %2 %3").arg(total).arg(credito).arg(debito));
            if (cerrado) ++ultimo;
            return cerrado;
        };
        s.FE_get_CAE = [this](QString& cae, QString& numero, QString& vence) {
            // Each voucher the service authorises has its own number (42, then 43...), as the facade gives it.
            cae = QStringLiteral("71234567890123");
            numero = QStringLiteral(" ") + QString::number(numero_afip++);
            vence = QStringLiteral("20250315");
            return paso(QStringLiteral("cae"));
        };
        s.IF_Disconnect = [this] { return paso(QStringLiteral("disconnect")); };
        s.ultimo_comprobante_impresora = [this] { return QString::number(ultimo); };
        s.numero_comprobante_cerrado = [this] { return numero_cerrado; };
        s.impresora_simulada = [this] { return simulada; };
        s.imprimir_facsimil_FE = [this](ListGrid*, qint32 id, bool abrir, double recargo, double descuento, bool detallado, bool,
                                        const QString& tipo_doc, const QString&) {
            facsimiles << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(id).arg(abrir).arg(recargo).arg(descuento).arg(detallado).arg(tipo_doc);
            const QString carpeta = Carpetas::ruta_programa(QStringLiteral("Facturas"));
            QDir().mkpath(carpeta);
            QFile archivo(QDir(carpeta).filePath(QStringLiteral("F-%1.pdf").arg(id)));
            if (archivo.open(QIODevice::WriteOnly)) archivo.write("%PDF");
        };
    }
    ~FachadaGrabada() { Facturacion::servicios_fiscales() = previos; }
    bool paso(const QString& llamada) {
        llamadas << llamada;
        return !llamada.startsWith(falla) || falla.isEmpty();
    }
};

}  // namespace
