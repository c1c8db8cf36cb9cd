// A shop's day on a lists file whose every text carries what outside text brings (the table
// of tests/support/textos_hostiles.h): the search, the article panel, the add-article dialog
// into a cart, the three cart documents, the cart's spreadsheet, the results' print, the
// search's spreadsheet, the reports' chooser and charts, the sale stored and loaded again into
// a cart, the facsimile of its electronic invoice, and the log viewer. Each step is one row of
// the day's table with its checker: every place that shows or prints a text gives it back as
// written (as far as the place's format can hold the character), no cell moves, and every
// amount equals the books (the lists' prices and the stored sale's amounts). A new place is
// one more row.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <functional>
#include <map>

#include "carts/busqueda_facturas.h"
#include "carts/carrito_guardado.h"
#include "carts/frm_buscar_facturas.h"
#include "carts/documento_word_prueba.h"
#include "carts/grilla_carrito.h"
#include "carts/mostrador_prueba.h"
#include "carts/replace_word.h"
#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/errores.h"
#include "core/numeros.h"
#include "core/carpetas.h"
#include "core/log.h"
#include "core/servicios_afip.h"
#include "export/export_excel.h"
#include "export/libro_excel.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/facsimil_fe.h"
#include "fiscal/facsimil_impresion.h"
#include "grid/clsgridprint.h"
#include "invoicing/items_carrito.h"
#include "invoicing/venta_guardada.h"
#include "platform/chartkit.h"
#include "pricelists/indice_busqueda.h"
#include "reports/comparacion_precios.h"
#include "reports/definicion_reporte.h"
#include "reports/reporte_control_precios.h"
#include "reports/tab_reportes.h"
#include "shell/frmlog.h"
#include "support/dialogos_guion.h"
#include "support/grafico_prueba.h"
#include "support/lector_xlsx.h"
#include "support/textos_hostiles.h"

namespace dia_hostil {

using ::t;

// An article as the lists database holds it, read straight from the database.
struct ArticuloLibro {
    // Every field but the price is kept as text, the currency included, which iva() turns into a
    // number: currency "2" is below 100 and gives 21, currency "102" gives 10,5. The ID is the key
    // by which a grid row or a sheet row finds its article again.
    QString id, proveedor, grupo, codigo, descripcion, marca, unidad, observaciones, moneda;
    // The price as the database gives it, not rounded. The results grid is compared with it
    // rounded to two decimals, the search's workbook with the raw value.
    double precio = 0;
    // The VAT rate of the shop's setting (21), half of it for a list in a currency of 100 and up.
    QString iva() const { return moneda.toInt() >= 100 ? t("10,5") : t("21"); }
};

// A text whose line ends are line feeds, as a spreadsheet's cell holds them.
QString sin_retornos(QString texto) { return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// A text as a workbook's cell holds it: its line ends line feeds, cut and marked past what a
// cell holds.
QString en_planilla(const QString& texto) { return Export_Excel::a_medida_de_celda(sin_retornos(texto)); }

// A text as a format that cannot hold every character keeps it: XML (documents, workbooks)
// holds no control character but TAB and line ends, and a line end is a line feed once read.
QString como_en_xml(const QString& texto) {
    QString salida;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A CR followed by LF is dropped and the next turn adds the LF, so a pair gives one line
        // feed; a lone CR becomes a line feed itself. For a CR at the very end mid() gives an
        // empty text, so it too becomes a line feed.
        if (c == QLatin1Char('\r')) {
            if (texto.mid(i + 1, 1) != QStringLiteral("\n")) salida += QLatin1Char('\n');
            continue;
        }
        // TAB and LF are let through here, and a CR has already been dealt with above, so what is
        // skipped is the rest of the range below 0x20.
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')) continue;
        // U+FFFE and U+FFFF are outside the characters XML allows. The halves of a surrogate pair
        // are neither, so a character beyond the basic plane passes through whole, one unit at a
        // time.
        if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) continue;
        salida += c;
    }
    return salida;
}

