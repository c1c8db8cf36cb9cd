#include "export/export_excel.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QFileInfo>
#include <QDir>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "core/suma_exacta.h"
#include "export/celdas_excel.h"
#include "export/libro_excel.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "reports/definicion_reporte.h"
#include "reports/tab_reportes.h"
#include "accounts/tab_pedidos.h"
#include "carts/carritos.h"
#include "export/cuerpos_excel.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/tab_novedades.h"
#include "shell/frmmain.h"
#include "shell/solapa_egresos.h"

namespace Export_Excel {

namespace {

void fallar(const ErrorBrisolvek& error) {
    // A failure of the database is told in the program's words; the engine's text is in the log.
    const QString causa = DB_Functions::causa_para_usuario(error);
    Dialogos::instancia().mensaje(causa.isEmpty() ? error.descripcion()
                                                  : QStringLiteral("No se pudo exportar a Excel: ") + causa + QLatin1Char('.'));
    General_Functions::escribir_log(QStringLiteral("ER EX001 - ") + DB_Functions::detalle_error(error), QStringLiteral("E"));
}

QString ruta_temporal(const QString& ruta) { return Escritura_Archivos::temporal_para(Escritura_Archivos::EnCarpeta::Planilla, ruta); }

// Replaces (or creates) `ruta` with the finished workbook in one step.
void mover_a_destino(const QString& temporal, const QString& ruta) {
    // The shop's data: readable by its owner only, like the backups.
    QFile::setPermissions(temporal, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporal.toStdString()), std::filesystem::path(ruta.toStdString()), error);
    if (error)
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo,
                             QStringLiteral("No se pudo guardar el archivo %1: %2.").arg(ruta, Escritura_Archivos::causa(error.value())),
                             kOrigen);
    Escritura_Archivos::sincronizar_carpeta(QFileInfo(ruta).absolutePath());
}

// A grid cell: in a column of figures (`cifra`) a number when its text reads as one (the
// report's rounded to two decimals), else the text as shown, in the row's colour and weight.
void celda_grilla(LibroExcel& libro, const ListGrid& grilla, int fila, int columna, bool cifra, bool reporte) {
    const QString texto = grilla.CellText(fila, columna);
    if (const std::optional<double> numero = cifra ? numero_reporte(texto) : std::nullopt) {
        if (reporte)
            libro.html_excel_celda(*numero);
        else
            libro.html_excel_celda_cifra(texto);
        return;
    }
    // A row the grid did not colour reads as the grid's own ink, a system colour that is not 0:
    // only a colour of its own makes the row's text blue.
    const int tinta = grilla.CellForeColor(fila, 1);
    const Estilo estilo = estilo_fila_grilla(grilla.CellFontBold(fila, 1), tinta == grilla.ForeColor() ? 0 : tinta);
    libro.html_excel_celda(texto, estilo.color, estilo.negrita);
}

// Whether a report grid's column holds figures: the grid sorts it as numbers or shows it
// right-aligned, as it shows figures. The texts (supplier, group, code, article) are left-aligned.
bool columna_de_cifras(const ListGrid& grilla, int columna) {
    constexpr int kAlineadaDerecha = 6;
    return grilla.ColType(columna) == ListGridCodigos::kTipoNumero || grilla.ColAlignment(columna) == kAlineadaDerecha;
}

// The cart's columns of figures among the five exported: the article text is the only text.
bool columna_de_cifras_carrito(int columna) {
    using namespace Carritos;
    return columna == kColCantidad || columna == kColPrecio || columna == kColImporte || columna == kColIva;
}

}  // namespace

