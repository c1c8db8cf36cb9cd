// Text from outside (a lists file, a backup, a setting, AFIP's or the update server's answer,
// the log) is shown and printed as written. Every place of the code where such text can reach
// a message box, a label, a tool tip, a page of the rich-text engine or a chart (Qt Charts
// lays its texts out as rich text itself) has a row below: the
// ones that show or print it are fed probes (markup signs, entities, a whole page, deep
// nesting, a large text) and must give back each probe letter for letter; the others say why
// their text is the program's own.
//
// The rows are kept honest by the source itself: every file under src/ that opens a box,
// feeds the rich-text engine, builds a page, hands Qt Charts a text or gives a label or a
// tool tip a text it did not write as one literal is named here, as many times as it does so, so a new one fails until
// someone says which kind it is.
//
// The probes run from the smallest up and a row stops at its first failure: a sink that lays
// the text out as markup fails on the first, short probe, before the deep and the large ones
// could make it slow.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "core/carpetas.h"
#include "core/ini.h"
#include "core/servicios_afip.h"
#include "core/texto.h"
#include "fiscal/facsimil_fe.h"
#include "fiscal/facsimil_impresion.h"
#include "grid/clsgridprint.h"
#include "grid/listgrid.h"
#include "platform/chartkit.h"
#include "platform/dialogos.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/grafico_prueba.h"
#include "venta_electronica_prueba.h"

// A named namespace: the folder's tests compile in batches.
namespace texto_mostrado {

struct Muestra {
    const char* que;
    QString texto;
};

// From the smallest up.
const std::vector<Muestra>& muestras() {
    static const std::vector<Muestra> lista = {
        {"signos de marcado", QStringLiteral("Cable 2x1.5 <10m> & <b>oferta</b>")},
        {"entidades escritas", QStringLiteral("&lt;b&gt; &amp;amp; &#60;i&#62; &nbsp;x")},
        {"una página de error", QStringLiteral("<html><head><title>503</title></head><body><h1>Error</h1><p>Servicio <i>no</i> disponible</p></body></html>")},
        {"tablas anidadas", QStringLiteral("<table><tr><td>").repeated(5000) + QStringLiteral("fin")},
        {"un texto grande", QStringLiteral("<p>") + QStringLiteral("Cable <10m> & <b>oferta</b> ").repeated(6000)},
    };
    return lista;
}

// Feeds one probe to a sink; empty when it came back as written, else what went wrong.
using Sonda = std::optional<std::string> (*)(const QString& muestra);

std::string corto(const QString& texto) { return (texto.size() > 80 ? texto.left(80) + QStringLiteral("…") : texto).toStdString(); }

std::optional<std::string> distinto(const char* que, const QString& visto, const QString& muestra) {
    if (visto == muestra) return std::nullopt;
    return std::string(que) + " muestra \"" + corto(visto) + "\" (" + std::to_string(visto.size()) + " letras de " +
           std::to_string(muestra.size()) + ")";
}

std::optional<std::string> sin_formato_plano(const char* que, Qt::TextFormat formato) {
    if (formato == Qt::PlainText) return std::nullopt;
    return std::string(que) + " no está en texto plano";
}

// The real service's message box: its label holds the text as written, in plain text.
std::optional<std::string> sonda_mensaje(const QString& muestra) {
    std::optional<std::string> falla = std::string("la caja no se abrió");
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja) return;
        reloj.stop();
        const auto* etiqueta = caja->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        falla = sin_formato_plano("la caja", caja->textFormat());
        if (!falla && etiqueta) falla = sin_formato_plano("el texto de la caja", etiqueta->textFormat());
        if (!falla) falla = distinto("la caja", etiqueta ? etiqueta->text() : caja->text(), muestra);
        caja->button(QMessageBox::Ok)->click();
    });
    reloj.start(5);
    DialogosQt qt;
    static_cast<Dialogos&>(qt).mensaje(muestra, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico);
    return falla;
}

