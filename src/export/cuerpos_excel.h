#pragma once
// The bodies of the exports that read the main window's tabs: the article search
// ("listas"), the news ("novedades"), the ticked orders ("pedidos") and the outgoings
// ("pagos"). Each writes its rows into the open workbook; what it reads of the window comes
// in its input, so the bodies run without windows.
#include <QList>
#include <QString>

#include "core/db_functions.h"
#include "export/columnas_excel.h"
#include "pricelists/reglas_precio.h"

class ListGrid;

namespace Export_Excel {

class LibroExcel;

// What the article-search and news exports read of the window.
struct EntradaListas {
    QString busqueda;                     // the search box's text as it reads now
    QString proveedor;                    // the news tab's supplier filter
    QString tipo;                         // the news tab's kind-of-change filter
    CajasConfiguracion cajas;             // VAT, card surcharge, dollar rate
    QList<Tab_Listas::FilaRegla> reglas;  // the rules grid
};

// The boxes of the configuration tab, named as the failure messages name them.
CajasConfiguracion cajas_configuracion(const QString& iva, const QString& tarjeta, const QString& dolar);

// The article search: every article that the search box's text finds under the search
// settings (no row limit, favourites not first), with the columns of `excel_campos_listas`.
// Writes its own footer. Until the first data row is complete a failure throws; after it a
// cell that cannot be computed is left empty, and the workbook asks the frame to end without
// messages (LibroExcel::sin_avisos).
void escribir_listas(LibroExcel& libro, const EntradaListas& entrada);

// The statement escribir_listas reads its rows with, and its values, under the search
// settings as they stand now: run on the lists database, the customer file attached. With
// `base`, the connection that runs it, narrowed by the search index where escribir_listas
// narrows it (the index then stays attached to `base` until Indice_Busqueda::soltar).
DB_Functions::Sentencia consulta_exportacion_listas(const EntradaListas& entrada, sqlite3* base = nullptr);

// The news of the lists under the tab's two filters, with the columns of
// `excel_campos_novedades`. Writes its own footer; with no news only the footer.
void escribir_novedades(LibroExcel& libro, const EntradaListas& entrada);

// The ticked order lines; the title names the supplier when every ticked line is of the
// first line's supplier (the frame writes the footer).
void escribir_pedidos(LibroExcel& libro, const ListGrid& grilla);

// The outgoings list (the frame writes the footer).
void escribir_pagos(LibroExcel& libro, const ListGrid& grilla);

}  // namespace Export_Excel
