#pragma once
// The header of a stored electronic voucher as the QR data and the facsimile read it: one
// row of Brisolvek_facturas, its fields in the order below.
#include <QString>
#include <QtGlobal>

#include "core/db_functions.h"

namespace Impresora_Fiscal {

enum CampoCabecera {
    kCampoLetra, kCampoTipo, kCampoCaeId, kCampoFecha, kCampoRazonSocial, kCampoDomicilio, kCampoProvincia, kCampoCliente,
    kCampoCuit, kCampoFormaDePago, kCampoTotalNeto, kCampoTotalIva, kCampoTotal, kCampoCae, kCampoCaeVencimiento, kCampoId,
    kCampoInsertTimestamp, kCampoTipoDoc, kCampoPuntoVenta, kCampoSinDetalle,
    kCampoHomologacion  // 1: a voucher of the testing environment, 0: of production, -1: not said
};

// The first stored header whose CAE is `cae` / whose ID is `id` (amounts as absolute values).
// Throws ErrorBrisolvek naming what was looked for when there is none or the query fails.
DB_Functions::Filas cabecera_por_cae(const QString& cae, const QString& origen);
DB_Functions::Filas cabecera_por_id(qint32 id, const QString& origen);

}  // namespace Impresora_Fiscal