// The real service's input box: the question as written, in plain text.
std::optional<std::string> sonda_entrada(const QString& muestra) {
    std::optional<std::string> falla = std::string("la entrada no se abrió");
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        auto* dialogo = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialogo) return;
        reloj.stop();
        const QList<QLabel*> etiquetas = dialogo->findChildren<QLabel*>();
        falla = etiquetas.size() == 1 ? sin_formato_plano("la pregunta", etiquetas.first()->textFormat())
                                      : std::string("la entrada tiene ") + std::to_string(etiquetas.size()) + " etiquetas";
        if (!falla) falla = distinto("la pregunta", etiquetas.first()->text(), muestra);
        dialogo->reject();
    });
    reloj.start(5);
    DialogosQt qt;
    static_cast<Dialogos&>(qt).entrada(muestra);
    return falla;
}

// A tool tip's text as the tool tip reads it: as markup when it looks like some.
QString leido_en_ayuda(const QString& mostrado) {
    QTextDocument leido;
    if (Qt::mightBeRichText(mostrado)) leido.setHtml(mostrado);
    else leido.setPlainText(mostrado);
    return leido.toPlainText();
}

// The real service's notice: the tool tip reads as written once its markup is read.
std::optional<std::string> sonda_aviso(const QString& muestra) {
    QWidget ventana;
    auto* capa = new QVBoxLayout(&ventana);
    auto* caja = new QLineEdit(&ventana);
    capa->addWidget(caja);
    ventana.show();
    if (!QTest::qWaitForWindowExposed(&ventana)) return std::string("la ventana no se mostró");
    DialogosQt qt;
    static_cast<Dialogos&>(qt).aviso(muestra, caja);
    QApplication::processEvents();
    if (!QToolTip::isVisible()) return std::string("el aviso no se mostró");
    const QString mostrado = QToolTip::text();
    QToolTip::hideText();
    return distinto("el aviso", leido_en_ayuda(mostrado), muestra);
}

// A control's tool tip set through the service.
std::optional<std::string> sonda_ayuda(const QString& muestra) {
    QWidget control;
    Dialogos::ayuda_plana(control, muestra);
    return distinto("la ayuda", leido_en_ayuda(control.toolTip()), muestra);
}

// A label filled through the service, even one that showed markup before.
std::optional<std::string> sonda_etiqueta(const QString& muestra) {
    QLabel etiqueta;
    etiqueta.setText(QStringLiteral("<b>antes</b>"));
    Dialogos::texto_plano(etiqueta, muestra);
    if (auto falla = sin_formato_plano("la etiqueta", etiqueta.textFormat())) return falla;
    return distinto("la etiqueta", etiqueta.text(), muestra);
}

// The grid's print: the probe as a column's title, a cell, the report's name, the supplier
// of an order, the comment and the shop's identification, each read back from the page.
std::optional<std::string> sonda_impresion(const QString& muestra) {
    QString visto;
    clsGridPrint::fijar_mostrador([&visto](QTextDocument& pagina, int) {
        visto = pagina.toPlainText();
        pagina.documentLayout()->documentSize();  // laid out, as the preview does
    });
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_IDFiscal"), muestra);
    const QString identificacion = INI_Functions::leer_parametro_ini(QStringLiteral("IF_IDFiscal"));
    const QString nombre = QStringLiteral("Reporte ") + muestra;
    ListGrid proveedores;
    proveedores.AddColumn(QStringLiteral("Proveedor"), 1000, 0, 0);
    proveedores.AddItem(QStringLiteral("Prov ") + muestra);
    clsGridPrint::enganches().texto_combo_reportes = [&nombre] { return nombre; };
    clsGridPrint::enganches().cantidad_proveedores_pedidos = [] { return 1; };
    clsGridPrint::enganches().DataGridViewPedidos = [&proveedores] { return &proveedores; };
    std::optional<std::string> falla;
    for (const QString& clase : {QStringLiteral("reporte"), QStringLiteral("pedido")}) {
        // An order leaves its first column out.
        ListGrid grilla;
        grilla.AddColumn(QStringLiteral("Otra"), 1000, 0, 0);
        grilla.AddColumn(QStringLiteral("Titulo ") + muestra, 1000, 0, 0);
        grilla.AddItem(QStringLiteral("x\tCelda ") + muestra, -1, true);
        visto.clear();
        {
            clsGridPrint informe;
            informe.SetGrilla(clase);
            informe.PrintListGrid(grilla, nullptr, 0, QString(), QStringLiteral("Comentario ") + muestra);
        }
        const QString encabezado = clase == QLatin1String("reporte") ? nombre : QStringLiteral("Prov ") + muestra;
        for (const QString& parte : {QStringLiteral("Titulo ") + muestra, QStringLiteral("Celda ") + muestra,
                                     QStringLiteral("Comentario ") + muestra, encabezado, identificacion}) {
            if (!visto.contains(parte)) {
                falla = "la impresión de " + clase.toStdString() + " no muestra \"" + corto(parte) + "\": \"" + corto(visto) + "\"";
                break;
            }
        }
        if (falla) break;
    }
    clsGridPrint::enganches() = Enganches_clsGridPrint{};
    clsGridPrint::fijar_mostrador({});
    return falla;
}

