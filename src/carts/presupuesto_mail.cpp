#include "carts/presupuesto_mail.h"

#include "carts/carritos.h"
#include "carts/grilla_carrito.h"
#include "core/consultas_web.h"
#include "core/enlaces.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/texto.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"

namespace Presupuesto_Mail {

namespace {

using General_Functions::kCrLf;

// One column of a mail line: its cell (or caption), its width and its side.
struct Columna {
    int celda;  // cart column, or -1 for a caption line
    QString titulo;
    int ancho;
    bool a_derecha;
    QString agregado;  // text appended to the cell
};

std::vector<Columna> columnas(const QString& nombrado) {
    using namespace Carritos;
    const Columna cantidad{kColCantidad, QStringLiteral("Cantidad"), 10, false, {}};
    const Columna descripcion{kColArticulo, QStringLiteral("Descripción"), 40, false, {}};
    const Columna unitario{kColPrecio, QStringLiteral("P. Unit."), 16, true, {}};
    const Columna importe{kColImporte, QStringLiteral("Importe"), 16, true, {}};
    const Columna codigo{kColCodigoProveedor, QStringLiteral("Código"), 10, false, {}};
    const Columna grupo{kColGrupoProveedor, QStringLiteral("Grupo"), 20, false, {}};
    if (nombrado == QStringLiteral("Descripción")) return {cantidad, descripcion, unitario, importe};
    if (nombrado == QStringLiteral("Grupo + Descripción")) return {cantidad, grupo, descripcion, unitario, importe};
    if (nombrado == QStringLiteral("Código + Grupo + Descripción")) {
        Columna grupoBlanco = grupo;
        grupoBlanco.agregado = QStringLiteral(" ");
        return {cantidad, codigo, grupoBlanco, descripcion, unitario, importe};
    }
    if (nombrado == QStringLiteral("Código")) return {cantidad, codigo, unitario, importe};
    return {};
}

}  // namespace

QString cuerpo_presupuesto(const std::vector<QStringList>& filas, const QString& nombrado, const QString& total) {
    const QString naming = nombrado.isEmpty() ? QStringLiteral("Descripción") : nombrado;
    QString cuerpo = QStringLiteral("Estimado,") + kCrLf + kCrLf + QStringLiteral("Le envío el presupuesto de los siguientes artículos ") +
                     kCrLf + kCrLf;
    const std::vector<Columna> cols = columnas(naming);
    if (!cols.empty()) {
        std::vector<General_Functions::ColumnaTabla> tabla;
        QStringList encabezado;
        for (const Columna& c : cols) {
            tabla.push_back({c.ancho, c.a_derecha});
            encabezado << c.titulo;
        }
        std::vector<QStringList> celdas;
        for (const QStringList& fila : filas) {
            QStringList linea;
            for (const Columna& c : cols) linea << fila.value(c.celda) + c.agregado;
            celdas.push_back(linea);
        }
        // A description's line break or tab would start another line or move the prices; a
        // code or a price wider than its column would reach the client cut.
        for (const QString& linea : General_Functions::tabla_texto(tabla, encabezado, celdas)) cuerpo += QStringLiteral("\t") + linea + kCrLf;
    }
    cuerpo += kCrLf + kCrLf + QStringLiteral("Importe Total: $ ") + total + QStringLiteral(" (Todos los precios incluyen IVA)");
    return cuerpo;
}

QString enlace_presupuesto(const QString& cuerpo, const QString& comercio) {
    // The shop's name, from the lists, in the subject's line and the closing's.
    const QString nombre = Internet_functions::codificar_valor_enlace(General_Functions::texto_en_una_linea(comercio));
    return QStringLiteral("mailto:?subject=") + nombre + QStringLiteral(" - Presupuesto") + QStringLiteral("&body=") +
           Internet_functions::codificar_valor_enlace(cuerpo) +
           QStringLiteral("%0D%0AMuchas gracias.%0D%0A%0D%0AAtte,%0D%0A%0D%0A") + nombre +
           QStringLiteral("%0D%0A%0D%0A correo generado con Brisolvek");
}

void enviar_presupuesto_por_mail(const ListGrid& carrito) {
    if (carrito.Rows() <= 0) {
        Dialogos::instancia().mensaje(
            QStringLiteral("No hay ningún valor en el carrito. agregue al menos un elemento antes de generar un correo electrónico."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Error al enviar mail."));
    } else if (const auto rechazada = Carritos::cifra_rechazada(carrito)) {
        // A quotation is a promise of the sale: none goes out for a line the sale would refuse.
        Dialogos::instancia().mensaje(Carritos::rechazo_documento(*rechazada), Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion,
                                      QStringLiteral("Línea del carrito no válida"));
    } else {
        std::vector<QStringList> filas;
        for (int f = 0; f < carrito.Rows(); ++f) {
            QStringList celdas;
            for (int c = 0; c < Carritos::kColumnas; ++c) celdas << carrito.CellText(f, c);
            filas.push_back(celdas);
        }
        const QString total = Carritos::total_carrito(carrito).texto_dinero();
        const QString cuerpo = cuerpo_presupuesto(filas, INI_Functions::leer_parametro_ini(QStringLiteral("IF_desc_art")), total);
        // The mail program's answer is not the program's business: a missing one is not reported.
        Dialogos::instancia().abrir_documento(enlace_presupuesto(cuerpo, Internet_functions::nombre_comercio_listas()));
    }
    General_Functions::escribir_log(QStringLiteral("Pedidos - Se ejecutó la funcionalidad para mandar mail"), QStringLiteral("A"));
}

}  // namespace Presupuesto_Mail