// A cell of the printed page as its reader gets it: line breaks as LF, the page's padding off.
QString texto_celda(QTextTable& tabla, int fila, int columna) {
    const QTextTableCell celda = tabla.cellAt(fila, columna);
    QTextCursor cursor = celda.firstCursorPosition();
    // The selection runs from the first to the last position of the cell, so a cell whose text
    // spans several blocks is read whole.
    cursor.setPosition(celda.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QString texto = cursor.selectedText();
    // selectedText() gives a block's end as U+2029 and a line break inside a block as U+2028,
    // never as a line feed, so both are turned into LF before the comparison.
    texto.replace(QChar(0x2029), QLatin1Char('\n')).replace(QChar(0x2028), QLatin1Char('\n'));
    // The padding is exactly two no-break spaces on each side. Only that many are taken off, so
    // further ones that belong to the article's own text stay and are compared. A cell holding
    // just two of them is emptied by the first test and the second no longer applies.
    const QString relleno(2, QChar(0xA0));
    if (texto.startsWith(relleno)) texto.remove(0, 2);
    if (texto.endsWith(relleno)) texto.chop(2);
    return texto;
}

// A text as a chart shows it: a text longer than the chart can show is cut, with "...", and
// a line end is a line feed.
QString en_grafico(const QString& texto) {
    // The length is measured in UTF-16 units on the text as it came, before line ends are
    // converted, so a CR LF pair counts as two.
    if (texto.size() <= ChartKit::kLetrasMaximas) return sin_retornos(texto);
    // When the last unit that fits is the first half of a surrogate pair, the cut moves one unit
    // back so the pair is not split. With a limit of 10 and a high half at index 9, nine units are
    // kept. The dots are added after the cut, so the result can be longer than the limit.
    const qsizetype corte = ChartKit::kLetrasMaximas - (texto.at(ChartKit::kLetrasMaximas - 1).isHighSurrogate() ? 1 : 0);
    return sin_retornos(texto.left(corte) + QStringLiteral("..."));
}

// A text as a page (the facsimile) can hold it: a run of blanks and line ends is one space.
QString como_en_pagina(const QString& texto) { return texto.simplified(); }

// A message as the log viewer shows it: the log writes a line end escaped (a CR LF pair is
// dropped) and keeps a comma as ";;", which the viewer reads back as a comma, so a ";;" the
// text held also reads as a comma.
QString como_en_log(QString texto) {
    // The order matters. Pairs go first, so the next line escapes only lone CR and LF, and ";;" is
    // read last, so two semicolons that a dropped pair had kept apart also become a comma. For
    // example a, CR LF, b;;c, LF, d ends as ab,c\nd, with a written backslash and n.
    texto.remove(QStringLiteral("\r\n"));
    texto.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    // The replacement goes from left to right without overlapping, so ";;;" becomes ",;".
    return texto.replace(QStringLiteral(";;"), QStringLiteral(","));
}

// The day's folder, window and books; its members are open to the day's steps.
class DiaHostil : public ::testing::Test {
public:
    // The order of the steps counts: the settings and the lists file are in place before the books
    // are read from that file, and the window is made last, over both. The members bases and
    // dialogos already exist here, since they are built before the body runs.
    DiaHostil() {
        CarritosPrueba::ajustes_base();
        CarritosPrueba::ajustes({{"IF_IDFiscal", "Ferretería Sur"}, {"Descuento_Adicional", ""}});
        // A constructor cannot use the ASSERT macros, so a failure here is only recorded; the
        // test's first line then stops the day if the books do not hold the expected number of
        // articles.
        EXPECT_TRUE(TextosHostiles::generar_listas_hostiles(bases.archivo(DB_Functions::kArchivoListas), kArticulos));
        // Ordering by ID fixes the order of the list of IDs, and with it which articles the later
        // steps take first.
        const DB_Functions::Filas filas = DB_Functions::obtener_filas(
            QStringLiteral("SELECT ID, Proveedor, Grupo, Codigo, Descripcion, Marca, UnidaddeMedida, Observaciones, Moneda, Precio FROM xls_listas ORDER BY ID"),
            DB_Functions::kSelectorListas);
        for (int i = 0; i < filas.cantidad_filas(); ++i) {
            ArticuloLibro a;
            // The pointers follow the order of the SELECT's columns, so column c is written to
            // field c. The nine texts are columns 0 to 8 and the price, read apart as a number, is
            // column 9; a column added to the statement must be added here in the same place.
            QString* campos[] = {&a.id, &a.proveedor, &a.grupo, &a.codigo, &a.descripcion, &a.marca, &a.unidad, &a.observaciones, &a.moneda};
            for (int c = 0; c < 9; ++c) *campos[c] = DB_Functions::texto_o_vacio(filas.valor(c, i));
            a.precio = filas.valor(9, i).toDouble();
            // The order is kept apart because the map sorts its keys as text, where "10" comes
            // before "2".
            ids << a.id;
            libro[a.id] = a;
        }
        // As many of the texts as a stored sale's client name holds.
        cliente = t("Cliente");
        // A text that would pass the limit is skipped, not cut, and a shorter one after it can
        // still be added, so every text in the name is whole. The name never exceeds what the
        // sale's column holds, so the refusal checked later for an overlong text comes from the
        // article and not from the client.
        for (const auto& h : TextosHostiles::tabla())
            if (cliente.size() + TextosHostiles::leido(h).size() <= Facturacion::kAnchoTexto) cliente += TextosHostiles::leido(h);
        mostrador = std::make_unique<MostradorPrueba::Mostrador>();
    }
    ~DiaHostil() override {
        // The window goes first, while the hooks and the files it may use still exist. The
        // members, the folder with the databases among them, are destroyed only after this body
        // ends.
        mostrador.reset();
        // This hook and the print hook below are shared by the whole program. They are cleared
        // here as well because a step that stops at a failed ASSERT never reaches its own reset,
        // and the next test would inherit them.
        TabReportes::reporte_control_precios() = nullptr;
        clsGridPrint::fijar_mostrador({});
        // The wait for the search index comes before bases is destroyed, so the index's work is
        // over while the lists file is still there.
        Tab_Listas::Indice_Busqueda::esperar();
    }

    // Both accessors ask the window anew at each call and give a grid that can be changed even
    // from a const method. The references are good only while mostrador lives.
    ListGrid& resultados() const { return *mostrador->listas->DataGridViewListas(); }
    ListGrid& carrito() const { return *mostrador->carrito().grilla; }

    // A cart's lines as the books say they must read: the article's texts and the amounts.
    // A cart loaded from a stored sale has no group (the sale does not keep it).
    void comprobar_carrito(const ListGrid& g, const char* donde, bool con_grupo = true) const {
        SCOPED_TRACE(donde);
        // A failed ASSERT leaves only this method, not the step that called it; the day's loop
        // sees it once the step returns. It also keeps the index into agregados within range in
        // the loop below.
        ASSERT_EQ(g.Rows(), int(agregados.size()));
        for (int r = 0; r < g.Rows(); ++r) {
            // Cart row r and agregados[r] are the same line. The comparison rests on that pairing,
            // so whatever adds or removes a cart row must do the same in agregados.
            const auto& [id, precio] = agregados[std::size_t(r)];
            const ArticuloLibro& a = libro.at(id);
            EXPECT_EQ(g.CellText(r, Carritos::kColArticulo), a.descripcion) << r;
            if (con_grupo) {
                EXPECT_EQ(g.CellText(r, Carritos::kColGrupoProveedor), a.grupo) << r;
            }
            EXPECT_EQ(g.CellText(r, Carritos::kColProveedor), a.proveedor) << r;
            // The quantity is always 2 because the add-article dialog is opened with "2" for each
            // line; the doubled amounts below and in total_agregado() follow from it.
            EXPECT_EQ(g.CellText(r, Carritos::kColCantidad), t("2")) << r;
            EXPECT_EQ(g.CellText(r, Carritos::kColIva), a.iva()) << r;
            // Prices and amounts are compared as values read from the text, not as text, so the
            // way a cell writes its number does not matter.
            EXPECT_EQ(Numeros::Importe::leer(g.CellText(r, Carritos::kColPrecio)), Numeros::Importe::leer(precio)) << r;
            EXPECT_EQ(Numeros::Importe::leer(g.CellText(r, Carritos::kColImporte)),
                      Numeros::Importe::leer(precio).value() * Numeros::Importe::de_enteros(2))
                << r;
        }
    }
    Numeros::Decimal total_agregado() const {
        // The sum stays exact and is brought to cents once, at the end. Two lines at 1,003 give
        // 2,006 each and 4,012 together, and it is this 4,012 that is reduced to cents, not each
        // line by itself.
        Numeros::Importe suma;
        for (const auto& [id, precio] : agregados) suma += Numeros::Importe::leer(precio).value() * Numeros::Importe::de_enteros(2);
        return suma.a_centavos();
    }

    // The stored sale's header for the cart as it stands, its client the hostile one.
    Facturacion::DatosCabecera cabecera() const {
        Facturacion::DatosCabecera cabecera;
        // A fixed moment keeps the day the same on every run. It lies after the 1 January 2025
        // from which the voucher search starts, so both stored sales fall inside its range.
        cabecera.fecha = QDateTime(QDate(2025, 3, 5), QTime(9, 7, 3));
        cabecera.letra = t("B");
        cabecera.Puntoventa = t("3");
        // This is the type of the plain stored sale. The facsimile step takes the same header and
        // replaces the type, the reference number and the electronic authorization's fields.
        cabecera.tipo = t("Factura a emitir");
        cabecera.cliente = t("F - CONSUMIDOR FINAL");
        cabecera.razon_social = cliente;
        cabecera.Iva = t("21");
        cabecera.Total_iva = t("0");
        cabecera.forma_de_pago = t("Efectivo");
        cabecera.carro = t("Carrito 1");
        cabecera.nro_referencia = t("251217-120000");
        cabecera.TIPO_DOC = t("DNI");
        // The total comes from agregados as it stands at the call, so a header must be made after
        // the lines it goes with are settled. A header made before lines are removed would carry a
        // larger total than the items.
        const QString total = total_agregado().texto();
        // With the VAT total set to "0" the net amount, the total and the invoiced total are one
        // and the same figure.
        cabecera.Total_facturado = cabecera.Total = cabecera.total_neto = total;
        return cabecera;
    }

    // The number of articles generated, and also the bound of the step that adds them to the cart:
    // each row of the hostile table has its article there as long as the table has no more than 36
    // rows.
    static constexpr int kArticulos = 36;
    // Declared first, so it is built before and destroyed after the other members, the window
    // included.
    BasesDemo bases;
    // Stands in for the dialogs: a step puts the answers, such as the path to save to, in its
    // textos, and the calls made are gathered in llamadas, which a step clears before it counts on
    // them.
    DialogosGuion dialogos;
    std::map<QString, ArticuloLibro> libro;  // by ID
    QStringList ids;                         // in the lists' order
    QString cliente;                         // a client's name carrying hostile texts
    std::unique_ptr<MostradorPrueba::Mostrador> mostrador;
    // The price is the text the article panel showed when the line was added. It is the reference
    // for the cart's amounts and total in the steps that follow.
    std::vector<std::pair<QString, QString>> agregados;  // each line's article ID and unit price, in order
    // Zero until the step that stores the sale sets it; the steps that load the sale and search
    // for it need it set.
    qint64 venta = 0;                                    // the stored sale's ID
    qint64 factura = 0;                                  // the same sale's electronic invoice
    // Lines taken out of the cart later stay here, since their entries stay in the log.
    QStringList al_log;                                  // the descriptions of the lines added, as the log names them
};

// The day's places, in the order a clerk reaches them; each checks what it shows.
struct Paso {
    // Goes into the trace, so a failure inside the step names the place where it happened.
    const char* lugar;
    std::function<void(DiaHostil&)> hacer;
};

TEST_F(DiaHostil, CadaLugarDevuelveElTextoComoVinoYLosImportesDeLosLibros) {
    // Stops the day before any step if the lists could not be generated or an ID came twice, since
    // the map holds one article per ID.
    ASSERT_EQ(int(libro.size()), kArticulos);
    const std::vector<Paso> dia = {
        {"búsqueda: cada fila con sus celdas", [](DiaHostil& d) {
             // A single space is the search for everything, and key code 13 is Enter, which runs
             // it. The count at the end of the step confirms that the books' articles came up.
             d.mostrador->ventana->TextBox_Buscar()->setText(t(" "));
             int tecla = 13;
             d.mostrador->listas->TextBox_Buscar_KeyPress(tecla);
             ListGrid& g = d.resultados();
             int vistas = 0;
             for (int r = 0; r < g.Rows(); ++r) {
                 const auto a = d.libro.find(g.CellText(r, 0));
                 // A row whose first cell is no article ID in the books is passed over. The count
                 // of matched rows keeps this from hiding an empty or short result.
                 if (a == d.libro.end()) continue;
                 ++vistas;
                 const ArticuloLibro& l = a->second;
                 EXPECT_EQ(g.CellText(r, 1), l.proveedor) << l.id.toStdString();
                 EXPECT_EQ(g.CellText(r, 2), l.grupo) << l.id.toStdString();
                 EXPECT_EQ(g.CellText(r, 3), l.descripcion) << l.id.toStdString();
                 EXPECT_EQ(g.CellText(r, 5), l.marca) << l.id.toStdString();
                 // The grid shows the price to two decimals, so the books' price is rounded the
                 // same way before it is written as text.
                 EXPECT_EQ(g.CellText(r, 6), Numeros::texto_numero(Numeros::redondear(l.precio, 2))) << l.id.toStdString();
             }
             EXPECT_EQ(vistas, kArticulos);
         }},
        {"panel del artículo y diálogo de agregar: cada texto hostil pasa por el carrito", [](DiaHostil& d) {
             const int cantidad = int(TextosHostiles::tabla().size());
             // The articles are taken in the order of the IDs, one for each text of the hostile
             // table, and each one goes through the results grid, the panel, the dialog and the
             // cart before the next.
             for (int n = 0; n < cantidad && n < kArticulos; ++n) {
                 ListGrid& g = d.resultados();
                 const ArticuloLibro& l = d.libro.at(d.ids[n]);
                 int r = 0;
                 while (r < g.Rows() && g.CellText(r, 0) != l.id) ++r;
                 // The search above stops at Rows() when the ID is not in the grid, and this check
                 // ends the step before that row number is used.
                 ASSERT_LT(r, g.Rows()) << l.id.toStdString();
                 // The panel follows the grid's row, so the row is made current and selected
                 // before any of the panel's boxes is read.
                 g.SetRow(r);
                 g.SetRowSelected(r, true);
                 const Tab_Listas::PanelArticulo& p = d.mostrador->panel();
                 SCOPED_TRACE(l.id.toStdString());
                 EXPECT_EQ(p.TextBox_ID->text(), l.id);
                 // The boxes are not in the order of the book's fields: 0 holds the group, 2 the
                 // brand, 3 the description, 4 the unit, 7 the remarks and 8 the supplier.
                 EXPECT_EQ(p.TextBox_articulo[3]->text(), l.descripcion);
                 EXPECT_EQ(p.TextBox_articulo[0]->text(), l.grupo);
                 EXPECT_EQ(p.TextBox_articulo[2]->text(), l.marca);
                 EXPECT_EQ(p.TextBox_articulo[8]->text(), l.proveedor);
                 EXPECT_EQ(p.TextBox_articulo[4]->text(), l.unidad);
                 EXPECT_EQ(p.TextBox_articulo[7]->text(), l.observaciones);
                 const Tab_Listas::PrecioPanel& precio = p.precio();
                 // Without a valid price there is no amount to hold the cart to, so the step ends
                 // with the reason the panel gives.
                 ASSERT_TRUE(precio.valido) << precio.motivo.toStdString();
                 auto dialogo = d.mostrador->dialogo(t("2"));
                 dialogo->Command1->click();
                 // Recorded right after the click that adds the line, so agregados keeps the
                 // cart's row order.
                 d.agregados.emplace_back(l.id, precio.precio);
                 d.al_log << l.descripcion;
             }
             d.comprobar_carrito(d.carrito(), "carrito");
             // The total is checked twice: as a value computed from the grid's rows, and as the
             // text of the label the clerk reads.
             EXPECT_EQ(Carritos::total_carrito(d.carrito()), d.total_agregado());
             EXPECT_EQ(d.mostrador->carrito().total->text(), d.total_agregado().texto_dinero());
         }},
        {"documentos del carrito: presupuesto, remito y nota de venta", [](DiaHostil& d) {
             // Each mark has a paragraph of its own with a fixed word before it, so the check can
             // look for the whole paragraph. A client's name that was cut, changed or spread over
             // two paragraphs would not be found.
             const QString cuerpo = DocumentoWordPrueba::parrafo(t("Cliente %BVK_CLIENTE_NOMBRE%")) +
                                    DocumentoWordPrueba::parrafo(t("Total %BVK_CARRITO_TOTAL%")) +
                                    DocumentoWordPrueba::parrafo(t("%BVK_CARRITO_TABLA%"));
             const QString plantilla = d.bases.archivo(t("Modelo hostil.docx"));
             ASSERT_TRUE(DocumentoWordPrueba::escribir_zip(plantilla, DocumentoWordPrueba::partes(DocumentoWordPrueba::documento(cuerpo))));
             // The three documents are made from one template and one cart, so the same texts and
             // total are expected of each.
             for (const char* modo : {"PRESUPUESTOS", "REMITOS", "NOTADEVENTA"}) {
                 SCOPED_TRACE(modo);
                 Exportacion_Word::DialogoDocumento dialogo;
                 dialogo.Combo_tipo_doc = t("DNI");
                 dialogo.Text_rz = t("Cliente hostil");
                 dialogo.whocalls = t(modo);
                 QString usuario;
                 QString guardado;
                 ASSERT_TRUE(Exportacion_Word::replace_word(plantilla, d.carrito(), d.cliente, QString(), QString(), QString(), usuario,
                                                            t("Mostrador"), QString(), dialogo, &guardado));
                 const auto partes = DocumentoWordPrueba::leer_zip(guardado);
                 const DocumentoWordPrueba::Contenido c = DocumentoWordPrueba::contenido(partes.value(t("word/document.xml")));
                 ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
                 // contains() on a list compares whole entries, so this asks for a paragraph equal
                 // to the expected text. The expected text goes through como_en_xml because the
                 // document cannot hold every control character of the name.
                 EXPECT_TRUE(c.parrafos.contains(t("Cliente ") + como_en_xml(d.cliente))) << c.parrafos.join(t("¶")).toStdString();
                 EXPECT_TRUE(c.parrafos.contains(t("Total ") + d.total_agregado().texto_dinero()));
                 ASSERT_EQ(c.tablas.size(), 1u);
                 const std::vector<QStringList>& filas = c.tablas[0].filas;
                 ASSERT_EQ(filas.size(), d.agregados.size() + 1);  // the header, then a row per line
                 for (std::size_t r = 0; r < d.agregados.size(); ++r)
                     EXPECT_TRUE(filas[r + 1].contains(como_en_xml(d.libro.at(d.agregados[r].first).descripcion)))
                         << r << ": " << filas[r + 1].join(t(" | ")).left(300).toStdString();
             }
         }},
        {"un texto más largo que una venta o una celda: la venta lo rechaza con su motivo, la planilla lo escribe cortado y "
         "marcado; fuera del carrito",
         [](DiaHostil& d) {
             // Turns true at the first overlong line, so the refusal and the workbook are checked
             // once, with all the overlong lines still in the cart. At the end it also proves that
             // the hostile table did bring such a line.
             bool ancha = false;
             // From the last row to the first, so removing a row does not shift those still to be
             // visited.
             for (int r = d.carrito().Rows() - 1; r >= 0; --r) {
                 const qsizetype largo = d.carrito().CellText(r, Carritos::kColArticulo).size();
                 if (largo <= Facturacion::kAnchoTexto) continue;
                 if (!ancha) {
                     try {
                         // Building the sale must throw. If it returns, the failure is recorded
                         // without ending the step, and the workbook is still checked.
                         Facturacion::armar_venta(d.cabecera(), Facturacion::armar_items_carrito(d.carrito(), 1, false));
                         ADD_FAILURE() << "a sale with a text of " << largo << " characters";
                     } catch (const ErrorBrisolvek& e) {
                         EXPECT_TRUE(e.descripcion().endsWith(t(" caracteres y la columna admite hasta 255."))) << e.descripcion().toStdString();
                     }
                     d.dialogos.llamadas.clear();
                     d.dialogos.textos = {d.bases.archivo(t("largo.xlsx"))};
                     const QString ruta = Export_Excel::exportar([&d](LibroExcel& libro) {
                         Export_Excel::escribir_carrito(libro, d.carrito(), QString(), d.cliente);
                         return true;
                     });
                     ASSERT_FALSE(ruta.isEmpty()) << d.dialogos.mensajes().join(t(" / ")).toStdString();
                     const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
                     ASSERT_TRUE(hoja);
                     const QString cortado = en_planilla(d.carrito().CellText(r, Carritos::kColArticulo));
                     // The mark appears only on a text that a cell cannot hold, so the first
                     // overlong line met from the bottom must be longer than a cell, not just
                     // longer than the sale's column.
                     ASSERT_TRUE(cortado.endsWith(Export_Excel::kMarcaCorte));
                     bool visto = false;
                     for (const CeldaXlsx& c : hoja->celdas) visto = visto || c.valor == cortado;
                     EXPECT_TRUE(visto);
                 }
                 ancha = true;
                 d.carrito().RemoveRow(r);
                 // The book line leaves together with the cart row to keep both in step. From here
                 // on every description in the cart fits the sale's column, which the steps that
                 // store a sale depend on.
                 d.agregados.erase(d.agregados.begin() + r);
             }
             EXPECT_TRUE(ancha);
         }},
        {"planilla del carrito", [](DiaHostil& d) {
             const QString ruta = d.bases.archivo(t("carrito.xlsx"));
             d.dialogos.textos = {ruta};
             ASSERT_FALSE(Export_Excel::exportar([&d](LibroExcel& libro) {
                 Export_Excel::escribir_carrito(libro, d.carrito(), QString(), d.cliente);
                 return true;
             }).isEmpty());
             const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
             ASSERT_TRUE(hoja);
             // The table does not have to start on a fixed row: its heading row is found by the
             // cart's first column heading, and the lines follow directly below it. Sheet rows
             // count from 1.
             int fila = 1;
             while (fila <= hoja->ultima_fila && hoja->fila(fila).value(0) != d.carrito().ColHeading(0)) ++fila;
             ASSERT_LE(fila, hoja->ultima_fila);
             for (std::size_t r = 0; r < d.agregados.size(); ++r) {
                 const QStringList celdas = hoja->fila(fila + 1 + int(r));
                 // No cut is expected here, since the lines too long for a sale, and so those too
                 // long for a cell, are already gone; only the line ends change.
                 EXPECT_EQ(celdas.value(1), sin_retornos(d.libro.at(d.agregados[r].first).descripcion)) << r;
                 // The workbook stores a number with a decimal point while the program reads a
                 // decimal comma, so "1234.5" is turned into "1234,5" before it is read.
                 EXPECT_EQ(Numeros::a_numero_o_cero(celdas.value(3).replace(QLatin1Char('.'), QLatin1Char(','))),
                           Numeros::a_numero(d.carrito().CellText(int(r), Carritos::kColImporte)))
                     << r;
             }
             bool con_cliente = false;
             for (const CeldaXlsx& c : hoja->celdas) con_cliente = con_cliente || c.valor == sin_retornos(d.cliente);
             EXPECT_TRUE(con_cliente);
         }},
        {"impresión de la grilla de resultados", [](DiaHostil& d) {
             std::unique_ptr<QTextDocument> pagina;
             // The hook receives the finished page instead of a preview or a printer. The page is
             // cloned because the step reads it after the print call has returned.
             clsGridPrint::fijar_mostrador([&pagina](QTextDocument& p, int) { pagina.reset(p.clone()); });
             clsGridPrint informe;
             informe.SetGrilla(t("listas"));
             informe.PrintListGrid(d.resultados(), nullptr, 0, QString(), QString());
             ASSERT_TRUE(pagina);
             QTextTable* tabla = nullptr;
             // The page can hold other tables, so the listing is told apart by having four columns
             // or more; if several do, the last one is taken.
             for (QTextFrame* f : pagina->rootFrame()->childFrames())
                 if (auto* t = qobject_cast<QTextTable*>(f); t && t->columns() >= 4) tabla = t;
             ASSERT_TRUE(tabla);
             ListGrid& g = d.resultados();
             // One heading row and then one per grid row, so grid row r is page row r + 1. With
             // equal counts, a row that was split or lost would show here.
             ASSERT_EQ(tabla->rows(), g.Rows() + 1);
             for (int r = 0; r < g.Rows(); ++r) {
                 const auto a = d.libro.find(g.CellText(r, 0));
                 if (a == d.libro.end()) continue;
                 // The printed columns: supplier, group, description, currency, brand, price.
                 const ArticuloLibro& l = a->second;
                 const QString textos[] = {l.proveedor, l.grupo, l.descripcion};
                 for (int c = 0; c < 3; ++c) EXPECT_EQ(texto_celda(*tabla, r + 1, c), sin_retornos(textos[c])) << l.id.toStdString() << " " << c;
                 EXPECT_EQ(texto_celda(*tabla, r + 1, 4), sin_retornos(l.marca)) << l.id.toStdString();
             }
         }},
        {"planilla de la búsqueda: la búsqueda corrida otra vez con las columnas elegidas", [](DiaHostil& d) {
             // ID, supplier, group, description, brand, unit, list price, remarks.
             CarritosPrueba::ajustes({{"excel_campos_listas", "0,1,3,5,6,7,8,10"}});
             // Runs the search, answers the save dialog with the path, exports and reads the
             // workbook back. The recorded calls are cleared just before the export, so if no
             // workbook can be read the last message shown is the export's own.
             const auto exportar = [&d](const QString& busqueda, const QString& archivo) {
                 d.mostrador->ventana->TextBox_Buscar()->setText(busqueda);
                 int tecla = 13;
                 d.mostrador->listas->TextBox_Buscar_KeyPress(tecla);
                 d.dialogos.textos = {d.bases.archivo(archivo)};
                 d.dialogos.llamadas.clear();
                 Export_Excel::exportar_a_excel(*d.mostrador->ventana, t("listas"), nullptr, QString(), QString());
                 return leer_xlsx(d.bases.archivo(archivo));
             };
             // Every article the search finds, each text in its own cell as written (a text
             // longer than a cell cut and marked); the whole search too.
             for (const QString& busqueda : {t("motor"), t("sierra"), t(" ")}) {
                 SCOPED_TRACE(busqueda.toStdString());
                 const std::optional<HojaXlsx> hoja = exportar(busqueda, busqueda + t(".xlsx"));
                 ASSERT_TRUE(hoja) << (d.dialogos.llamadas.isEmpty() ? std::string() : d.dialogos.llamadas.last().texto.toStdString());
                 // The IDs the grid shows and those the workbook holds, gathered apart so that the
                 // two can be compared as lists.
                 QStringList buscados, exportados;
                 for (int r = 0; r < d.resultados().Rows(); ++r)
                     if (d.libro.count(d.resultados().CellText(r, 0))) buscados << d.resultados().CellText(r, 0);
                 // Every row is looked at from the first, and those whose first cell is no ID of
                 // the books, such as headings, are passed over.
                 for (int fila = 1; fila <= hoja->ultima_fila; ++fila) {
                     const QStringList celdas = hoja->fila(fila);
                     const auto a = d.libro.find(celdas.value(0));
                     if (a == d.libro.end()) continue;
                     exportados << a->first;
                     const ArticuloLibro& l = a->second;
                     const QString textos[] = {l.proveedor, l.grupo, l.descripcion, l.marca, l.unidad};
                     // The sheet's columns follow the chosen fields: the ID in 0, these five texts
                     // in 1 to 5, the list price in 6 and the remarks in 7. A text that spilled
                     // into another cell would move the ones after it.
                     for (int c = 0; c < 5; ++c)
                         EXPECT_EQ(celdas.value(c + 1), en_planilla(textos[c])) << l.id.toStdString() << " " << c;
                     EXPECT_EQ(celdas.value(7), en_planilla(l.observaciones)) << l.id.toStdString();
                     EXPECT_DOUBLE_EQ(celdas.value(6).toDouble(), l.precio) << l.id.toStdString();
                 }
                 // Sorted so that only the set of articles counts, not the order in which the grid
                 // and the workbook give them. An article repeated or left out still makes the
                 // lists differ.
                 buscados.sort();
                 exportados.sort();
                 EXPECT_FALSE(buscados.isEmpty());
                 // (The whole search shows only the first results; its workbook holds every article.)
                 if (busqueda == t(" ")) EXPECT_EQ(exportados.size(), qsizetype(d.libro.size()));
                 else EXPECT_EQ(exportados, buscados);
             }
             // Puts the results grid back on the whole search, as the day's first step left it.
             d.mostrador->ventana->TextBox_Buscar()->setText(t(" "));
             int tecla = 13;
             d.mostrador->listas->TextBox_Buscar_KeyPress(tecla);
         }},
        {"reportes: cada nombre, descripción y título como vino, cada etiqueta sobre su valor", [](DiaHostil& d) {
             // Cleared so that the last check of the step can ask for no dialog at all while the
             // reports were chosen and drawn.
             d.dialogos.llamadas.clear();
             frmMain& ventana = *d.mostrador->ventana;
             TabReportes::cargar_combo_reportes(ventana);
             TabReportes* tab = TabReportes::de(ventana);
             ASSERT_TRUE(tab);
             const DB_Functions::Filas definiciones =
                 DB_Functions::obtener_filas(t("SELECT report_nombre, report_descripcion, report_grafico_titulo, report_query_grafico "
                                               "FROM xls_reportes ORDER BY ID"),
                                             DB_Functions::kSelectorListas);
             ASSERT_GT(definiciones.cantidad_filas(), 0);
             // The column comes first and the row second, as in the result's valor(): 0 is the
             // name, 1 the description, 2 the chart's title and 3 the chart's statement.
             const auto campo = [&definiciones](int c, int r) { return DB_Functions::texto_o_vacio(definiciones.valor(c, r)); };
             // Every report is offered by its name as written.
             for (int r = 0; r < definiciones.cantidad_filas(); ++r) EXPECT_GE(tab->Combo_reportes()->findText(campo(0, r)), 0) << r;
             // One chart is drawn over by each choice, so what it shows must be read before the
             // next report is chosen.
             const ChartKit& kit = *tab->RMChartX1();
             // Chooses the report whose name starts so, with the filter's value when it has one,
             // and checks what the tab shows of the definition; answers the pairs the report's
             // statement gives, as the chart must show them.
             const auto elegir = [&](const QString& comienzo, const QString& valor) {
                 int r = 0;
                 while (r < definiciones.cantidad_filas() && !campo(0, r).startsWith(comienzo)) ++r;
                 // The lambda returns a value, so it cannot use the ASSERT macros, which return
                 // without one.
                 EXPECT_LT(r, definiciones.cantidad_filas()) << comienzo.toStdString();
                 const int i = tab->Combo_reportes()->findText(campo(0, r));
                 EXPECT_GE(i, 0) << comienzo.toStdString();
                 tab->Combo_reportes()->setCurrentIndex(i);
                 EXPECT_EQ(tab->Combo_reportes()->currentText(), campo(0, r));
                 EXPECT_EQ(tab->Label_rep_desc()->text(), campo(1, r));
                 if (!valor.isEmpty()) {
                     QComboBox* filtro = tab->Combo_reportes_clientes();
                     const int v = filtro->findText(valor);
                     EXPECT_GE(v, 0) << valor.left(200).toStdString();
                     filtro->setCurrentIndex(v);
                     // In Qt activated() comes from a user's choice and not from
                     // setCurrentIndex(), so it is emitted by hand to have the tab act on the
                     // filter.
                     Q_EMIT filtro->activated(v);
                 }
                 EXPECT_FALSE(kit.vacio());
                 EXPECT_EQ(grafico_prueba::titulo(kit), en_grafico(campo(2, r)));
                 std::vector<std::pair<QString, double>> pares;
                 // The statement is run again with the filters the tab holds at this moment, so it
                 // must come after the filter is chosen. Only the labels are shaped as the chart
                 // shows them; the values stay as they are.
                 for (const DatoGrafico& dato : Reportes::recuperar_datos_grafico(tab->reemplazar_filtros_reporte(campo(3, r), t("external")), t("external")))
                     pares.emplace_back(en_grafico(dato.etiqueta), dato.valor);
                 return pares;
             };

             // The pie of articles by supplier: each supplier's name over its own count, the books' count.
             const auto torta = elegir(t("Artículos por proveedor"), QString());
             // Counted by the name as the chart shows it, so suppliers whose names agree once cut
             // would share one count. As maps the two sides are compared whatever their order.
             std::map<QString, double> por_proveedor;
             for (const auto& [id, a] : d.libro) ++por_proveedor[en_grafico(a.proveedor)];
             EXPECT_TRUE((std::map<QString, double>(torta.begin(), torta.end()) == por_proveedor));
             std::vector<std::pair<QString, double>> vistos;
             const QStringList leyenda = grafico_prueba::leyenda(kit);
             // Each legend entry is paired with the slice at the same position and then compared
             // in order with the statement's pairs, so a right name over a neighbour's value
             // fails.
             for (qsizetype i = 0; i < leyenda.size(); ++i) vistos.emplace_back(leyenda[i], grafico_prueba::torta(kit)->slices().value(i)->value());
             EXPECT_TRUE(vistos == torta);

             // The bars of a supplier's groups, the supplier's name the filter: each group over its
             // average price, the books' average (the report's is a whole number).
             const QString proveedor = d.libro.at(d.ids.first()).proveedor;
             const auto barras = elegir(t("Precio promedio por grupo"), proveedor);
             vistos.clear();
             const QStringList grupos = grafico_prueba::categorias(kit);
             const auto* serie = qobject_cast<QAbstractBarSeries*>(kit.grafico()->series().value(0));
             ASSERT_TRUE(serie);
             for (qsizetype i = 0; i < grupos.size(); ++i) vistos.emplace_back(grupos[i], serie->barSets().first()->at(int(i)));
             EXPECT_TRUE(vistos == barras);
             std::map<QString, std::pair<double, int>> por_grupo;
             for (const auto& [id, a] : d.libro) {
                 if (a.proveedor != proveedor) continue;
                 // Currencies "2" and "102" are the dollar ones. Their articles are averaged apart
                 // under the group's name with " (U$D)" added, so a group with both pesos and
                 // dollars counts as two bars.
                 const bool dolares = a.moneda == t("2") || a.moneda == t("102");
                 auto& [suma, cuenta] = por_grupo[a.grupo + (dolares ? t(" (U$D)") : QString())];
                 // The entry starts at zero when its group is first met; the average is the sum
                 // over the count, as in 10 and 15 giving 25 / 2 = 12.5.
                 suma += a.precio;
                 ++cuenta;
             }
             ASSERT_EQ(barras.size(), por_grupo.size());
             // In the statement's order (by group), compared by value: a group's bytes that are no
             // UTF-8 read otherwise once the statement has joined them to another text.
             std::vector<double> promedios, dibujados;
             for (const auto& [grupo, suma] : por_grupo) promedios.push_back(suma.first / suma.second);
             for (const auto& [grupo, valor] : barras) dibujados.push_back(valor);
             std::sort(promedios.begin(), promedios.end());
             std::sort(dibujados.begin(), dibujados.end());
             // Half a unit is the most a rounding to a whole number can move an average: 12.4
             // drawn as 12 is 0.4 away. Both lists are sorted, so the smallest is held against the
             // smallest and so on.
             for (std::size_t i = 0; i < promedios.size(); ++i) EXPECT_NEAR(dibujados[i], promedios[i], 0.5) << i;
             EXPECT_TRUE(d.dialogos.llamadas.isEmpty()) << d.dialogos.llamadas.value(0).texto.left(300).toStdString();
         }},
        {"control de precios: cada proveedor sobre su diferencia", [](DiaHostil& d) {
             // The first article watched against one article of each other supplier.
             const ArticuloLibro& centinela = d.libro.at(d.ids.first());
             std::map<QString, QString> testigos;  // by supplier, the article's code
             // The first article of each other supplier in the order of the IDs is taken; later
             // ones of the same supplier are passed over.
             for (const QString& id : d.ids)
                 if (const ArticuloLibro& a = d.libro.at(id); a.proveedor != centinela.proveedor && !testigos.count(a.proveedor))
                     testigos[a.proveedor] = a.codigo;
             // With a single supplier a name over the wrong bar could not be told, so at least two
             // are required.
             ASSERT_GT(testigos.size(), 1u);
             {
                 // The transaction has a block of its own, so it is confirmed and closed before
                 // the report reads the table.
                 DB_Functions::Transaccion marcas(t("internal"));
                 const QString insertar =
                     t("INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Descripcion, Tipo, ID_Testigo) VALUES (?, ?, ?, ?, ?)");
                 marcas.ejecutar(insertar, {centinela.proveedor, centinela.codigo, QString(), t("C"), QVariant()});
                 // Read right after the watched article's insert, because the next inserts would
                 // change it. The watching articles carry this ID, which ties them to the watched
                 // one.
                 const qint64 id = marcas.ultimo_id();
                 for (const auto& [proveedor, codigo] : testigos) marcas.ejecutar(insertar, {proveedor, codigo, QString(), t("T"), id});
                 marcas.confirmar();
             }
             // The report is plugged in before it is chosen in the combo, since choosing it is
             // what makes the tab call for it.
             TabReportes::reporte_control_precios() = &Comparacion_Precios::reporte_control_precios;
             d.mostrador->ventana->Text_dolar()->setText(t("1000"));  // lists in dollars compared too
             TabReportes& tab = *TabReportes::de(*d.mostrador->ventana);
             tab.Combo_reportes()->setCurrentIndex(tab.Combo_reportes()->findText(t("Control de Precios")));
             QComboBox* filtro = tab.Combo_reportes_clientes();
             const int i = filtro->findText(centinela.proveedor);
             ASSERT_GE(i, 0);
             filtro->setCurrentIndex(i);
             Q_EMIT filtro->activated(i);
             const ChartKit& kit = *tab.RMChartX1();
             ASSERT_FALSE(kit.vacio());
             EXPECT_EQ(grafico_prueba::titulo(kit), en_grafico(t("Control de Precios para el proveedor ") + centinela.proveedor));
             // The table's rows are the watching suppliers, each as written; the chart's bars those
             // rows, each supplier over the difference its row gives.
             const ListGrid& g = *tab.ListGrid_reportes();
             QStringList proveedores, esperados;
             std::vector<std::pair<QString, double>> filas, vistos;
             for (int r = 0; r < g.Rows(); ++r) {
                 proveedores << g.CellText(r, Comparacion_Precios::kColProveedor);
                 // The last two characters of the cell are not part of the number and are dropped
                 // before it is read. The pairs stay in the table's order, while the names
                 // gathered beside them are sorted below.
                 filas.emplace_back(en_grafico(proveedores.last()),
                                    Numeros::a_numero(g.CellText(r, Comparacion_Precios::kColPonderada).chopped(2)));
             }
             for (const auto& [proveedor, codigo] : testigos) esperados << proveedor;
             proveedores.sort();
             esperados.sort();
             EXPECT_EQ(proveedores, esperados);
             const QStringList barras = grafico_prueba::categorias(kit);
             const auto* serie = qobject_cast<QAbstractBarSeries*>(kit.grafico()->series().value(0));
             ASSERT_TRUE(serie);
             for (qsizetype b = 0; b < barras.size(); ++b) {
                 QString barra = barras[b];
                 // A bar's label may carry zero width spaces and word joiners, which show nothing,
                 // so they are taken out before the label is compared with the supplier's name.
                 vistos.emplace_back(barra.remove(QChar(0x200B)).remove(QChar(0x2060)), serie->barSets().first()->at(int(b)));
             }
             // Compared in order and as pairs, so the bars must follow the table's rows and each
             // must stand over its own row's difference.
             EXPECT_TRUE(vistos == filas);
             EXPECT_TRUE(d.dialogos.llamadas.isEmpty()) << d.dialogos.llamadas.value(0).texto.left(300).toStdString();
             TabReportes::reporte_control_precios() = nullptr;
         }},
        {"venta guardada: sus importes son los del carrito", [](DiaHostil& d) {
             Facturacion::DatosCabecera cabecera = d.cabecera();
             const QList<Facturacion::DatosItem> items = Facturacion::armar_items_carrito(d.carrito(), 1, false);
             d.venta = Facturacion::guardar_venta(Facturacion::armar_venta(cabecera, items));
             ASSERT_GT(d.venta, 0);
             // Ordering by offset and then ID gives the items back in the cart's order, which lets
             // row r be compared with cart row r.
             const DB_Functions::Filas guardados = DB_Functions::obtener_filas(
                 t("SELECT descripcion_nueva, Precio_final, cantidad FROM Brisolvek_factura_items WHERE Factura_Id = ? ORDER BY offset, ID"),
                 DB_Functions::kSelectorClientes, {d.venta});
             ASSERT_EQ(guardados.cantidad_filas(), int(d.agregados.size()));
             Numeros::Importe suma;
             for (int r = 0; r < guardados.cantidad_filas(); ++r) {
                 EXPECT_EQ(DB_Functions::texto_o_vacio(guardados.valor(0, r)), d.libro.at(d.agregados[std::size_t(r)].first).descripcion) << r;
                 const auto importe = Numeros::Importe::leer(d.carrito().CellText(r, Carritos::kColImporte)).value();
                 // The database gives the amount as a floating point number; it is turned into an
                 // exact amount before it is compared and summed.
                 EXPECT_EQ(Numeros::Importe::de_double(guardados.valor(1, r).toDouble()), importe) << r;
                 suma += importe;
             }
             EXPECT_EQ(suma.a_centavos(), d.total_agregado());
             EXPECT_EQ(DB_Functions::obtener_valor(t("SELECT razon_social FROM Brisolvek_facturas WHERE ID = ?"), DB_Functions::kSelectorClientes,
                                                   {d.venta}),
                       d.cliente);
         }},
        {"venta guardada cargada en otro carrito", [](DiaHostil& d) {
             // A second cart with its own grid, so the lines can only come from the stored sale
             // and not from the cart that made it.
             CarritosPrueba::CarritoSuelto otro(2);
             Carritos::cargar_carrito_guardado(QString::number(d.venta), otro.carrito);
             d.comprobar_carrito(otro.grilla, "carrito cargado", false);
             EXPECT_EQ(Carritos::total_carrito(otro.grilla), d.total_agregado());
         }},
        {"facsímil de la factura electrónica: el cliente y cada artículo como vinieron, los importes de la venta", [](DiaHostil& d) {
             Configuracion_Fiscal::grabar(Configuracion_Fiscal::kCuit, t("20-12345678-6"));
             // The same point of sale as the header's, "3".
             Configuracion_Fiscal::grabar(Configuracion_Fiscal::kPuntoDeVenta, t("3"));
             QFile::copy(Carpetas::ruta_instalacion(t("factura.install")), Carpetas::ruta_programa(t("factura.html")));
             // A copy of the common header with what makes it an electronic invoice. It has its
             // own reference number, so the two sales stored from the same cart stay distinct.
             Facturacion::DatosCabecera c = d.cabecera();
             c.tipo = t("Factura");
             c.nro_referencia = t("251217-120001");
             c.FE_CAE_numero = t("75123456789016");
             c.FE_CAE_fechaVencimiento = t("20250315");
             c.FE_CAE_ID = t("42");
             const qint64 id = Facturacion::guardar_venta(
                 Facturacion::armar_venta_numerada(c, Facturacion::armar_items_carrito(d.carrito(), 1, false), 42));
             ASSERT_GT(id, 0);
             // Kept for the voucher search, which must find this invoice beside the plain sale.
             d.factura = id;
             const std::optional<Impresora_Fiscal::Facsimil> f =
                 Impresora_Fiscal::armar_facsimil_FE(nullptr, qint32(id), 0, 0, false, true, t("DNI"), QString());
             ASSERT_TRUE(f);
             QTextDocument copia;
             Impresora_Fiscal::preparar_documento(copia, f->pagina, f->codigo_barras, Internet_functions::kUrlPaginaQr + f->qr_base64);
             // Both the page and each expected text have their blanks collapsed, because HTML
             // joins runs of blanks and the line ends of the layout fall anywhere.
             const QString impreso = como_en_pagina(copia.toPlainText());
             EXPECT_TRUE(impreso.contains(como_en_pagina(d.cliente))) << impreso.left(2000).toStdString();
             for (const auto& [articulo, precio] : d.agregados)
                 EXPECT_TRUE(impreso.contains(como_en_pagina(d.libro.at(articulo).descripcion))) << articulo.toStdString();
             EXPECT_TRUE(impreso.contains(d.total_agregado().texto_dinero())) << impreso.left(3000).toStdString();
             // Each row of the lines table: its article as written, beside the stored sale's amount of it.
             const DB_Functions::Filas lineas = DB_Functions::obtener_filas(
                 t("SELECT descripcion_nueva, Precio_final FROM Brisolvek_factura_items WHERE Factura_Id = ? ORDER BY offset, ID"),
                 DB_Functions::kSelectorClientes, {id});
             // Splitting at the closing row tag leaves one piece per row and possibly a tail;
             // pieces without a data cell are dropped. The split takes the closing tag away, so it
             // is put back when each row is made into a small table of its own.
             QStringList filas = f->lineas.split(t("</tr>"), Qt::SkipEmptyParts);
             filas.removeIf([](const QString& fila) { return !fila.contains(t("<td")); });
             ASSERT_EQ(filas.size(), lineas.cantidad_filas());
             for (int r = 0; r < lineas.cantidad_filas(); ++r) {
                 QTextDocument fila;
                 fila.setHtml(t("<table>") + filas[r] + t("</tr></table>"));
                 const QString texto = como_en_pagina(fila.toPlainText());
                 EXPECT_TRUE(texto.contains(como_en_pagina(DB_Functions::texto_o_vacio(lineas.valor(0, r))))) << r << ": " << texto.left(400).toStdString();
                 const QString importe = Numeros::Importe::de_double(lineas.valor(1, r).toDouble()).a_centavos().texto_dinero();
                 // The amount must be the last thing in the row, so one printed in another column
                 // or taken from another line does not pass.
                 EXPECT_TRUE(texto.endsWith(importe)) << r << ": " << importe.toStdString() << " | " << texto.right(100).toStdString();
             }
         }},
        {"búsqueda de comprobantes: cada venta con su cliente como vino y su total", [](DiaHostil& d) {
             Carritos::FrmBuscarFacturas busqueda;
             busqueda.cargar();
             // Set after cargar() and before the search button is clicked, so it is the date the
             // search uses.
             busqueda.DTP_Inicio()->setDate(QDate(2025, 1, 1));
             busqueda.Text_buscar()->setText(t("Cliente"));
             busqueda.findChild<QPushButton*>(t("Btn_BuscarListas"))->click();
             const ListGrid& g = *busqueda.DataGridViewFacturas();
             int vistas = 0;
             for (int r = 0; r < g.Rows(); ++r) {
                 const QString id = g.CellText(r, Carritos::kBusId);
                 // Other vouchers the search may list are passed over; only the two stored by the
                 // earlier steps count, and both must appear.
                 if (id != QString::number(d.venta) && id != QString::number(d.factura)) continue;
                 ++vistas;
                 EXPECT_EQ(g.CellText(r, Carritos::kBusNombre), d.cliente) << id.toStdString();
                 EXPECT_EQ(Numeros::Importe::leer(g.CellText(r, Carritos::kBusTotal)), Numeros::Importe::leer(d.total_agregado().texto()))
                     << id.toStdString() << " " << g.CellText(r, Carritos::kBusTotal).toStdString();
             }
             EXPECT_EQ(vistas, 2);
         }},
        {"visor del log: una entrada por línea escrita, cada texto como vino, ninguna de otra clase", [](DiaHostil& d) {
             QFile archivo(General_Functions::ruta_log());
             ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
             // CR LF ends each entry. Since the log drops or escapes the line ends inside a
             // message, a text with several lines still makes one entry, and these pieces can be
             // counted against the viewer's rows.
             const QStringList escritas = QString::fromUtf8(archivo.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
             qsizetype errores = 0;
             // The kind of entry stands one character after the first closing bracket. In "[x]
             // [ERR] y" the bracket closes at 2 and the five characters from 4 are "[ERR]".
             for (const QString& linea : escritas) errores += linea.mid(linea.indexOf(QLatin1Char(']')) + 2, 5) == t("[ERR]") ? 1 : 0;
             FrmLog* visor = FrmLog::mostrar();
             const ListGrid& g = *visor->ListGrid_log();
             EXPECT_EQ(g.Rows(), escritas.size());
             const QString agregado = t(" Agregar Artículo - se agrego el Artículo: ");
             QStringList vistas;  // oldest first
             for (int r = 0; r < g.Rows(); ++r) {
                 if (!g.CellText(r, 2).startsWith(agregado)) continue;
                 // The viewer lists the newest entry first, so each one is put at the front to
                 // match the order in which the articles were added.
                 vistas.prepend(g.CellText(r, 2));
                 EXPECT_EQ(g.CellText(r, 1), t("Acción")) << r;
             }
             ASSERT_EQ(vistas.size(), d.al_log.size());
             for (qsizetype i = 0; i < vistas.size(); ++i)
                 EXPECT_EQ(vistas[i], agregado + como_en_log(d.al_log[i]) + t(" al carrito 1.")) << i;
             // The viewer limited to errors must show exactly the lines written as errors, so a
             // hostile text that imitates an error's mark does not count as one.
             EXPECT_EQ(FrmLog::mostrar_errores(nullptr)->ListGrid_log()->Rows(), errores);
             delete FrmLog::instancia();
         }},
    };
    // The steps share the fixture and build on each other: the cart filled by one is printed,
    // trimmed, stored and loaded by the next ones. After a fatal failure the rest would only
    // repeat it, so the day ends; a failed EXPECT lets it go on.
    for (const Paso& paso : dia) {
        SCOPED_TRACE(paso.lugar);
        paso.hacer(*this);
        if (HasFatalFailure()) return;
    }
}

}  // namespace dia_hostil