// The invoice facsimile: the probe as a cart line's description, and as much of it as the
// store keeps (a column holds 255 letters) as the customer's name and address, read back
// from the page as the program lays it out.
std::optional<std::string> sonda_facsimil(const QString& muestra) {
    BasesDemo bases;
    DialogosGuion dialogos;
    comercio_electronico();
    QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("factura.install")), Carpetas::ruta_programa(QStringLiteral("factura.html")));
    const QString nombre = QStringLiteral("Cliente ") + muestra.left(240), calle = QStringLiteral("Calle ") + muestra.left(240);
    Facturacion::DatosCabecera c = cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789016"));
    c.razon_social = nombre;
    c.Domicilio = calle;
    c.Total = c.Total_facturado = QStringLiteral("121");
    c.total_neto = QStringLiteral("100");
    c.Total_iva = QStringLiteral("21");
    const qint32 id = guardar_electronica(c, {});
    ListGrid carrito;
    for (int i = 0; i < 13; ++i) carrito.AddColumn(QString(), 500, 4, 0);
    QStringList celdas(13);
    celdas[0] = QStringLiteral("1");
    celdas[1] = QStringLiteral("Linea ") + muestra;
    celdas[2] = celdas[3] = QStringLiteral("121");
    celdas[4] = QStringLiteral("21");
    carrito.AddItem(celdas.join(QLatin1Char('\t')));
    const std::optional<Facsimil> f =
        Impresora_Fiscal::armar_facsimil_FE(&carrito, id, 0, 0, true, false, QStringLiteral("DNI"), QString());
    if (!f) return std::string("no se armó la página");
    QTextDocument documento;
    Impresora_Fiscal::preparar_documento(documento, f->pagina, f->codigo_barras, Internet_functions::kUrlPaginaQr + f->qr_base64);
    const QString visto = documento.toPlainText();
    for (const QString& parte : {nombre, calle, QStringLiteral("Linea ") + muestra})
        if (!visto.contains(parte)) return "la factura no muestra \"" + corto(parte) + "\": \"" + corto(visto) + "\"";
    return std::nullopt;
}

// The one escaping of core: a page of it reads as the text.
std::optional<std::string> sonda_texto_html(const QString& muestra) {
    QTextDocument documento;
    documento.setHtml(QStringLiteral("<html><body><p>") + General_Functions::texto_html(muestra) + QStringLiteral("</p></body></html>"));
    return distinto("la página", documento.toPlainText(), muestra);
}

// The chart control: the probe as the title, the axes' titles, a bar's category, a legend
// entry and a slice's label, each read as Qt Charts reads it, then laid out and drawn. A chart
// shows as much of a text as it has room for: past ChartKit::kLetrasMaximas letters the rest
// is cut and "..." stands for it.
std::optional<std::string> sonda_grafico(const QString& muestra) {
    const QString esperado =
        muestra.size() <= ChartKit::kLetrasMaximas ? muestra : muestra.left(ChartKit::kLetrasMaximas) + QStringLiteral("...");
    ChartKit kit;
    kit.resize(793, 305);
    const DatosGrafico datos{{QStringLiteral("Otro"), 2, QStringLiteral("2")}, {muestra, 3, muestra}};
    for (const bool torta : {true, false}) {
        kit.StartChart();
        kit.AddPlotArea();
        kit.AddTitle(muestra, 0xFF000000, 12, true);
        ChartKit::EjeValores escala;
        escala.titulo = muestra;
        ChartKit::EjeCategorias categorias;
        categorias.titulo = muestra;
        if (torta) {
            kit.AddLegend(ChartKit::Leyenda{});
            kit.AddPieSeries(ChartKit::Torta{});
        } else {
            kit.AddDataAxis(escala);
            kit.AddLabelAxis(categorias);
            kit.AddBarSeries(ChartKit::Barras{});
        }
        kit.SetData(datos);
        kit.PaintChart(true);
        kit.grab();
        QStringList vistos{grafico_prueba::titulo(kit)};
        if (torta) {
            vistos << grafico_prueba::leyenda(kit).value(1) << grafico_prueba::porciones(kit).value(1);
        } else {
            vistos << grafico_prueba::categorias(kit).value(1);
            for (QAbstractAxis* eje : kit.grafico()->axes()) vistos << grafico_prueba::leido(eje->titleText());
        }
        for (const QString& visto : vistos)
            if (auto falla = distinto(torta ? "la torta" : "las barras", visto, esperado)) return falla;
    }
    return std::nullopt;
}