QString exportar(const Cuerpo& cuerpo) {
    Dialogos& dialogos = Dialogos::instancia();
    QString ruta = dialogos.guardar_archivo_sin_confirmar(QStringLiteral("Exportar a Excel"), QStringLiteral("Archivo de Excel (*.xlsx)"));
    if (ruta.isEmpty()) {
        // The file dialog gives no name only when the clerk cancels it: nothing to tell.
        General_Functions::escribir_log(QStringLiteral("Se canceló la exportación a Excel."), QStringLiteral("A"));
        return QString();
    }
    if (QFileInfo(ruta).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0) ruta += QStringLiteral(".xlsx");
    if (QFileInfo::exists(ruta) &&
        dialogos.mensaje(QStringLiteral("El archivo existe. Desea sobreescribirlo?"), Dialogos::Botones::SiNo,
                         Dialogos::Icono::Pregunta, ruta, Dialogos::Respuesta::No) != Dialogos::Respuesta::Si)
        return QString();

    General_Functions::ModoOcupado ocupado;
    const QString temporal = ruta_temporal(ruta);
    bool sinAvisos = false;
    try {
        {
            LibroExcel libro(temporal);
            if (!cuerpo || !cuerpo(libro)) libro.html_excel_pie(8);
            sinAvisos = libro.sin_avisos();
            libro.cerrar();
        }
        mover_a_destino(temporal, ruta);
    } catch (const ErrorBrisolvek& error) {
        QFile::remove(temporal);
        fallar(error);
        return QString();
    }
    dialogos.mensaje(QStringLiteral("Se termino de exportar a Excel."), Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion,
                     QStringLiteral("Información correctamente exportada."));
    if (!dialogos.abrir_documento(ruta) && !sinAvisos) {
        fallar(ErrorBrisolvek(ErrorBrisolvek::kArchivo,
                              QStringLiteral("No se pudo abrir el archivo %1 con el programa de planillas de cálculo.").arg(ruta),
                              kOrigen));
        return ruta;
    }
    General_Functions::escribir_log(QStringLiteral("Se termino de exportar a Excel"), QStringLiteral("A"));
    return ruta;
}

namespace {

// A report's figure that a workbook's number cell, of fifteen digits, would cut: a sum past
// 10^13 whose cents are its sixteenth or seventeenth digit, or a sum that no double holds (the
// database gives it as its exact text). Nothing for any other value.
std::optional<Numeros::Importe> cifra_sin_celda_de_numero(const QVariant& valor) {
    if (valor.isNull()) return std::nullopt;
    if (valor.typeId() == QMetaType::QString) return Suma_Exacta::suma_en_texto(valor);
    if (valor.typeId() != QMetaType::Double || !(std::fabs(valor.toDouble()) >= 1e13)) return std::nullopt;
    const std::optional<Numeros::Importe> cifra = Suma_Exacta::cifra(valor);
    if (!cifra) return std::nullopt;
    qsizetype cifras = 0;
    for (const QChar c : cifra->texto_punto()) cifras += c.isDigit() ? 1 : 0;
    return cifras > 15 ? cifra : std::nullopt;
}

}  // namespace

void escribir_reporte(LibroExcel& libro, const QString& nombre, const QString& base, const Traduccion_Jet::Sentencia& sentencia) {
    if (sentencia.sql.isEmpty())
        throw ErrorBrisolvek(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("No hay un reporte generado para exportar."), kOrigen);
    DB_Functions::Conexion conexion;
    DB_Functions::Consulta consulta;
    Traduccion_Jet::abrir_solo_lectura(conexion, consulta, base, sentencia);
    const qint32 registros = DB_Functions::cantidad_registros(consulta);
    revisar_filas(registros);
    const int campos = consulta.cantidad_campos();
    libro.html_excel_bloque_titulo(campos, QStringLiteral("Reporte generado"), nombre);
    for (int c = 0; c < campos; ++c) libro.html_excel_celda_titulo(consulta.nombre_campo(c));
    libro.fin_fila();
    if (registros != 0) {
        for (consulta.mover_primero(); !consulta.eof(); consulta.mover_siguiente()) {
            for (int c = 0; c < campos; ++c) {
                const QVariant valor = consulta.valor(c);
                const std::optional<Numeros::Importe> entera = cifra_sin_celda_de_numero(valor);
                libro.html_excel_celda(entera ? QVariant(entera->texto()) : valor);
            }
            libro.fin_fila();
        }
    }
    libro.html_excel_pie(campos);
}

void escribir_grilla_reporte(LibroExcel& libro, const ListGrid& grilla) {
    revisar_filas(grilla.Rows());
    const int columnas = grilla.Cols();
    libro.html_excel_bloque_titulo(columnas, QStringLiteral("Reporte generado"), QStringLiteral("Proveedores Varios."));
    for (int c = 0; c < columnas; ++c) libro.html_excel_celda_titulo(grilla.ColHeading(c));
    libro.fin_fila();
    for (int r = 0; r < grilla.Rows(); ++r) {
        for (int c = 0; c < columnas; ++c) celda_grilla(libro, grilla, r, c, columna_de_cifras(grilla, c), true);
        libro.fin_fila();
    }
    libro.html_excel_pie(columnas);
}

