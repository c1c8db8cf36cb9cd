#pragma once
// Customer files of earlier releases, made from today's for the tests that read them.
#include <QString>
#include <QStringList>

#include "core/esquema_clientes.h"

// The statements that take today's customer file back to one of before the tax authority's
// environment was kept: no FE_homologacion, the voucher rule's index without it.
inline QStringList sentencias_esquema_sin_ambiente() {
    return {QStringLiteral("DROP INDEX ") + Esquema_Clientes::kIndiceComprobanteAfipUnico,
            QStringLiteral("ALTER TABLE Brisolvek_facturas DROP COLUMN FE_homologacion"),
            QStringLiteral("CREATE UNIQUE INDEX ") + Esquema_Clientes::kIndiceComprobanteAfipUnico +
                QStringLiteral(" ON Brisolvek_facturas (tipo, letra, CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER), "
                               "CAST(TRIM(IFNULL(FE_CAE_ID, '')) AS INTEGER)) WHERE IFNULL(FE_CAE_numero, '') <> '' AND "
                               "CAST(TRIM(IFNULL(FE_CAE_ID, '')) AS INTEGER) > 0")};
}