// What the code does with text on its way to the user, as the scan below finds it.
enum class Clase {
    Cuadro,    // opens a message box, an input box or a tool tip
    Motor,     // hands a text to the rich-text engine
    Pagina,    // builds a page: string literals with HTML tags (counted by file, not by literal)
    Etiqueta,  // gives a label a text that is not one literal
    Ayuda,     // gives a control a tool tip that is not one literal
    Plano,     // fills a label or a tool tip through Dialogos::texto_plano or ayuda_plana
    Grafico,   // hands Qt Charts a text (or a piece of a series) in a file that uses it
};

const char* nombre(Clase c) {
    switch (c) {
        case Clase::Cuadro: return "cajas";
        case Clase::Motor: return "textos al motor de texto enriquecido";
        case Clase::Pagina: return "páginas";
        case Clase::Etiqueta: return "etiquetas con texto armado";
        case Clase::Ayuda: return "ayudas con texto armado";
        case Clase::Plano: return "etiquetas en texto plano";
        case Clase::Grafico: return "textos y partes dados a Qt Charts";
    }
    return "";
}

struct Sumidero {
    const char* donde;    // as the code names it
    const char* archivo;  // under src/
    Clase clase;
    int cuantos;          // of its class in the file (a page: 1 for the file)
    Sonda sonda;          // null where por_que says why the text is the program's own
    const char* por_que = nullptr;
};

