#pragma once
// The invoicing dialog's lookup of a CUIT in the tax authority's taxpayer register, without
// the window: the request posted through the fiscal service points to the register's
// address of the mode, and what the answer gives for the customer fields.
#include <QString>

namespace Facturacion {

// Posts the register's request for the typed CUIT (only its digits are sent) to the
// address of the configured mode and answers the answer text, logged whole. Each step's
// log line is written once. Throws ErrorBrisolvek when the fiscal services are missing.
QString consultar_padron(const QString& cuit_tipeado);

// What the register's answer holds for the customer.
struct DatosPadron {
    QString nombre;     // "nombre apellido", or the company's razonsocial
    QString direccion;  // the direccion of the "FISCAL" address (FE_domicilio_padron), else the first
    QString localidad;  // the descripcionProvincia of that address
    QString falla;      // faultstring ("N/A" when absent)
    // False when any of the three reads "N/A": the register has nothing usable.
    bool encontrado() const;
};
DatosPadron leer_datos_padron(const QString& respuesta);

// The texts of the lookup's boxes.
QString texto_no_encontrado(const QString& cuit_tipeado, const QString& falla);
QString texto_datos_encontrados(const QString& cuit_tipeado, const DatosPadron& datos);

}  // namespace Facturacion
