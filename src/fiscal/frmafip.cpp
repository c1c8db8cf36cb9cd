/*
 * A dialog that finds stored invoices and asks the tax authority's service about each, showing
 * both sides' amounts and a verdict in a grid. The button, or Enter in the search text, empties
 * the grid and runs controlar, which first obtains ticket, template and rows and then makes one
 * query per invoice, one after another, so the wait grows with the rows. A failure in the
 * preparation ends the search with a message; a failure on one invoice affects only its row.
 */
#include "fiscal/frmafip.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "core/texto.h"
#include "fiscal/afip_login.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/consulta_comprobante.h"
#include "fiscal/control_afip.h"
#include "fiscal/solicitud_cae.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"

namespace CF = Configuracion_Fiscal;
namespace CA = Control_AFIP;

namespace {

void log(const QString& texto, const char* tipo) { General_Functions::escribir_log(texto, QString::fromLatin1(tipo)); }

}  // namespace

FrmAFIP::FrmAFIP(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("FrmAFIP"));
    setWindowTitle(QStringLiteral("Control cruzado Facturas Brisolvek vs AFIP (solo Facturación electrónica)"));
    auto* columna = new QVBoxLayout(this);
    // The widgets are created without a parent; placing them in a layout gives them to the dialog
    // or to the group box, which then deletes them.
    auto* frame = new QGroupBox(QStringLiteral("Búsqueda de Facturas"));
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* fila = new QHBoxLayout(frame);
    Text_buscar = new QLineEdit;
    Text_buscar->setObjectName(QStringLiteral("Text_buscar"));
    // Sends the text box's key presses through eventFilter, where Enter starts the search.
    Text_buscar->installEventFilter(this);
    // The search starts one month back by default; where that month is shorter Qt takes its last
    // day, so the 31st of March gives the end of February.
    DTP_Inicio = new QDateEdit(QDate::currentDate().addMonths(-1));
    DTP_Inicio->setObjectName(QStringLiteral("DTP_Inicio"));
    DTP_Inicio->setCalendarPopup(true);
    DTP_Inicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Combo_referencia = new QComboBox;
    Combo_referencia->setObjectName(QStringLiteral("Combo_referencia"));
    Btn_BuscarListas = new QPushButton(QStringLiteral("Buscar"));
    Btn_BuscarListas->setObjectName(QStringLiteral("Btn_BuscarListas"));
    // Buttons in a QDialog are auto-default, so Enter in another field could press this one; with
    // it off, the keyboard search comes from the event filter.
    Btn_BuscarListas->setAutoDefault(false);
    fila->addWidget(new QLabel(QStringLiteral("Razón Social o CUIT")));
    fila->addWidget(Text_buscar, 1);
    fila->addWidget(new QLabel(QStringLiteral("Fecha Inicio Búsqueda ")));
    fila->addWidget(DTP_Inicio);
    fila->addWidget(new QLabel(QStringLiteral("Tipo de Referencia")));
    fila->addWidget(Combo_referencia, 1);
    fila->addWidget(Btn_BuscarListas);
    columna->addWidget(frame);
    DataGridViewFacturas = new ListGrid;
    DataGridViewFacturas->setObjectName(QStringLiteral("DataGridViewFacturas"));
    columna->addWidget(DataGridViewFacturas, 1);
    resize(1000, 500);

    DB_Functions::llenar_combo(QString(), Combo_referencia, CA::kCondiciones, QStringLiteral("external"));
    // Title, width, type and format of each column, in the order in which controlar lists a row's
    // cells. A column added, removed or moved here needs the same change there, or values end up
    // under the wrong title.
    const struct {
        const char* titulo;
        double ancho;
        int tipo;
        const char* formato;
    } columnas[] = {
        {"IDFactura Brisolvek", 0, 0, "#"}, {"Fecha Factura", 1000, 2, "dd/mm/yyyy"}, {"Razón Social", 2000, 0, "#"},
        {"Tipo", 600, 0, "#"},              {"Total sin IVA", 800, 0, "#.00"},         {"Total con IVA", 800, 0, "#.00"},
        {"CAE", 1000, 0, "#"},              {"NRO_FACT_CAE", 800, 0, ""},              {"Total sin IVA (AFIP)", 800, 0, "#.00"},
        {"Total con IVA (AFIP)", 800, 0, "#.00"}, {"Estado", 1000, 0, "#"},
    };
    // The titles hold accented letters and are read as UTF-8; the formats are plain ASCII, for
    // which Latin-1 is enough.
    for (const auto& c : columnas)
        DataGridViewFacturas->AddColumn(QString::fromUtf8(c.titulo), c.ancho, 4, c.tipo, QString::fromLatin1(c.formato));
    DataGridViewFacturas->SetRedraw(true);
    DataGridViewFacturas->ColForceFit();

    connect(Btn_BuscarListas, &QPushButton::clicked, this, &FrmAFIP::Btn_BuscarListas_Click);
}