const std::vector<Sumidero>& sumideros() {
    static const std::vector<Sumidero> tabla = {
        // Boxes: the dialog service alone opens them.
        {"DialogosQt::mensaje", "platform/dialogos.cpp", Clase::Cuadro, 1, sonda_mensaje},
        {"DialogosQt::entrada", "platform/dialogos.cpp", Clase::Cuadro, 1, sonda_entrada},
        {"DialogosQt::aviso", "platform/dialogos.cpp", Clase::Cuadro, 1, sonda_aviso},

        // Pages.
        {"clsGridPrint::ShowReport", "grid/clsgridprint.cpp", Clase::Motor, 1, sonda_impresion},
        {"clsGridPrint::WriteReportFile", "grid/clsgridprint.cpp", Clase::Pagina, 1, sonda_impresion},
        {"armar_facsimil_FE", "fiscal/facsimil_fe.cpp", Clase::Pagina, 1, sonda_facsimil},
        {"preparar_documento", "fiscal/facsimil_impresion.cpp", Clase::Motor, 2, sonda_facsimil},
        {"copia_impresion", "fiscal/facsimil_impresion.cpp", Clase::Pagina, 1, nullptr,
         "the shop's own template reshaped for the layout; the fields in it come escaped from armar_facsimil_FE"},
        {"texto_html", "core/texto.cpp", Clase::Pagina, 0, sonda_texto_html},
        {"Tab_configuracion (enlaces del log)", "settings/tab_configuracion.cpp", Clase::Pagina, 1, nullptr,
         "links whose captions are the program's literals"},

        // Charts.
        {"ChartKit: título, títulos de los ejes, categorías, entradas de la leyenda y porciones", "platform/chartkit.cpp", Clase::Grafico,
         10, sonda_grafico},
        {"ChartKit: cada texto en la forma que Qt Charts muestra tal cual", "platform/chartkit.cpp", Clase::Pagina, 1, sonda_grafico},
        {"ChartKit: forma de los números de la escala", "platform/chartkit.cpp", Clase::Grafico, 1, nullptr,
         "the decimals and the unit the program sets"},

        // Labels that can show text from outside: filled plain through the service.
        {"Dialogos::texto_plano", "platform/dialogos.cpp", Clase::Etiqueta, 1, sonda_etiqueta},
        {"ListGrid picToolTip (el texto entero de una celda)", "grid/listgrid_raton.cpp", Clase::Plano, 1, sonda_etiqueta},
        {"frmConfImpresora Label_simulada (modelo y error de la biblioteca)", "fiscal/frmconfimpresora.cpp", Clase::Plano, 1, sonda_etiqueta},
        {"frmFacturarCompletado CAE y aviso del certificado (respuesta de AFIP, configuración)", "invoicing/frmfacturar_completado.cpp",
         Clase::Plano, 4, sonda_etiqueta},
        {"Tab_reportes Label_rep_desc (descripción del archivo de listas)", "reports/tab_reportes.cpp", Clase::Plano, 1, sonda_etiqueta},
        {"Tab_configuracion fecha de las listas, actualización y recargo de tarjeta", "settings/tab_configuracion.cpp", Clase::Plano, 3,
         sonda_etiqueta},
        {"frmSplash pasos del inicio y avance de un paso largo", "shell/frmsplash.cpp", Clase::Plano, 4, sonda_etiqueta},
        {"VentanaAvance qué se está haciendo", "shell/ventana_avance.cpp", Clase::Plano, 1, sonda_etiqueta},
        {"frmTip consejos (archivo de la carpeta de trabajo)", "shell/frmtip.cpp", Clase::Plano, 1, sonda_etiqueta},
        {"DialogoArticulo Label_Dolares (cotización de la configuración)", "carts/dialogo_articulo.cpp", Clase::Plano, 1, sonda_etiqueta},

        // Tool tips that can show text from outside: set through the service.
        {"Dialogos::ayuda_plana", "platform/dialogos.cpp", Clase::Ayuda, 1, sonda_ayuda},
        {"CuadroReglas proveedor, grupo y artículo (del archivo de listas)", "pricelists/cuadro_reglas.cpp", Clase::Plano, 4, sonda_ayuda},

        // Tool tips whose text the program makes.
        {"frmAgregarArticulo precios por unidad y total", "carts/frm_agregar_articulo.cpp", Clase::Ayuda, 2, nullptr, "quantities the program formats"},
        {"frmAgregarUdeM precio por unidad", "carts/frm_agregar_udem.cpp", Clase::Ayuda, 1, nullptr, "a quantity the program formats"},
        {"Tab_Carritos botones", "carts/tab_carritos.cpp", Clase::Ayuda, 1, nullptr, "help texts from literals"},
        {"solapa_egresos botones", "shell/solapa_egresos.cpp", Clase::Ayuda, 1, nullptr, "help texts from a literal table"},
        {"Tab_Novedades botones", "pricelists/tab_novedades.cpp", Clase::Ayuda, 1, nullptr, "help texts from literals"},
        {"acciones_listas botones", "pricelists/acciones_listas.cpp", Clase::Ayuda, 1, nullptr, "help texts from literals"},
        {"Ubicacion_cuadro_reglas botones", "pricelists/ubicacion_cuadro_reglas.cpp", Clase::Ayuda, 1, nullptr, "help texts from a literal list"},
        {"Tab_Pedidos botones", "accounts/tab_pedidos.cpp", Clase::Ayuda, 1, nullptr, "help texts from literals"},
        {"Tab_ControlPrecios botones de testigos", "reports/tab_control_precios.cpp", Clase::Ayuda, 1, nullptr, "help texts from a literal list"},
        {"cargar_grilla leyenda", "pricelists/cargar_grilla.cpp", Clase::Ayuda, 1, nullptr, "the program's literal legend"},
        {"PanelArticulo::escribir_ayuda", "pricelists/articulo_panel.cpp", Clase::Ayuda, 1, nullptr,
         "how the panel worked a price out: figures the program formats"},

        // Labels whose text the program makes.
        {"frmPagos Standard_label", "accounts/frmpagos.cpp", Clase::Etiqueta, 1, nullptr, "one of two literal captions"},
        {"frmPagos rótulos", "accounts/frmpagos.cpp", Clase::Etiqueta, 1, nullptr, "captions from the window's literal table"},
        {"frmBuscarFacturas Label_tot_sel", "carts/frm_buscar_facturas.cpp", Clase::Etiqueta, 2, nullptr, "a total the program formats"},
        {"mostrar_total_carrito", "carts/grilla_carrito.cpp", Clase::Etiqueta, 2, nullptr, "money the program formats"},
        {"frmFacturar Label_articulos y Label_total", "invoicing/frmfacturar.cpp", Clase::Etiqueta, 3, nullptr,
         "a count and money the program formats"},
        {"frmFacturar rótulos", "invoicing/frmfacturar.cpp", Clase::Etiqueta, 1, nullptr, "captions from the window's literals"},
        {"frmNotaDeCredito tasas e importes", "invoicing/frmnotadecredito.cpp", Clase::Etiqueta, 5, nullptr,
         "rates, amounts and earlier notes' voucher numbers the program formats"},
        {"frmNotaDeCredito rótulos", "invoicing/frmnotadecredito.cpp", Clase::Etiqueta, 1, nullptr, "captions from the window's literals"},
        {"PanelArticulo::escribir_texto", "pricelists/articulo_panel.cpp", Clase::Etiqueta, 1, nullptr,
         "the panel's price labels, prices the program formats"},
        {"PanelArticulo rótulos", "pricelists/articulo_panel.cpp", Clase::Etiqueta, 2, nullptr,
         "captions from the panel's literal tables"},
        {"Tab_Listas rótulos de precio", "pricelists/tab_listas_busqueda.cpp", Clase::Etiqueta, 6, nullptr,
         "captions built from a rate and a count the program formats"},
        {"Ubicacion_cuadro_reglas rótulos", "pricelists/ubicacion_cuadro_reglas.cpp", Clase::Etiqueta, 1, nullptr,
         "captions from a literal list"},
        {"Reporte_control_precios descripciones", "reports/reporte_control_precios.cpp", Clase::Etiqueta, 2, nullptr,
         "the program's literal descriptions"},
        {"frmBackupRestore Label_progeso", "settings/frmbackuprestore.cpp", Clase::Etiqueta, 4, nullptr, "counts"},
        {"Tab_configuracion rótulos y enlaces", "settings/tab_configuracion.cpp", Clase::Etiqueta, 3, nullptr,
         "captions and link captions from the window's literal tables"},
        {"solapa_clientes rótulos", "shell/solapa_clientes.cpp", Clase::Etiqueta, 1, nullptr, "captions from a literal table"},
        {"frmAgregarCliente rótulos", "accounts/frmagregarcliente.cpp", Clase::Etiqueta, 1, nullptr, "captions from a literal table"},
        {"frmFacturarCompletado Label_certificado", "invoicing/frmfacturar_completado.cpp", Clase::Etiqueta, 1, nullptr,
         "made with the window's literal notice"},
        {"Tab_Novedades rótulos", "pricelists/tab_novedades.cpp", Clase::Etiqueta, 1, nullptr, "captions from a literal table"},
        {"frmSplash versión", "shell/frmsplash.cpp", Clase::Etiqueta, 1, nullptr, "the program's own version"},
    };
    return tabla;
}