void escribir_carrito(LibroExcel& libro, const ListGrid& grilla, const QString& comentario, const QString& cliente) {
    revisar_filas(grilla.Rows());
    const int columnas = grilla.Cols();
    const int exportadas = std::min(columnas, 5);
    libro.html_excel_bloque_titulo(columnas, QStringLiteral("Presupuesto"), QStringLiteral("Proveedores Varios."));
    for (const QString& extra : {cliente, comentario}) {
        if (extra.isEmpty()) continue;
        libro.html_excel_celda(extra, QString(), QStringLiteral("Yes"), 5);
        libro.fin_fila();
    }
    for (int c = 0; c < exportadas; ++c) libro.html_excel_celda_titulo(grilla.ColHeading(c));
    libro.fin_fila();
    for (int r = 0; r < grilla.Rows(); ++r) {
        for (int c = 0; c < exportadas; ++c) celda_grilla(libro, grilla, r, c, columna_de_cifras_carrito(c), false);
        libro.fin_fila();
    }
    libro.html_excel_pie(columnas);
}

void exportar_a_excel(frmMain& ventana, const QString& modo, ListGrid* grilla, const QString& texto1, const QString& texto2) {
    Cuerpo cuerpo;
    if (modo == QStringLiteral("reportes")) {
        TabReportes* tab = TabReportes::de(ventana);
        const QString nombre = tab ? tab->Combo_reportes()->currentText() : QString();
        const Reportes::ClaveReporte clave = tab ? tab->clave_elegida() : Reportes::ClaveReporte();
        if (grilla) {
            cuerpo = [grilla](LibroExcel& libro) {
                escribir_grilla_reporte(libro, *grilla);
                return true;
            };
        } else {
            cuerpo = [nombre, clave](LibroExcel& libro) {
                escribir_reporte(libro, nombre, Reportes::campo_reporte(QStringLiteral("report_db"), clave),
                                 TabReportes::ultima_query_reporte());
                return true;
            };
        }
    } else if (modo == QStringLiteral("carrito") && grilla) {
        cuerpo = [grilla, texto1, texto2](LibroExcel& libro) {
            escribir_carrito(libro, *grilla, texto1, texto2);
            return true;
        };
    } else if (modo == QStringLiteral("listas") || modo == QStringLiteral("novedades")) {
        // The window's boxes and filters as they read when the export starts.
        EntradaListas entrada;
        if (const QLineEdit* buscar = ventana.TextBox_Buscar()) entrada.busqueda = buscar->text();
        const auto texto = [](const QLineEdit* caja) { return caja ? caja->text() : QString(); };
        entrada.cajas = cajas_configuracion(texto(ventana.Text_IVA()), texto(ventana.Tex_tarjeta()), texto(ventana.Text_dolar()));
        if (const ListGrid* reglas = ventana.DataGridViewProveedores()) entrada.reglas = Tab_Listas::filas_reglas(*reglas);
        if (const Tab_Novedades::SolapaNovedades* novedades = Tab_Novedades::SolapaNovedades::de(ventana)) {
            entrada.proveedor = novedades->ComboBox_Proveedores()->currentText();
            entrada.tipo = novedades->ComboBox_TN()->currentText();
        }
        const bool listas = modo == QStringLiteral("listas");
        cuerpo = [entrada, listas](LibroExcel& libro) {
            if (listas) escribir_listas(libro, entrada);
            else escribir_novedades(libro, entrada);
            return true;
        };
    } else if (modo == QStringLiteral("pedidos")) {
        const Tab_Pedidos::PaginaPedidos* pagina = Tab_Pedidos::pagina(ventana);
        const ListGrid* pedidos = pagina ? pagina->DataGridViewPedidos : nullptr;
        cuerpo = [pedidos](LibroExcel& libro) {
            if (pedidos) escribir_pedidos(libro, *pedidos);
            return false;
        };
    } else if (modo == QStringLiteral("pagos")) {
        const ListGrid* pagos = ventana.pagos().DataGridViewPagos;
        cuerpo = [pagos](LibroExcel& libro) {
            if (pagos) escribir_pagos(libro, *pagos);
            return false;
        };
    }
    // Any other mode writes no body: the workbook holds the frame's footer alone.
    exportar(cuerpo);
}

}  // namespace Export_Excel