// exec blocks until the dialog is closed, and the dialog ends with this call, so each opening
// begins with an empty grid and the default filters.
void FrmAFIP::mostrar(QWidget* padre) {
    FrmAFIP dialogo(padre);
    dialogo.exec();
}

// Sees the key before the text box does. Returning true consumes it, so Enter does not go on to
// the dialog; other keys and objects take the usual path. The event type is tested first because
// the cast to QKeyEvent is valid only for key events.
bool FrmAFIP::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == Text_buscar && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Btn_BuscarListas_Click();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmAFIP::Btn_BuscarListas_Click() {
    log(QStringLiteral("Control AFIP - Sa inicia el contro cruzado de facturas de Brisolvek con AFIP"), "A");
    // controlar has several early exits and turns the grid's redraw off for its loop; redraw and
    // busy state are put back here, in one place, whichever exit it took.
    General_Functions::modo_ocupado(true);
    DataGridViewFacturas->Clear();
    controlar();
    DataGridViewFacturas->SetRedraw(true);
    General_Functions::modo_ocupado(false);
}

// Works in two phases. Up to the row count any failure gives up the whole search, as nothing could
// be asked without ticket, template or rows; after that each invoice has its own try, so one bad
// row does not cost the others.
void FrmAFIP::controlar() {
    Dialogos& dialogos = Dialogos::instancia();
    // The clerk gets one general message, while the particular cause goes only to the log.
    auto falla_temprana = [&](const QString& descripcion) {
        dialogos.mensaje(QStringLiteral("Se produjo un error al intentar recuperar datos de facturas y controlarlos con la AFIP."),
                         Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al intentar cargar la Grilla."));
        log(QStringLiteral("ERROR AFIP CONTROL: 0 ") + descripcion + QStringLiteral(" 0 FrmAFIP"), "E");
    };
    // Declared outside the try because the loop below still needs all three.
    QString plantilla;
    QString url;
    DB_Functions::Filas filas;
    try {
        if (!Factura_Electronica::FE_get_TRA()) {
            log(QStringLiteral("Control AFIP - ERROR al intentar obtener un TRA (Token) Valido"), "E");
            falla_temprana(QStringLiteral("No hay un ticket de acceso válido"));
            return;
        }
        log(QStringLiteral("Control AFIP - Hay un TRA (Token) Valido para realizar las consultas a la AFIP."), "I");
        // Used only for the log line: any mode other than "Producción" is logged as HOMOLOGACION,
        // while the address itself comes from url_wsfe.
        const bool produccion = CF::leer(CF::kModoOperacion) == QLatin1String("Producción");
        url = Internet_functions::url_wsfe(QStringLiteral("FECompConsultar"));
        log(QStringLiteral("Se enviará la peticion de comprobante (FECompConsultar) al ambiente de ") +
                (produccion ? QStringLiteral("PRODUCCION") : QStringLiteral("HOMOLOGACION")),
            "I");
        plantilla = Factura_Electronica::plantilla_consulta();
        log(plantilla, "X");
        const CA::Consulta consulta = CA::consulta_facturas(Text_buscar->text(), Combo_referencia->currentText(), DTP_Inicio->date());
        filas = DB_Functions::obtener_filas(consulta.sql, QStringLiteral("cliente"), consulta.parametros);
    } catch (const ErrorBrisolvek& e) {
        // Caught apart because this error's text comes from descripcion() and not from what().
        falla_temprana(e.descripcion());
        return;
    } catch (const std::exception& e) {
        falla_temprana(QString::fromUtf8(e.what()));
        return;
    }
    // Any result that is not a table is treated as nothing found, which is told as information and
    // not as an error.
    if (filas.resultado() != DB_Functions::Filas::Resultado::Tabla) {
        const QString texto = QStringLiteral("No se encontraron datos para los parámetros de búsqueda.");
        dialogos.mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Error en la búsqueda"));
        log(texto, "I");
        return;
    }
    const int n = filas.cantidad_filas();
    log(QStringLiteral("la búsqueda de facturas devolvió ") + QString::number(n) + QStringLiteral(" resultados."), "I");
    // 51 rows go ahead without a question; from 52 on the clerk is asked first, since each row
    // costs a call to the service. Only Cancelar stops the search.
    if (n > 51) {
        const auto r = dialogos.mensaje(
            QStringLiteral("La búsqueda devuelve ") + QString::number(n) +
                QStringLiteral(" valores. Dado que por cada valor hay que contectarse a la AFIP para verificarlo, la pantalla podría ser muy "
                               "lenta. Desea continuar o modificar los parámetros de búsqueda para que devuelva menos resultados?"),
            Dialogos::Botones::AceptarCancelar, Dialogos::Icono::Ninguno, QStringLiteral("Búsqueda de Facturas"));
        if (r == Dialogos::Respuesta::Cancelar) {
            log(QStringLiteral("la búsqueda de facturas devolvió ") + QString::number(n) +
                    QStringLiteral(" resultados y como son muchos, el usuario prefirió de cancelar la búsqueda."),
                "A");
            return;
        }
    }
    const QString modo = CF::leer(CF::kModoOperacion);
    // Stays off while rows are added; Btn_BuscarListas_Click turns it on again.
    DataGridViewFacturas->SetRedraw(false);
    for (int i = 0; i < n; ++i) {
        try {
            // Reads a column of the current row. The numbers follow the order of the columns in
            // consulta_facturas' query, so a change of order there has to be repeated here.
            auto v = [&](int columna) { return filas.valor(columna, i); };
            const QString razon = v(2).toString();
            const QString letra = v(3).toString();
            const double neto = v(4).toDouble();
            const double total = v(5).toDouble();
            const QString tipo = CA::tipo_comprobante(letra);
            QString nro = v(7).toString();
            QString pv = v(8).toString();
            // FE_get_CAE gives voucher numbers with a blank in front; " 42" must go into the
            // request as "42".
            nro.remove(QLatin1Char(' '));
            pv.remove(QLatin1Char(' '));
            const QString peticion = Factura_Electronica::pedido_consulta(plantilla, tipo, pv, nro);
            log(QStringLiteral("Se enviará la peticion del comprobante '") + razon + QStringLiteral("' al ambiente de ") + modo +
                    QStringLiteral(" para el tipo de factura '") + tipo + QStringLiteral(" '."),
                "I");
            log(peticion, "X");
            // A refused ticket is renewed and the question asked once more.
            const QString respuesta = Factura_Electronica::enviar_wsfe(url, QStringLiteral("FECompConsultar"), peticion);
            log(respuesta, "X");
            const Facturacion::ComprobanteConsultado consultado = Factura_Electronica::leer_consulta(respuesta);
            // These stand for a row about which the service gave no amounts; only the last branch
            // below replaces them. The verdict has no default, as each of the three branches sets
            // it.
            QString imp_total = QStringLiteral("N/A");
            QString imp_neto = QStringLiteral("N/A");
            QString estado;
            using Estado = Facturacion::ComprobanteConsultado::Estado;
            if (consultado.estado == Estado::Inexistente) {
                // Only the service's own "no such voucher" says it holds none.
                log(QStringLiteral("Al consultar la AFIP, no se tienen registros del comprobante '") + razon +
                        QStringLiteral("' en el ambiente de ") + modo + QStringLiteral(" para el tipo de factura '") + tipo +
                        QStringLiteral(" '."),
                    "E");
                estado = QStringLiteral("Error: la AFIP no tiene este comprobante; revise que el punto de venta y el ambiente configurados "
                                        "sean los de la factura");
            } else if (consultado.estado == Estado::SinRespuesta) {
                log(QStringLiteral("Al consultar la AFIP el comprobante '") + razon + QStringLiteral("' en el ambiente de ") + modo +
                        QStringLiteral(" para el tipo de factura '") + tipo + QStringLiteral(" ', no se pudo controlar: ") + consultado.causa,
                    "E");
                // Kept apart from a missing voucher: no answer says nothing about the invoice, so
                // the row carries the cause and asks for a new search.
                estado = QStringLiteral("Error: no se pudo consultar a la AFIP (") + consultado.causa + QStringLiteral("); busque de nuevo más tarde");
            } else {
                imp_total = consultado.imp_total;
                imp_neto = consultado.imp_neto;
                // Only in this branch are there amounts from both sides to compare: the stored
                // ones as numbers, the service's as it wrote them.
                estado = CA::estado(letra, total, neto, imp_total, imp_neto);
            }
            // The cells follow the constructor's columns, net before total on both sides. The
            // stored amounts are shown from the query's own text, not from the doubles used for
            // the comparison.
            const QStringList celdas = {v(0).toString(), v(1).toString(), razon, letra, v(4).toString(),
                                        v(5).toString(), v(6).toString(), CA::numero_cae(pv, nro),
                                        imp_neto, imp_total, estado};
            // Added last, so an invoice that throws on the way leaves no half-filled row.
            DataGridViewFacturas->AddRow(celdas);
        } catch (const std::exception& e) {
            // Once the first answer is in, a failing invoice is skipped and the control goes on.
            log(QStringLiteral("ERROR AFIP CONTROL: 0 ") + QString::fromUtf8(e.what()) + QStringLiteral(" 0 FrmAFIP"), "E");
        }
    }
}

#include "moc_frmafip.cpp"