// ---- The scan of the source ----

// One literal, written in one piece or in several ("a" "b"), bare or in a string macro.
const QString kLiteral = QStringLiteral(
    R"((?:(?:QStringLiteral|QString::fromUtf8|QLatin1String|QString::fromLatin1|tr)\s*\(\s*)?"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*(?:\s*\))?)");

// The text of the call's first argument, up to its closing parenthesis or first comma at
// depth 0.
QString primer_argumento(const QString& fuente, qsizetype desde, bool* hay_mas = nullptr) {
    int hondo = 0;
    bool comillas = false;
    for (qsizetype i = desde; i < fuente.size(); ++i) {
        const QChar c = fuente[i];
        if (comillas) {
            if (c == QLatin1Char('\\')) ++i;
            else if (c == QLatin1Char('"')) comillas = false;
            continue;
        }
        if (c == QLatin1Char('"')) comillas = true;
        else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) ++hondo;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (hondo == 0) {
                if (hay_mas) *hay_mas = false;
                return fuente.mid(desde, i - desde).trimmed();
            }
            --hondo;
        } else if (c == QLatin1Char(',') && hondo == 0) {
            if (hay_mas) *hay_mas = true;
            return fuente.mid(desde, i - desde).trimmed();
        }
    }
    return fuente.mid(desde).trimmed();
}

bool es_un_literal(const QString& argumento) {
    static const QRegularExpression literal(QStringLiteral("\\A") + kLiteral + QStringLiteral("\\z"));
    return literal.match(argumento).hasMatch();
}

