#pragma once
// The rules of the fiscal settings dialog that need no window: the fixed entries of its
// lists, the layout each model asks for, and which voucher counters a VAT condition opens.
#include <QString>
#include <optional>

namespace Conf_Impresora {

// Fixed entries, in the order llenar_combo takes them (joined by ",").
inline const QString kModosOperacion = QStringLiteral("Homologación,Producción");
inline const QString kModelos = QStringLiteral(
    "Factura Electronica A.F.I.P.,Epson TM-T900FA,Epson TM-U220AFII,Epson,NCR 3140,Samsung Bixolon,Hasar,NCR,Olivetti,Sin impresora");
inline const QString kPuertos = QStringLiteral(",COM1,COM2,COM3,COM4,COM5,COM6,COM7");
inline const QString kVelocidades = QStringLiteral("2400,4800,9600,19200,38400,57600,115200");
inline const QString kDescripciones = QStringLiteral("Descripción,Grupo + Descripción,Código + Grupo + Descripción,Código");

inline const QString kInscripto = QStringLiteral("I - IVA RESPONSABLE INSCRIPTO");
inline const QString kMonotributo = QStringLiteral("M - RESPONSABLE MONOTRIBUTO");

// Layout modes of achicar_o_agrandar.
inline const QString kAchicar = QStringLiteral("achicar");
inline const QString kAgrandar = QStringLiteral("agrandar");
inline const QString kFacturaElectronica = QStringLiteral("Factura Electronica");

// The shift between the two layouts: 1215 twips, 81 pixels at 96 dpi.
inline constexpr int kDesplazamiento = 81;

// The entries of the VAT-condition list for the stored condition: the single-tax one first
// when the stored condition is of that class (Facturacion::comercio_monotributo, an older
// "M" included), the registered one first otherwise; the class never changes on opening.
QString entradas_iva(const QString& guardado);

// The layout the load applies: reduced for any model but electronic invoicing.
QString disposicion_al_cargar(const QString& modelo);
// The layout after the user changed the model (whole texts compared).
QString disposicion_al_cambiar(const QString& modelo);

// Whether the counters of the letters A and B are open (those of C the opposite);
// nothing when the condition leaves the boxes as they are.
std::optional<bool> contadores_ab_habilitados(const QString& condicion_iva);

// The log line of a stored setting.
QString linea_modificado(const QString& clave, const QString& valor);

}  // namespace Conf_Impresora