// The lines where the code does it, for the message.
using Lugares = QList<int>;

int linea(const QString& fuente, qsizetype posicion) { return int(fuente.left(posicion).count(QLatin1Char('\n'))) + 1; }

Lugares contar(const QRegularExpression& patron, const QString& fuente) {
    Lugares lugares;
    for (auto it = patron.globalMatch(fuente); it.hasNext();) lugares << linea(fuente, it.next().capturedStart());
    return lugares;
}

// The names the code gives its labels: variables, members, parameters, accessors, arrays.
QStringList nombres_de_etiquetas(const std::map<QString, QString>& fuentes) {
    static const QRegularExpression declaracion(
        QStringLiteral(R"(QLabel\s*[*&]\s*(?:const\s+)?(\w+)|QLabel\s*\*\s*(?:,\s*\d+\s*)?>\s*(\w+)|)"
                       R"(\bauto\s*\*?\s*(\w+)\s*=[^;]*?(?:\bnew\s+QLabel\b|<\s*QLabel\s*\*?\s*>))"));
    QStringList nombres;
    for (const auto& [archivo, fuente] : fuentes)
        for (auto it = declaracion.globalMatch(fuente); it.hasNext();) {
            const auto m = it.next();
            const QString n = m.captured(1) + m.captured(2) + m.captured(3);
            if (!nombres.contains(n)) nombres << n;
        }
    return nombres;
}

// A label given a text that is not one literal: `etiqueta->setText(x)` and `new QLabel(x, padre)`.
Lugares etiquetas_con_texto_armado(const QString& fuente, const QStringList& nombres) {
    static const QRegularExpression llamada(QStringLiteral(R"(\b(\w+)\s*(?:\([^()]*\))?\s*(?:\[[^\]]*\])?\s*(?:->|\.)\s*setText\s*\()"));
    static const QRegularExpression nueva(QStringLiteral(R"(\bnew\s+QLabel\s*\()"));
    Lugares lugares;
    for (auto it = llamada.globalMatch(fuente); it.hasNext();) {
        const auto m = it.next();
        if (nombres.contains(m.captured(1)) && !es_un_literal(primer_argumento(fuente, m.capturedEnd())))
            lugares << linea(fuente, m.capturedStart());
    }
    for (auto it = nueva.globalMatch(fuente); it.hasNext();) {
        const auto m = it.next();
        bool hay_mas = false;
        const QString texto = primer_argumento(fuente, m.capturedEnd(), &hay_mas);
        if (hay_mas && !es_un_literal(texto) && texto != QLatin1String("this") && texto != QLatin1String("nullptr"))
            lugares << linea(fuente, m.capturedStart());
    }
    std::sort(lugares.begin(), lugares.end());
    return lugares;
}

Lugares ayudas_con_texto_armado(const QString& fuente) {
    static const QRegularExpression llamada(QStringLiteral(R"(\bsetToolTip\s*\()"));
    Lugares lugares;
    for (auto it = llamada.globalMatch(fuente); it.hasNext();) {
        const auto m = it.next();
        if (!es_un_literal(primer_argumento(fuente, m.capturedEnd()))) lugares << linea(fuente, m.capturedStart());
    }
    return lugares;
}

Lugares hallados_en(const QString& fuente, Clase clase, const QStringList& etiquetas) {
    static const QRegularExpression cuadro(QStringLiteral(
        R"((?<![<\w])Q(?:MessageBox|InputDialog|ErrorMessage|ProgressDialog)\s+\w+\s*[({;]|\bnew\s+Q(?:MessageBox|InputDialog|ErrorMessage|ProgressDialog)\b|)"
        R"(\bQ(?:MessageBox|InputDialog)::(?:information|warning|critical|question|about|get\w+)\s*\(|\bQ(?:ToolTip|WhatsThis)::showText\s*\()"));
    static const QRegularExpression motor(QStringLiteral(R"(\b(?:setHtml|insertHtml|appendHtml|fromHtml)\s*\(|\bQt::RichText\b)"));
    static const QRegularExpression pagina(
        QStringLiteral(R"("(?:[^"\\\n]|\\.)*<(?:html|body|table|tr|td|th|p|br|b|i|center|font|img|hr|div|span|title|head|h[1-6]|a)[\s>/])"));
    static const QRegularExpression plano(QStringLiteral(R"((?<!void )\bDialogos::(?:texto_plano|ayuda_plana)\s*\()"));
    // Qt Charts' calls that take a text, a category or a piece of a series, in a file that
    // includes one of its headers.
    static const QRegularExpression usa_graficos(
        QStringLiteral(R"(#include\s*<(?:QtCharts/)?Q(?:Chart|ChartView|PolarChart|Legend|\w*LegendMarker|\w+Series|PieSlice|BarSet|BoxSet|CandlestickSet|\w+Axis)>)"));
    static const QRegularExpression grafico(QStringLiteral(
        R"(\b(?:setTitle|setTitleText|setLabel|setLabelFormat|setCategories)\s*\(|\bnew\s+Q(?:BarSet|PieSlice|BoxSet|CandlestickSet)\s*\(|)"
        R"((?:->|\.)\s*(?:append|insert|replace)\s*\()"));
    switch (clase) {
        case Clase::Cuadro: return contar(cuadro, fuente);
        case Clase::Motor: return contar(motor, fuente);
        case Clase::Pagina: return contar(pagina, fuente).mid(0, 1);
        case Clase::Etiqueta: return etiquetas_con_texto_armado(fuente, etiquetas);
        case Clase::Ayuda: return ayudas_con_texto_armado(fuente);
        case Clase::Plano: return contar(plano, fuente);
        case Clase::Grafico: return usa_graficos.match(fuente).hasMatch() ? contar(grafico, fuente) : Lugares();
    }
    return {};
}

TEST(TextoMostrado, CadaSumideroDelCodigoEstaEnLaTabla) {
    const QString raiz = QStringLiteral(BRISOLVEK_FUENTES);
    std::map<QString, QString> fuentes;
    QDirIterator it(raiz, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
        fuentes[QDir(raiz).relativeFilePath(ruta)] = QString::fromUtf8(f.readAll());
    }
    ASSERT_GT(fuentes.size(), 100u) << "no se encontró el código en " << raiz.toStdString();
    const QStringList etiquetas = nombres_de_etiquetas(fuentes);
    ASSERT_TRUE(etiquetas.contains(QStringLiteral("picToolTip")));

    for (const Clase clase : {Clase::Cuadro, Clase::Motor, Clase::Pagina, Clase::Etiqueta, Clase::Ayuda, Clase::Plano, Clase::Grafico}) {
        std::map<QString, int> declarados;
        for (const Sumidero& s : sumideros())
            if (s.clase == clase) declarados[QString::fromUtf8(s.archivo)] += s.cuantos;
        for (const auto& [archivo, fuente] : fuentes) {
            const Lugares lugares = hallados_en(fuente, clase, etiquetas);
            const int d = declarados.count(archivo) ? declarados.at(archivo) : 0;
            const int esperado = clase == Clase::Pagina ? std::min(d, 1) : d;
            QStringList en;
            for (const int l : lugares) en << QString::number(l);
            EXPECT_EQ(int(lugares.size()), esperado)
                << archivo.toStdString() << " tiene " << lugares.size() << " " << nombre(clase) << " (líneas " << en.join(QStringLiteral(", ")).toStdString()
                << "): cada una va en la tabla, con la muestra que la prueba o con el porqué de que su texto sea propio";
        }
        for (const auto& [archivo, n] : declarados)
            EXPECT_TRUE(fuentes.count(archivo)) << archivo.toStdString() << " ya no está";
    }
    for (const Sumidero& s : sumideros()) EXPECT_TRUE(s.sonda || s.por_que) << s.donde << ": ni muestra ni porqué";
}

// Rows that share a probe (the labels filled through the service, the two sides of a print)
// run it once.
TEST(TextoMostrado, CadaSumideroMuestraLoQueVinoTalCual) {
    std::vector<Sonda> hechas;
    for (const Sumidero& s : sumideros()) {
        if (!s.sonda || std::find(hechas.begin(), hechas.end(), s.sonda) != hechas.end()) continue;
        hechas.push_back(s.sonda);
        for (const Muestra& m : muestras()) {
            const std::optional<std::string> falla = s.sonda(m.texto);
            if (falla) {
                ADD_FAILURE() << s.donde << ", " << m.que << ": " << *falla;
                break;  // the larger probes would only take longer
            }
        }
    }
}

}  // namespace texto_mostrado
